// The settings screen's captions and choices in a running engine, on an in-memory store.
#include <gtest/gtest.h>

#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/ui_camera.hpp"
#include "screens/kit/appearance.hpp"
#include "screens/setting/marks_settings.hpp"
#include "screens/setting/setting_layout.hpp"
#include "screens/setting/setting_ui.hpp"
#include "shell/user.hpp"
#include "store/interface_strings.hpp"
#include "store/reader_settings.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using engine::Engine;
using prefs::PlayerPrefs;

// Drives the settings screen in two ways. The caption and choice tests use a bare SettingUI with
// labels hung on by hand and preferences kept in a scratch file, so that a second store can read
// back what a click saved. The layout and marking tests build the complete screen in an engine of
// their own for each case. Both go through the shared PlayerPrefs, so a test sets its values
// before the first frame or the refresh that reads them.
class SettingUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Use(prefs::PreferenceStore::Open(folder / "prefs.sqlite"));
    // A restart shows only as a load of this scene, so the handler counts the loads.
    engine.RegisterScene("scIntro", [this](Engine&) { ++intros; });
    engine.device().systemLanguage = language::English;
    setting = engine.CreateObject("SettingUI")->AddComponent<SettingUI>();
    // The component was added bare, without the screen's layout, so each label it writes to must
    // exist before the first frame fills in the captions.
    for (auto* slot : {&setting->lbTitle, &setting->lbClose, &setting->lbCurLanguage, &setting->lbCurScreenOri,
                       &setting->lbLanguage_Auto, &setting->lbOrientation_Auto, &setting->lbOrientation_Por,
                       &setting->lbOrientation_Land, &setting->lbBundleVersion})
      *slot = Label();
    setting->lbSelect = {Label(), Label()};
  }

  ui::Label* Label() { return engine.CreateObject("lb")->AddComponent<ui::Label>(); }
  static std::string Text(const engine::Ref<ui::Label>& label) { return label->text(); }

  // PlayerPrefs is shared by the whole process and outlives the fixture. It is moved off the file
  // here, before the scratch folder goes away with the members.
  void TearDown() override { PlayerPrefs::Use(prefs::PreferenceStore::InMemory()); }

  // Declared before the engine so that it is destroyed after it: members go in reverse order.
  lectio::testing::ScratchFolder folder;
  Engine engine;
  SettingUI* setting = nullptr;
  int intros = 0;
};

TEST_F(SettingUITest, CaptionsFollowTheLanguageInForce) {
  PlayerPrefs::SetInt("Lang_Auto", 0);
  PlayerPrefs::SetInt("Lang", language::Korean);
  PlayerPrefs::SetInt("ScreenOrientation", 3);
  engine.Step(1.0 / 60);
  EXPECT_EQ(Text(setting->lbTitle), "[99ff00]설[-]정");
  EXPECT_EQ(Text(setting->lbClose), "닫기");
  EXPECT_EQ(Text(setting->lbSelect[0]), "선택");
  EXPECT_EQ(Text(setting->lbSelect[1]), "선택");
  EXPECT_EQ(Text(setting->lbCurLanguage), "[FF6333]언[-]어: 한국어");
  EXPECT_EQ(Text(setting->lbCurScreenOri), "[FF6333]화[-]면 방향: 가로");
  EXPECT_EQ(Text(setting->lbLanguage_Auto), "자동");
  EXPECT_EQ(Text(setting->lbOrientation_Por), "세로");
  EXPECT_EQ(Text(setting->lbBundleVersion), "1.0.23");

  // The current-value labels are refreshed each time the screen is shown.
  PlayerPrefs::SetInt("Lang", language::ChineseSimplified);
  PlayerPrefs::SetInt("ScreenOrientation", 1);
  setting->Update_lbCurLanguage();
  setting->Update_lbCurScreenOri();
  EXPECT_EQ(Text(setting->lbCurLanguage), "[FF6333]语[-]言：中文简体字");
  EXPECT_EQ(Text(setting->lbCurScreenOri), "[FF6333]屏[-]幕方向：竖屏");
  PlayerPrefs::SetInt("Lang", language::English);
  setting->Update_lbCurScreenOri();
  EXPECT_EQ(Text(setting->lbCurScreenOri), "[FF6333]O[-]rientation: Portrait");
}

// Appearance choices take effect at once, without starting again, and are what the next start
// reads; a stored value that is none of the choices reads as the default.
TEST_F(SettingUITest, AppearanceAppliesAtOnceWithoutStartingAgainAndIsStored) {
  struct Reset {
    ~Reset() { ui::SetActivePalette(ui::PaletteKind::Light); }
  } reset;
  setting->lbCurAppearance = Label();
  engine.Step(1.0 / 60);
  EXPECT_EQ(Text(setting->lbCurAppearance), "Appearance: As the desktop");
  const uint64_t revision = engine.sceneRevision();
  setting->ChooseAppearance("dark");
  EXPECT_EQ(ui::ActivePaletteKind(), ui::PaletteKind::Dark);
  EXPECT_GT(engine.sceneRevision(), revision) << "the next frame draws";
  EXPECT_EQ(Text(setting->lbCurAppearance), "Appearance: Dark");
  setting->ChooseReadingFont("serif");
  setting->ChooseLineSpacing(150);
  engine.Step(1.0 / 60);
  EXPECT_EQ(intros, 0) << "nothing starts again";

  ASSERT_TRUE(PlayerPrefs::Save());
  auto disk = prefs::PreferenceStore::Open(folder / "prefs.sqlite");
  EXPECT_EQ(disk->GetString("Appearance"), "dark");
  EXPECT_EQ(disk->GetString("ReadingFont"), "serif");
  EXPECT_EQ(disk->GetInt("LineSpacing", 0), 150);
  // The next start puts the stored palette in force.
  ui::SetActivePalette(ui::PaletteKind::Light);
  EXPECT_TRUE(kit::ApplyAppearance(engine));
  EXPECT_EQ(ui::ActivePaletteKind(), ui::PaletteKind::Dark);
  setting->ChooseAppearance("light");
  EXPECT_EQ(ui::ActivePaletteKind(), ui::PaletteKind::Light);

  PlayerPrefs::SetString("Appearance", "purple");
  PlayerPrefs::SetString("ReadingFont", "Comic");
  PlayerPrefs::SetInt("LineSpacing", 130);
  EXPECT_EQ(ReaderSettings::Appearance(), "system");
  EXPECT_EQ(ReaderSettings::ReadingFont(), "sans");
  EXPECT_EQ(ReaderSettings::LineSpacing(), 100);
}

TEST_F(SettingUITest, CurrentValueNames) {
  const std::pair<int, const char*> languages[] = {
      {6, "中文简体字"}, {40, "中文简体字"}, {41, "中文繁體字"}, {15, "Deutsch"}, {21, "Italiano"},
      {22, "日本語"},    {23, "한국어"},     {30, "Русский"},    {34, "Español"}, {10, "English"},
      {14, "Français"},  {28, "Português"},  {1, "English"},     {99, "English"}};
  PlayerPrefs::SetInt("Lang_Auto", 0);
  for (const auto& [code, name] : languages) {
    PlayerPrefs::SetInt("Lang", code);
    EXPECT_EQ(SettingUI::GetStrLanguage(), name) << code;
  }
  // French taken from the device in automatic mode shows its own name too.
  PlayerPrefs::SetInt("Lang_Auto", 1);
  PlayerPrefs::SetInt("Language", language::French);
  EXPECT_EQ(SettingUI::GetStrLanguage(), "Français");
  PlayerPrefs::SetInt("Language", language::English);

  const std::pair<int, const char*> orientations[] = {{1, "Portrait"},   {2, "Portrait"}, {3, "Landscape"},
                                                      {4, "Landscape"},  {5, "Auto"},     {0, "Auto-rotate"},
                                                      {7, "Auto-rotate"}};
  for (const auto& [value, caption] : orientations) {
    PlayerPrefs::SetInt("ScreenOrientation", value);
    EXPECT_EQ(SettingUI::GetStrScreenOri(), caption) << value;
  }
  PlayerPrefs::DeleteKey("ScreenOrientation");
  EXPECT_EQ(SettingUI::GetStrScreenOri(), "Auto");
}

// Every choice writes its values, saves and restarts from the intro scene, even when unchanged.
TEST_F(SettingUITest, EveryChoiceStoresAndRestarts) {
  // The numbers are what the file must hold after the click, and -1 means the key was never
  // written. The cases build on each other, so their order matters: automatic mode keeps the 22
  // left by Japanese, and the orientation clicks keep Italian's 21.
  struct Case {
    void (*click)(SettingUI&);
    int langAuto, lang, orientation;
  } cases[] = {
      {[](SettingUI& s) { s.OnClick_Lang_Japanese(); }, 0, 22, -1},
      {[](SettingUI& s) { s.OnClick_Lang_Auto(); }, 1, 22, -1},
      {[](SettingUI& s) { s.OnClick_Lang_Auto(); }, 1, 22, -1},
      {[](SettingUI& s) { s.OnClick_Lang_Korean(); }, 0, 23, -1},
      {[](SettingUI& s) { s.OnClick_Lang_English(); }, 0, 10, -1},
      {[](SettingUI& s) { s.OnClick_Lang_Russian(); }, 0, 30, -1},
      {[](SettingUI& s) { s.OnClick_Lang_German(); }, 0, 15, -1},
      {[](SettingUI& s) { s.OnClick_Lang_Spanish(); }, 0, 34, -1},
      {[](SettingUI& s) { s.OnClick_Lang_Chinese(); }, 0, 6, -1},
      {[](SettingUI& s) { s.OnClick_Lang_ChineseTraditional(); }, 0, 41, -1},
      {[](SettingUI& s) { s.OnClick_Lang_Italian(); }, 0, 21, -1},
      {[](SettingUI& s) { s.OnClick_Landscape(); }, 0, 21, 3},
      {[](SettingUI& s) { s.OnClick_Portrait(); }, 0, 21, 1},
      {[](SettingUI& s) { s.OnClick_AutoRotation(); }, 0, 21, 5},
  };
  int restarts = 0;
  for (const Case& c : cases) {
    c.click(*setting);
    engine.Step(1.0 / 60);
    // One more restart for each click; the second of the two automatic clicks changes no value and
    // still has to add one.
    EXPECT_EQ(intros, ++restarts);
    // Saved (the store's writer forces them at once): a second store on the same file reads
    // the values back.
    ASSERT_TRUE(prefs::PlayerPrefs::Store().Flush(10));
    // A store opened afresh reads from the file, so a value held only in the first store's memory
    // would show up as -1.
    auto disk = prefs::PreferenceStore::Open(folder / "prefs.sqlite");
    EXPECT_EQ(disk->GetInt("Lang_Auto", -1), c.langAuto);
    EXPECT_EQ(disk->GetInt("Lang", -1), c.lang);
    EXPECT_EQ(disk->GetInt("ScreenOrientation", -1), c.orientation);
    // The click restarted the app, so the next case gets a new screen rather than the old pointer.
    // No labels are hung on this one.
    setting = engine.CreateObject("SettingUI")->AddComponent<SettingUI>();
  }
}

// The second text is stored under its own key beside the language, forced to disk, and the
// reader starts again; "none" and a text reading the first text's sets show one text.
TEST_F(SettingUITest, SecondTextIsStoredBesideTheLanguageAndRestarts) {
  PlayerPrefs::SetInt("Lang_Auto", 0);
  PlayerPrefs::SetInt("Lang", language::English);
  setting->lbCurSecondText = Label();
  engine.Step(1.0 / 60);
  EXPECT_EQ(Text(setting->lbCurSecondText), "[FF6333]S[-]econd text: none");
  const struct {
    std::optional<LanguageCode> choice;
    int stored;
    const char* shown;
  } cases[] = {{language::Korean, 23, "한국어"},
               {language::Russian, 30, "Русский"},
               {std::nullopt, -1, "none"},
               {language::Arabic, 1, "none"}};
  int restarts = 0;
  for (const auto& c : cases) {
    setting->ChooseSecondText(c.choice);
    engine.Step(1.0 / 60);
    EXPECT_EQ(intros, ++restarts);
    auto disk = prefs::PreferenceStore::Open(folder / "prefs.sqlite");
    EXPECT_EQ(disk->GetInt("SecondLang", -99), c.stored);
    EXPECT_EQ(disk->GetInt("Lang", -1), language::English);  // the language stays
    EXPECT_EQ(SettingUI::GetStrSecondText(), c.shown);
    setting = engine.CreateObject("SettingUI")->AddComponent<SettingUI>();
  }
  // A second text equal to a later first language is no second text.
  PlayerPrefs::SetInt("SecondLang", language::Korean);
  PlayerPrefs::SetInt("Lang", language::Korean);
  EXPECT_EQ(SettingUI::GetStrSecondText(), "없음");
}

// The screen as built for the reader fits both orientations in every caption language: nothing
// overlaps, leaves the card or the window, or loses text.
TEST_F(SettingUITest, LayoutFitsBothOrientationsInEveryCaptionLanguage) {
  for (bool portrait : {true, false}) {
    for (int lang : InterfaceLanguages()) {
      SCOPED_TRACE(std::string(portrait ? "portrait " : "landscape ") + std::to_string(lang));
      PlayerPrefs::SetInt("Lang_Auto", 0);
      PlayerPrefs::SetInt("Lang", lang);
      Engine e;
      e.device().screenWidth = portrait ? 720 : 1280;
      e.device().screenHeight = portrait ? 1280 : 720;
      engine::GameObject* camera = e.CreateObject("UI Root");
      camera->AddComponent<ui::UICamera>();
      engine::GameObject* screen = BuildSettingScreen(e, camera, "setting", portrait, nullptr, 10);
      screen->SetActive(true);
      e.Step(1.0 / 60);
      // The first text's choice too, shown as for a language with two texts.
      ASSERT_TRUE(screen->GetComponent<SettingUI>()->firstTextCell);
      screen->GetComponent<SettingUI>()->firstTextCell->SetActive(true);
      ui::LayoutPass::Run(e);
      EXPECT_EQ(screen->GetComponent<SettingUI>()->lbSelect.size(), 19u);  // with the appearance cell
      auto* root = screen->GetComponentInChildren<ui::LayoutRoot>();
      ASSERT_TRUE(root);
      for (const std::string& problem : ui::CheckLayoutBounds(root->gameObject())) ADD_FAILURE() << problem;
      // The second text's choices, every one shown, and the appearance choices fit over the card too.
      for (engine::GameObject* sheet : {screen->GetComponent<SettingUI>()->secondTextSheet.get(),
                                        screen->GetComponent<SettingUI>()->appearanceSheet.get()}) {
        ASSERT_TRUE(sheet);
        sheet->SetActive(true);
        e.Step(1.0 / 60);
        ui::LayoutPass::Run(e);
        auto* sheetRoot = sheet->GetComponentInChildren<ui::LayoutRoot>();
        ASSERT_TRUE(sheetRoot);
        for (const std::string& problem : ui::CheckLayoutBounds(sheetRoot->gameObject())) ADD_FAILURE() << problem;
        sheet->SetActive(false);
      }
      // The marks section, with the typed folder's row and a notice of two lines shown.
      MarksSettings* marks = screen->GetComponent<SettingUI>()->marksSettings.get();
      ASSERT_TRUE(marks);
      marks->Open();
      marks->folderFieldRow->SetActive(true);
      marks->lbNotice->SetText("Marks imported: 3 added, 1 merged, 2 skipped\nLine 4 was refused: no such book");
      e.Step(1.0 / 60);
      ui::LayoutPass::Run(e);
      auto* marksRoot = marks->sheet->GetComponentInChildren<ui::LayoutRoot>();
      ASSERT_TRUE(marksRoot);
      for (const std::string& problem : ui::CheckLayoutBounds(marksRoot->gameObject())) ADD_FAILURE() << problem;
      marks->sheet->SetActive(false);
      // Each caption heads its own choices: in portrait the orientation caption sits between the
      // last language and the first orientation, not with the language caption at the top.
      const SettingUI* s = screen->GetComponent<SettingUI>();
      const float captionTop = s->lbCurScreenOri->worldCorners()[1].y;
      const float captionBottom = s->lbCurScreenOri->worldCorners()[0].y;
      const float lastLanguageBottom = s->lbNotInstalled.back().second->worldCorners()[0].y;
      const float firstOrientationTop = s->lbOrientation_Auto->worldCorners()[1].y;
      if (portrait) {
        EXPECT_LT(captionTop, lastLanguageBottom);
        EXPECT_GT(captionBottom, firstOrientationTop);
      } else {
        EXPECT_GT(captionBottom, s->lbLanguage_Auto->worldCorners()[1].y);
      }
    }
  }
}

// The tiles of the choices in effect are painted apart from the rest: simplified Chinese stored as
// 40 marks the Chinese tile, a stored 4 the landscape one, automatic language the Auto tile.
TEST_F(SettingUITest, TheChoicesInEffectAreMarkedOnTheirTiles) {
  // The last two columns name the tile to be marked, which can differ from the stored value: 40
  // marks the Chinese tile and orientation 2 the tile of 1. In the last case 9 belongs to no tile,
  // and 0 stands for no mark.
  const struct {
    int langAuto, lang, orientation;
    LanguageCode languageTile;
    int orientationTile;
  } cases[] = {{0, 40, 4, language::Chinese, 3},
               {0, 14, 2, language::French, 1},
               {1, 23, 5, SettingUI::kAutoLanguage, 5},
               {0, 9, 9, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    PlayerPrefs::SetInt("Lang_Auto", c.langAuto);
    PlayerPrefs::SetInt("Lang", c.lang);
    PlayerPrefs::SetInt("ScreenOrientation", c.orientation);
    Engine e;
    engine::GameObject* camera = e.CreateObject("UI Root");
    camera->AddComponent<ui::UICamera>();
    engine::GameObject* screen = BuildSettingScreen(e, camera, "setting", false, nullptr, 10);
    screen->SetActive(true);
    e.Step(1.0 / 60);
    const SettingUI* s = screen->GetComponent<SettingUI>();
    ASSERT_EQ(s->languageTiles.size(), 12u);
    int marked = 0;
    for (const auto& [code, tile] : s->languageTiles) {
      const bool current = code == c.languageTile;
      // Counting the matches catches a marked language that has no tile at all, which the colour
      // checks alone would let through.
      marked += current;
      EXPECT_EQ(tile.back->color(), current ? s->look.currentBack : s->look.back) << code;
      EXPECT_EQ(tile.name->color(), current ? s->look.currentInk : s->look.ink) << code;
    }
    // This relies on kAutoLanguage not being 0, since 0 means here that no language tile is
    // marked.
    EXPECT_EQ(marked, c.languageTile ? 1 : 0);
    for (const auto& [value, tile] : s->orientationTiles)
      EXPECT_EQ(tile.back->color(), value == c.orientationTile ? s->look.currentBack : s->look.back) << value;
  }
}

}  // namespace
}  // namespace lectio
