#include "shell/main/main_scene.hpp"

#include "diagnostics/debug_setting.hpp"
#include "dialogs/ui_exit.hpp"
#include "dialogs/ui_utils.hpp"
#include "platform/engine/engine.hpp"
#include "platform/host/ads.hpp"
#include "platform/ui/text/font_library.hpp"
#include "platform/ui/toast.hpp"
#include "platform/ui/ui_camera.hpp"
#include "screens/bookmark/book_mark_ui.hpp"
#include "screens/kit/appearance.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/menu/menu_layout.hpp"
#include "screens/search/search_ui.hpp"
#include "screens/select_common/picker_sheet.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "screens/text_ui/text_ui_layout.hpp"
#include "shell/main/reader_set.hpp"
#include "shell/main/sc_main.hpp"
#include "shell/user.hpp"
#include "store/db_bible_manager.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "store/interface_strings.hpp"
#include "store/language_sets.hpp"
#include "store/load_assets.hpp"
#include "store/reader_model.hpp"
#include "store/reader_settings.hpp"

namespace lectio {
namespace {

using engine::GameObject;
using engine::Vec3;
using namespace kit::colors;

// Long enough to read the notice that English is shown in place of the chosen language.
constexpr float kEnglishInsteadSeconds = 6.0f;

// The looks of the scene's own screens, from the theme.
constexpr ui::CaptionStyle kDialogTitle = kit::theme.Ink(kit::type.heading);
constexpr ui::CaptionStyle kDialogText = kit::theme.Muted(kit::type.lead);
constexpr ui::ButtonStyle kYes = kit::theme.Button().Sized(200, kit::height.dialog, kit::type.lead);
constexpr ui::ButtonStyle kNo = kit::theme.QuietButton().Sized(200, kit::height.dialog, kit::type.lead);
constexpr ui::CaptionStyle kAppName{72, kAccent};
constexpr ui::CaptionStyle kStatus = kit::theme.Muted(kit::type.label).Wrapping(0);
constexpr ui::CaptionStyle kBannerText{kit::type.caption, kOnStrip};

// The exit dialog: a modal card with the question and YES / NO; back and a tap beside it say NO.
GameObject* BuildExitDialog(engine::Engine& e, GameObject* parent) {
  auto card = kit::SubScreen(e, "ExitUI", parent, 50);  // above the loading screen: back still works while loading
  GameObject* dialog = card.screen;
  GameObject* content = &card.card->gameObject();
  card.card->Min(560, 0);
  auto* exit = dialog->AddComponent<UIExit>();
  exit->lbTitle = kit::MakeText(e, "lbTitle", content, kDialogTitle);
  exit->lbText = kit::MakeText(e, "lbText", content, kDialogText);
  kit::Node(exit->lbTitle.get());
  kit::Node(exit->lbText.get());
  ui::LayoutNode* buttons = kit::Row(e, "Buttons", content, kit::space.apart)->Justify(ui::LayoutAlign::Center);
  auto yes = kit::MakeButton(e, "btYES", &buttons->gameObject(), "", kYes, [exit] { exit->OnClick_Exit(); });
  auto no = kit::MakeButton(e, "btNO", &buttons->gameObject(), "", kNo, [exit] { exit->OnClick_Close(); });
  exit->lbYES = yes.label;
  exit->lbNO = no.label;
  card.modal->onBack = [exit] { exit->OnClick_Close(); };
  return dialog;
}

// Covers everything until the texts are loaded; says so when they are not installed.
GameObject* BuildLoadingScreen(engine::Engine& e, GameObject* parent, DBBibleManager* manager) {
  GameObject* loading = kit::Object(e, "LoadingScreen", parent);
  kit::AddPanel(loading, 40);
  // The whole window: a background that swallows taps, the name and the status centred on it.
  auto* bg = kit::MakeBox(e, "Background", loading, kit::theme.Box(kPaper));
  ui::build::Touchable(bg);
  ui::LayoutNode* page = kit::Node(bg, ui::LayoutKind::Column)
                             ->Pad(kit::space.spacious)
                             ->Spacing(kit::space.wide)
                             ->Justify(ui::LayoutAlign::Center);
  kit::Anchor(page);
  GameObject* pageObj = &page->gameObject();
  kit::Node(kit::MakeText(e, "lbTitle", pageObj, kAppName, "[b]Lectio[/b]"));
  ui::Label* status = kit::MakeText(e, "lbStatus", pageObj, kStatus, "…");
  kit::Node(status)->Max(720, -1);
  engine::Ref<ui::Label> statusRef(status);
  manager->onNotInstalled = [statusRef](const std::string& message) {
    if (statusRef) statusRef->SetText(message);
  };
  manager->onEnglishInstead = [&e](const std::string& message) {
    ui::Toast::Show(e, message, {}, kEnglishInsteadSeconds);
  };
  return loading;
}

// The house banner: a strip across the bottom of the window while the banner view is shown; the
// screens above it end on its top edge.
GameObject* BuildBanner(engine::Engine& e, GameObject* camera) {
  GameObject* banner = kit::Object(e, "Banner", camera);
  kit::AddPanel(banner, 20);
  ui::LayoutNode* strip = kit::Node(banner, ui::LayoutKind::Stack)->FixedHeight(kit::theme.bannerHeight);
  kit::Anchor(strip)->Edges(true, false, true, true);
  kit::Node(kit::MakeBox(e, "Strip", banner, kit::theme.Box(kStrip)));
  ui::Label* caption =
      kit::MakeText(e, "lbBanner", banner, kBannerText, std::string("Lectio — ") + Tr("[b]a verse a day[/b]"));
  kit::Node(caption);  // across the strip, the text centred in it
  banner->SetActive(false);
  engine::Ref<GameObject> ref(banner);
  host::BannerView::SetPresenter([ref](const host::BannerView& view) {
    if (ref) ref->SetActive(view.visible() && view.loaded());
  });
  return banner;
}

// The panel refreshes a search screen from its first page and rebuilds a bookmark list.
TextUI::ListScreen SearchList(GameObject* screen) {
  engine::Ref<SearchUI> search(screen->GetComponent<SearchUI>());
  return {screen, [search] {
            if (search) search->OnClick_Search2();
          }};
}

TextUI::ListScreen BookMarkList(GameObject* screen) {
  engine::Ref<BookMarkUI> list(screen->GetComponent<BookMarkUI>());
  return {screen, [list] {
            if (list) list->OnClick_Search();
          }};
}

}  // namespace

void BuildMainScene(engine::Engine& e) {
  // Captions, fields and whatever names no language of its own take the interface language's
  // glyph forms.
  ui::text::FontLibrary::SetDefaultLanguage(FontLanguage(ReaderSettings::Language()));
  // The stored palette (read late, the preferences start the scene again).
  kit::ApplyAppearance(e);
  e.CreateObject("DebugSetting")->AddComponent<DebugSetting>();
  e.CreateObject("User")->AddComponent<User>();
  // The reader's settings, read once for the scene; both screen sets share them.
  auto* model = e.CreateObject("ReaderModel")->AddComponent<ReaderModel>();
  model->Load();
  e.CreateObject("UIUtils")->AddComponent<UIUtils>();

  GameObject* camera = e.CreateObject("UI Root");
  camera->AddComponent<ui::UICamera>();
  GameObject* root = kit::Object(e, "Root", camera, {0, -640, 0});

  auto* manager = e.CreateObject("DBBibleManager")->AddComponent<DBBibleManager>();

  GameObject* banner = BuildBanner(e, camera);
  TextUI* textUI = BuildTextUI(e, root, banner);
  ReaderSet landscape = BuildReaderSet(e, root, false, textUI);
  ReaderSet portrait = BuildReaderSet(e, root, true, textUI);
  textUI->gameObject().SetParent(root);  // drawn above both sets
  landscape.mainUI->model = engine::Ref<ReaderModel>(model);
  portrait.mainUI->model = engine::Ref<ReaderModel>(model);
  textUI->MainUI_H = landscape.mainUI;
  textUI->MainUI_V = portrait.mainUI;
  textUI->SearchUI_V = SearchList(portrait.search);
  textUI->SearchUI_H = SearchList(landscape.search);
  textUI->BookMarkUI_V = BookMarkList(portrait.bookmark);
  textUI->BookMarkUI_H = BookMarkList(landscape.bookmark);
  LinkBookMarkLists(landscape.menus, portrait.menus, portrait.bookmark, landscape.bookmark);

  GameObject* exitUI = BuildExitDialog(e, camera);
  GameObject* loading = BuildLoadingScreen(e, camera, manager);
  // The reader screens end above the banner strip while it shows.
  landscape.layout->Above(banner);
  portrait.layout->Above(banner);
  for (const ReaderSet* set : {&landscape, &portrait}) {
    for (GameObject* sheet :
         {set->select, set->chapter, set->verse, set->menus, set->search, set->bookmark, set->setting})
      kit::KeepAboveBanner(sheet, banner);
  }

  manager->LoadingScreen = loading;
  manager->MainUI_H = landscape.mainUI;
  manager->MainUI_V = portrait.mainUI;

  auto* controller = e.CreateObject("scMain")->AddComponent<scMain>();
  controller->Root = root;
  controller->ExitUI = exitUI;
  controller->TextUI = &textUI->gameObject();
  controller->MainUI_H = landscape.mainUI;
  controller->MainUI_HOR = landscape.set;
  controller->MainUI_HOR_select = landscape.select;
  controller->MainUI_HOR_chapter = landscape.chapter;
  controller->MainUI_HOR_verse = landscape.verse;
  controller->MainUI_HOR_menus = landscape.menus;
  controller->MainUI_HOR_search = landscape.search;
  controller->MainUI_HOR_bookmark = landscape.bookmark;
  controller->MainUI_V = portrait.mainUI;
  controller->MainUI_VER = portrait.set;
  controller->MainUI_VER_select = portrait.select;
  controller->MainUI_VER_chapter = portrait.chapter;
  controller->MainUI_VER_verse = portrait.verse;
  controller->MainUI_VER_menus = portrait.menus;
  controller->MainUI_VER_search = portrait.search;
  controller->MainUI_VER_bookmark = portrait.bookmark;

  e.CreateObject("LoadAssets")->AddComponent<LoadAssets>();
}

}  // namespace lectio
