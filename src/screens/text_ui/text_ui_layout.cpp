#include "screens/text_ui/text_ui_layout.hpp"

#include "platform/ui/modal.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/toast.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/text_ui/text_ui.hpp"

namespace lectio {
namespace {

using engine::GameObject;
using namespace kit::colors;

constexpr float kMaxWidth = 1300;  // on a wide window the sheet stays a sheet, centred
constexpr float kGap = kit::space.gap;

// The looks of the panel's parts, from the theme.
constexpr ui::BoxStyle kCardBox = kit::theme.Box(kBand, kit::radius.card, 0);
constexpr ui::CaptionStyle kTitle = kit::theme.Ink(kit::type.label);
constexpr ui::CaptionStyle kVerse{34, kAccent};
constexpr ui::ButtonStyle kClose = kit::theme.CardButton().Sized(150, kit::height.row, kit::type.note);
constexpr ui::ButtonStyle kAction = kit::theme.Button().Sized(200, kit::height.touch, kit::type.note);

// Lays its children out side by side on a wide window and one under the other on a tall one.
class AxisByShape : public engine::Component {
 public:
  void Update() override {
    auto* node = gameObject().GetComponent<ui::LayoutNode>();
    const auto& d = engine().device();
    const ui::LayoutKind kind = d.screenWidth > d.screenHeight ? ui::LayoutKind::Row : ui::LayoutKind::Column;
    if (node && node->kind != kind) {
      node->kind = kind;
      node->MarkLayoutDirty();
    }
  }
};

// The note of a verse or a range: where it stands, a multi-line field, Save, Remove and Cancel.
void BuildNoteCard(engine::Engine& e, GameObject* parent, GameObject* banner, TextUI* ui) {
  ui::build::CardStyle style = ui::build::CardStyle::Of(ui::kTheme, kit::CardPlacement::Centre);
  style.above = banner;
  style.maxSize = {kMaxWidth, -1};
  kit::CardParts parts = ui::build::ModalCard(e, "NoteUI", parent, 17, style);
  ui->noteCard = parts.screen;
  parts.modal->onBack = [ui] { ui->OnClick_CloseNote(); };
  GameObject* card = &parts.card->Spacing(kit::space.loose)->gameObject();
  GameObject* header = &kit::Row(e, "Header", card, kit::space.loose)->gameObject();
  ui->lbNoteTitle = kit::MakeText(e, "lbTitle", header, kTitle);
  kit::Node(ui->lbNoteTitle.get())->Cross(ui::LayoutAlign::Center);
  ui->lbNotePlace = kit::MakeText(e, "lbPlace", header, kVerse);
  kit::Node(ui->lbNotePlace.get())->Stretch(1)->Cross(ui::LayoutAlign::Center);
  ui::FieldStyle field = kit::theme.Field();
  field.width = 600;
  field.height = 320;
  ui->noteField = kit::MakeTextField(e, "NoteField", card, field, 18);
  ui->noteField->multiLine = true;
  ui->noteField->onSubmit = [ui] { ui->OnClick_SaveNote(); };  // Ctrl+Enter
  GameObject* buttons = &kit::Row(e, "Buttons", card, kGap)->gameObject();
  auto remove = kit::MakeButton(e, "btRemove", buttons, "", kAction, [ui] { ui->OnClick_RemoveNote(); });
  ui->lbNoteRemove = remove.label;
  ui->btNoteRemove = remove.object;
  kit::Spacer(e, buttons);
  ui->lbNoteCancel =
      kit::MakeButton(e, "btCancel", buttons, "", kClose.Sized(180, kit::height.touch, kit::type.note), [ui] {
        ui->OnClick_CloseNote();
      }).label;
  ui->lbNoteSave = kit::MakeButton(e, "btSave", buttons, "", kAction, [ui] { ui->OnClick_SaveNote(); }).label;
}

}  // namespace

TextUI* BuildTextUI(engine::Engine& e, GameObject* parent, GameObject* banner) {
  GameObject* panel = kit::Object(e, "TextUI", parent);
  kit::AddPanel(panel, 15);
  auto* ui = panel->AddComponent<TextUI>();
  // Takes the keys while open and the back key closes it like its close button; the verse
  // behind the sheet stays tappable (a second tap on it closes the panel).
  auto* modal = panel->AddComponent<ui::Modal>();
  modal->onBack = [ui] { ui->OnClick_CloseBT(); };
  modal->blocksTaps = false;

  // Across the bottom of the window above the banner, as tall as its content; no scrim, so the
  // verse stays in sight. It stands on the banner: no sliver of the buttons behind shows below.
  ui::LayoutNode* sheet = kit::Stack(e, "Sheet", panel);
  kit::Anchor(sheet)->Edges(true, false, true, true)->Offsets({kGap, 0, kGap, 0})->Above(banner);
  ui::Sprite* cardBG = kit::MakeBox(e, "Card", &sheet->gameObject(), kCardBox);
  ui::build::Touchable(cardBG);                 // taps beside the buttons stay on the sheet
  ui::Toast::KeepAbove(&cardBG->gameObject());  // the panel's messages leave its buttons free
  ui::LayoutNode* card = kit::Node(cardBG, ui::LayoutKind::Column)->Pad(kit::space.wide)->Spacing(kit::space.loose);
  card->maxSize = {kMaxWidth, -1};
  GameObject* content = &card->gameObject();

  // Title, the verse's reference, close.
  GameObject* header = &kit::Row(e, "Header", content, kit::space.loose)->gameObject();
  ui->lbTitle = kit::MakeText(e, "lbTitle", header, kTitle);
  kit::Node(ui->lbTitle.get())->Cross(ui::LayoutAlign::Center);
  ui->lbCurVerse = kit::MakeText(e, "lbCurVerse", header, kVerse);
  kit::Node(ui->lbCurVerse.get())->Stretch(1)->Cross(ui::LayoutAlign::Center);
  ui->lbClose = kit::MakeButton(e, "btClose", header, "", kClose, [ui] { ui->OnClick_CloseBT(); }).label;

  // The five actions: two rows, side by side when the window is wide.
  ui::LayoutNode* actions = kit::Row(e, "Actions", content, kGap);
  actions->gameObject().AddComponent<AxisByShape>();
  const struct {
    const char* name;
    std::function<void()> click;
    engine::Ref<ui::Label>* caption;
  } buttons[] = {
      {"btMove", [ui] { ui->OnClick_Move(); }, &ui->lbMove},
      {"btCopy", [ui] { ui->OnClick_Copy(); }, &ui->lbCopy},
      {"btShareText", [ui] { ui->OnClick_ShareText(); }, &ui->lbShareText},
      {"btHighLight", [ui] { ui->OnClick_HighLight(); }, &ui->lbHighLight},
      {"btBookMark", [ui] { ui->OnClick_BookMark(); }, &ui->lbBookMark},
      {"btNote", [ui] { ui->OnClick_Note(); }, &ui->lbNote},
  };
  // The marking buttons have the longer captions: their row gets the larger share.
  GameObject* rows[2] = {&kit::Row(e, "Actions1", &actions->gameObject(), kGap)->Stretch(2)->gameObject(),
                         &kit::Row(e, "Actions2", &actions->gameObject(), kGap)->Stretch(3)->gameObject()};
  for (int i = 0; i < 6; ++i) {
    auto parts = kit::MakeButton(e, buttons[i].name, rows[i < 3 ? 0 : 1], "", kAction, buttons[i].click);
    parts.node->Stretch(1);
    *buttons[i].caption = parts.label;
  }
  panel->SetActive(false);
  BuildNoteCard(e, parent, banner, ui);
  return ui;
}

}  // namespace lectio
