#include "shell/app.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/host/activity.hpp"
#include "platform/host/desktop_appearance.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/sdl/window.hpp"
#include "platform/ui/text/font_library.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/toast.hpp"
#include "platform/ui/ui_camera.hpp"
#include "screens/kit/appearance.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/setting/marks_settings.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "shell/input_script.hpp"
#include "shell/intro/intro_scene.hpp"
#include "shell/main/main_scene.hpp"
#include "shell/main/sc_main.hpp"
#include "shell/mark_sync_service.hpp"
#include "shell/place_offer.hpp"
#include "shell/scene_base.hpp"
#include "shell/user.hpp"
#include "store/base_loader.hpp"
#include "store/db_bible_manager.hpp"
#include "store/interface_strings.hpp"
#include "store/mark_store.hpp"
#include "store/reader_settings.hpp"
#include "store/text_catalogue.hpp"
#include "store/text_prefetch.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;

constexpr double kFrameSeconds = 1.0 / 60.0;
// At the end of a run the store gets this long to save what is left (a file another program
// holds locked may be let go meanwhile).
constexpr double kExitSaveSeconds = 10;
constexpr float kNoticeSeconds = 6;

bool StoreLoaded() {
  auto* manager = engine::Engine::Current().FindObjectOfType<DBBibleManager>(true);
  return manager && manager->isLoad;
}

// The one line a headless run prints at exit.
std::string Summary() {
  nlohmann::ordered_json j;
  auto* manager = engine::Engine::Current().FindObjectOfType<DBBibleManager>(true);
  j["loaded"] = manager && manager->isLoad;
  j["language"] = User::GetLanguage();
  j["texts"] = manager && manager->isLoad ? std::string(manager->SetsInForce().language) : std::string();
  auto* scene = engine::Engine::Current().FindObjectOfType<scMain>(true);
  const bool landscape = scene && scene->MainUI_HOR && scene->MainUI_HOR->activeSelf();
  const bool portrait = scene && scene->MainUI_VER && scene->MainUI_VER->activeSelf();
  // Both show until the scene's controller first picks one.
  j["set"] = landscape == portrait ? "" : landscape ? "landscape" : "portrait";
  j["verses"] = manager ? manager->info.GetCount_ByBible() : 0;
  j["books"] = manager ? manager->info.GetCount_ByBookName() : 0;
  j["menus"] = manager ? manager->info.GetCount_ByMenu() : 0;
  j["book"] = PlayerPrefs::GetInt("BookIndex", 1);
  j["chapter"] = PlayerPrefs::GetInt("ChapterIndex", 1);
  j["verse"] = PlayerPrefs::GetInt("VerseIndex", 1);
  return j.dump();
}

// Where a widget is in window pixels, so scripts can tap what they found: its centre [x, y] and
// its rectangle [left, top, width, height].
void AddScreenPlace(const ui::Widget& widget, nlohmann::ordered_json& entry) {
  const ui::UICamera* camera = ui::UICamera::Main();
  if (!camera) return;
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  for (const engine::Vec3& corner : widget.worldCorners()) {
    const engine::Vec2 p = camera->WorldToScreen(corner);
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  entry["centre"] = {std::lround((left + right) * 0.5f), std::lround((top + bottom) * 0.5f)};
  entry["rect"] = {std::lround(left), std::lround(top), std::lround(right - left), std::lround(bottom - top)};
  // Where the panels around it let it show ([left, top, width, height]), when they clip: a
  // row of a scrolled list is on screen only where it meets its list's clip.
  engine::Rect clip;
  if (const ui::Panel* panel = ui::Panel::Find(&widget.gameObject()); panel && panel->GetWorldClip(&clip)) {
    const engine::Vec2 a = camera->WorldToScreen({clip.x, clip.y, 0});
    const engine::Vec2 b = camera->WorldToScreen({clip.x + clip.width, clip.y + clip.height, 0});
    entry["clip"] = {std::lround(std::min(a.x, b.x)), std::lround(std::min(a.y, b.y)),
                     std::lround(std::fabs(b.x - a.x)), std::lround(std::fabs(b.y - a.y))};
  }
}

// Where each link of a label begins on screen: [payload, x, y] of its first box's top-left in
// window pixels, so a script can tell which verse of a chapter text is in view.
void AddLinkPlaces(const ui::Label& label, nlohmann::ordered_json& entry) {
  const ui::UICamera* camera = ui::UICamera::Main();
  const auto& links = label.parsed().links;
  if (!camera || links.empty()) return;
  const engine::Vec2 origin = label.textOrigin();
  std::vector<bool> seen(links.size(), false);
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& box : label.layout().links) {
    const auto i = static_cast<size_t>(box.index);
    if (i >= links.size() || seen[i]) continue;
    seen[i] = true;
    const engine::Vec3 world = label.gameObject().TransformPoint({origin.x + box.x, origin.y - box.y, 0});
    const engine::Vec2 p = camera->WorldToScreen(world);
    out.push_back({links[i], std::lround(p.x), std::lround(p.y)});
  }
  entry["links"] = std::move(out);
}

// What the screen shows as text, for scripts to check: every active label and text field with
// the path of its object ("Root/MainUI_VER/.../lbPageState"); labels with where they are; and
// the layout problems of the screens on show.
// The face a label draws its ideographs, kana or Hangul in (the first such glyph's), else the
// primary face of its language: its family and the language it was chosen for.
nlohmann::ordered_json FaceOf(const ui::Label& label) {
  auto cjk = [](char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
  };
  ui::text::FontLibrary& fonts = ui::text::FontLibrary::Get();
  if (!fonts.ok()) return nullptr;
  int face = fonts.PrimaryFace(false, label.language().c_str());
  for (const ui::text::PlacedGlyph& g : label.layout().glyphs) {
    if (cjk(g.cp)) {
      face = g.face;
      break;
    }
  }
  const ui::text::FaceInfo& info = fonts.face(face);
  return {{"family", info.family}, {"lang", info.lang}};
}

bool DumpScreenText(engine::Engine& engine, const std::string& file) {
  nlohmann::ordered_json labels = nlohmann::ordered_json::array(), fields = nlohmann::ordered_json::array();
  std::function<void(const engine::GameObject&, const std::string&)> walk = [&](const engine::GameObject& obj,
                                                                                const std::string& parent) {
    if (!obj.activeSelf() || obj.destroyed()) return;
    const std::string path = parent.empty() ? obj.name() : parent + "/" + obj.name();
    if (auto* label = obj.GetComponent<ui::Label>(); label && label->enabled()) {
      nlohmann::ordered_json entry{{"path", path}, {"text", label->text()}, {"font", label->finalFontSize()}};
      AddScreenPlace(*label, entry);
      // The printed text's size in window pixels (within the rectangle, as the label aligns it).
      const engine::Vec2 printed = label->printedSize();
      const float s = label->gameObject().worldScale().x;
      entry["printed"] = {std::lround(printed.x * s), std::lround(printed.y * s)};
      entry["face"] = FaceOf(*label);
      AddLinkPlaces(*label, entry);
      labels.push_back(std::move(entry));
    }
    if (auto* field = obj.GetComponent<ui::TextField>(); field && field->enabled()) {
      nlohmann::ordered_json entry{{"path", path},
                                   {"text", field->text()},
                                   {"composition", field->composition()},
                                   {"focused", field->focused()},
                                   {"prompt", field->promptShown()}};
      if (const auto* area = obj.GetComponent<ui::Widget>()) AddScreenPlace(*area, entry);
      fields.push_back(std::move(entry));
    }
    for (const auto& child : obj.children()) walk(*child, path);
  };
  for (const auto& root : engine.roots()) walk(*root, "");
  // Layout problems of every screen on show (overlaps, controls outside their parent, text
  // that does not fit), as the bounds checker names them.
  nlohmann::ordered_json layout = nlohmann::ordered_json::array();
  for (ui::LayoutRoot* root : ui::LayoutRoot::All()) {
    if (&root->engine() != &engine || !root->isActiveAndEnabled()) continue;
    for (const std::string& problem : ui::CheckLayoutBounds(root->gameObject())) layout.push_back(problem);
  }
  // The control in the focus ring, by object path, so a keyboard-only script can see where Tab went.
  nlohmann::ordered_json ring = nullptr;
  if (const ui::UIInputRouter* router = ui::UIInputRouter::Current(); router && router->focusedControl()) {
    std::string path;
    for (const engine::GameObject* up = router->focusedControl(); up; up = up->parent())
      path = path.empty() ? up->name() : up->name() + "/" + path;
    ring = path;
  }
  std::ofstream out(file);
  // Pixels per design unit: a label's font times this is its size on screen.
  const ui::UICamera* camera = ui::UICamera::Main();
  const auto& device = engine.device();
  out << nlohmann::ordered_json{{"labels", labels},
                                {"fields", fields},
                                {"layout", layout},
                                {"ring", ring},
                                {"scale", camera ? camera->scale() : 1.0f},
                                {"window", {device.screenWidth, device.screenHeight}}}
             .dump(1)
      << "\n";
  return static_cast<bool>(out);
}

std::optional<InputScriptPlayer> LoadScript(const std::string& file, ui::sdl::Window& window, bool* ok) {
  std::string error;
  const std::optional<std::string> text = ReadInputScript(file, &error);
  if (!text) {
    std::fprintf(stderr, "lectio: cannot read script %s: %s\n", file.c_str(), error.c_str());
    *ok = false;
    return std::nullopt;
  }
  auto events = ParseInputScript(*text, &error);
  if (!events) {
    std::fprintf(stderr, "lectio: %s: %s\n", file.c_str(), error.c_str());
    *ok = false;
    return std::nullopt;
  }
  InputScriptPlayer::Hooks hooks;
  hooks.resize = [&window](int w, int h) { window.Resize(w, h); };
  hooks.screenshot = [&window](const std::string& shot) { return window.SaveScreenshot(shot); };
  hooks.dump = [](const std::string& dump) { return DumpScreenText(engine::Engine::Current(), dump); };
  return InputScriptPlayer(std::move(*events), std::move(hooks));
}

// What the preference store has to tell the user, once the reader's screens are up to show it;
// when it read the stored values late (a lock ended), the reader starts again from them.
class StoreNotices {
 public:
  void Frame(engine::Engine& engine) {
    prefs::PreferenceStore& store = PlayerPrefs::Store();
    // The frame that asked for the new scene has loaded it: what the old scene set on the
    // defaults meanwhile is dropped, and the new one starts from the stored values.
    if (reloading_) {
      reloading_ = false;
      store.ReleaseLateRead();
    }
    if (const uint64_t reads = store.lateReads(); reads != lateReads_) {
      lateReads_ = reads;
      engine.LoadScene("scIntro");
      reloading_ = true;
      return;
    }
    // A search of the whole tree every frame was most of a glide's CPU: the main scene found
    // is held while it lives (a glide changes the tree's shape too), and looked for again only
    // when the tree's shape changed without it.
    if (const uint64_t shape = engine.structureRevision(); !main_ && shape != shape_) {
      shape_ = shape;
      main_ = engine.FindObjectOfType<scMain>(true);
    }
    if (!main_) return;
    for (std::string& line : store.TakeNotices()) {
      engine::Log::Warning(line);
      ui::Toast::Show(engine, std::move(line), {}, kNoticeSeconds);
    }
    for (std::string& line : MarkSyncService::TakeNotices()) {
      engine::Log::Warning(line);
      ui::Toast::Show(engine, std::move(line), {}, kNoticeSeconds);
    }
    for (std::string& line : MarkStore::Get().TakeNotices()) {
      engine::Log::Warning(line);
      ui::Toast::Show(engine, std::move(line), {}, kNoticeSeconds);
    }
    place_.Frame(engine);
  }

 private:
  uint64_t lateReads_ = 0;
  bool reloading_ = false;
  uint64_t shape_ = ~uint64_t{0};
  engine::Ref<scMain> main_;
  PlaceOffer place_;
};

// The UI follows the screen: the running scene's controller rescales the UI camera.
void OnScreenResized(engine::Engine& engine) {
  if (auto* scene = engine.FindObjectOfType<SceneBase>(true)) scene->ScreenResize();
}

// A plain headless boot needs no window: the scenes run and the texts load, nothing is drawn.
int RunBoot(engine::Engine& engine, const AppOptions& options) {
  ui::UIInputRouter router(engine);
  ui::LayoutPass layout(engine);
  engine.LoadSceneNow("scIntro");
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    engine.Step(kFrameSeconds);
    host::Activity::Current().RunUiThreadTasks();
    if (engine.quitRequested() || StoreLoaded()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::printf("%s\n", Summary().c_str());
  return 0;
}

int RunFrames(engine::Engine& engine, const AppOptions& options) {
  if (options.headless && options.screenshot.empty() && options.script.empty()) return RunBoot(engine, options);
  ui::UIInputRouter router(engine);
  ui::LayoutPass layout(engine);
  ui::sdl::WindowOptions windowOptions;
  windowOptions.headless = options.headless;
  windowOptions.clearColor = kit::colors::kPaper;
  ui::sdl::Window window(engine, windowOptions);
  if (!window.ok()) {
    std::fprintf(stderr, "lectio: cannot open a window: %s (try --headless)\n", window.error().c_str());
    return 1;
  }
  window.SetResizeHandler([&engine] { OnScreenResized(engine); });

  bool scriptOk = true;
  std::optional<InputScriptPlayer> script;
  if (!options.script.empty()) {
    script = LoadScript(options.script, window, &scriptOk);
    if (!scriptOk) return 2;
  }
  engine.LoadSceneNow("scIntro");
  StoreNotices notices;
  // The desktop's colour scheme as it changes, for a reader that follows it.
  std::atomic<int> desktopScheme{-1};
  host::ColorSchemeWatch schemeWatch([&desktopScheme](host::ColorScheme scheme) {
    desktopScheme = static_cast<int>(scheme);
    ui::sdl::WakeWaitingWindow();
  });
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (script) script->BeforeFrame(engine, kFrameSeconds);
    if (!window.Frame(options.headless ? kFrameSeconds : -1)) break;
    // The fonts come up beside the first frame; without one nothing could be shown at all.
    if (frame == 0 && !ui::text::FontLibrary::Get().ok()) {
      std::fprintf(stderr, "lectio: cannot start: %s (install a font, e.g. the package fonts-noto-cjk)\n",
                   ui::text::FontLibrary::Get().error().c_str());
      return 1;
    }
    // F11: full screen and back, whatever has the keyboard.
    for (const auto& key : engine.input().keys())
      if (key.name == "F11" && !key.ctrl) window.SetFullscreen(!window.fullscreen());
    host::Activity::Current().RunUiThreadTasks();
    notices.Frame(engine);
    if (const int scheme = desktopScheme.exchange(-1); scheme >= 0) {
      const auto s = static_cast<host::ColorScheme>(scheme);
      kit::FollowDesktop(engine, s == host::ColorScheme::NoPreference
                                     ? std::nullopt
                                     : std::optional<bool>(s == host::ColorScheme::Dark));
    }
    if (options.headless && script && script->finished()) break;
    // A window sleeps while the reader is at rest; a script keeps it going, and so does a
    // count of frames to run (at rest no frame would ever come to count).
    window.WaitForNextFrame((script && !script->finished()) || options.frames >= 0);
    // Headless frames are not paced to a display; a short pause lets background decoding
    // finish within a bounded number of frames instead of racing it.
    if (options.headless) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int rc = 0;
  if (script && script->failed()) rc = 1;
  if (!options.screenshot.empty() && !window.SaveScreenshot(options.screenshot)) rc = 1;
  if (options.headless) std::printf("%s\n", Summary().c_str());
  return rc;
}

}  // namespace

void PreloadMarks() {
  if (!MarkStore::Get().Preload()) return;
  // Frames drawn meanwhile showed the verses without the table's marks: shown again now.
  host::Activity::Current().runOnUiThread([] {
    if (TextUI* panel = TextUI::Instance()) panel->MarksChanged();
  });
  ui::sdl::WakeWaitingWindow();
}

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene("scIntro", BuildIntroScene);
  engine.RegisterScene("scMain", BuildMainScene);
}

int RunApp(const AppOptions& options) {
  engine::Engine engine;
  engine.device().systemLanguage = engine::Device::LanguageFromEnvironment();
  if (options.language) {
    PlayerPrefs::SetInt("Lang_Auto", 0);
    PlayerPrefs::SetInt("Lang", *options.language);
    PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Now);
  }
  if (options.text) {
    // Looked up in the catalogue of texts (never a path); the text's language becomes the
    // language, and the text the one read first in it, as the settings would store them.
    const std::vector<TextEntry> texts = ReadTextCatalogue(ArchiveFolder(ReaderSettings::Language()));
    const TextEntry* text = FindText(texts, *options.text);
    if (!text) {
      std::fprintf(stderr, "lectio: %s\n%s", UnknownTextMessage(texts, *options.text).c_str(), AppUsage());
      return 2;
    }
    PlayerPrefs::SetInt("Lang_Auto", 0);
    PlayerPrefs::SetInt("Lang", text->Language());
    PlayerPrefs::SetString(ReaderSettings::kFirstTextKey, text->module);
    PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Now);
  }
  // The texts are read while the window and the fonts come up; the loader takes them from there.
  TextPrefetch::StartForLanguageInForce();
  // The marks table too: a large one is read beside the texts, not in the first frame.
  std::thread marks;
  try {
    marks = std::thread(PreloadMarks);
  } catch (const std::system_error&) {
    // Read at the first lookup instead.
  }
  // Marks from other machines: read beside the first frames, then whenever their files change.
  MarkSyncService::Start();
  // The settings start or stop it when the sync folder changes.
  MarksSettings::SetSyncRestart(&MarkSyncService::Restart);
  RegisterScenes(engine);
  // Messages the lower layers write in English (the preference store's notices, the text
  // field's paste notes) are shown in the reader's language.
  ui::Toast::SetTranslator(TrLine);
  // Read late, the stored values are shown before anything set on the defaults is written.
  PlayerPrefs::Store().HoldWritesAfterLateRead();
  const int rc = RunFrames(engine, options);
  if (marks.joinable()) marks.join();
  MarkSyncService::Stop();
  // A text read still going (a decoded store being written) ends before the statics it uses do.
  TextPrefetch::Forget();
  // Ending normally loses nothing: whatever was written and not yet forced goes to disk now,
  // and what cannot be is said.
  prefs::PreferenceStore& store = PlayerPrefs::Store();
  store.ReleaseLateRead();  // read in the last frames: what was set on the defaults is dropped
  const bool saved = store.Flush(kExitSaveSeconds);
  // What the store had to say after the last frame is at least in the log.
  for (const std::string& line : store.TakeNotices()) engine::Log::Warning(line);
  if (!saved) {
    const std::string why = store.readOnly() ? std::string("the file is read-only") : store.readProblem();
    engine::Log::Error("Changes to the settings and marks were not saved to " + store.path().string() +
                       (why.empty() ? std::string() : " (" + why + ")") + "; they are lost");
  }
  return rc;
}

}  // namespace lectio
