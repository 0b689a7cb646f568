/*
 * Builds widgets, layout containers and modal cards as engine objects, and returns pointers to the
 * parts a caller goes on to use. The larger builders are put together from the small ones: Object
 * makes the object under its parent, Rect and Text put a widget on it, Touchable adds the touch
 * area and Node ties it into the layout. Sizes given here are often only a start that the layout
 * replaces. Depths order the widgets inside one panel, while a panel's own depth is passed in
 * separately. The helpers keep no state between calls.
 */
#include "platform/ui/ui_build.hpp"

#include "platform/ui/collider.hpp"
#include "platform/ui/input_router.hpp"

namespace lectio::ui::build {

engine::GameObject* Object(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos) {
  engine::GameObject* obj = e.CreateObject(name, parent);
  obj->SetLocalPosition(pos);
  obj->SetLayer(kLayerUI);
  return obj;
}

Panel* AddPanel(engine::GameObject* obj, int depth) {
  auto* panel = obj->AddComponent<Panel>();
  panel->depth = depth;
  return panel;
}

Panel* AddClipPanel(engine::GameObject* obj, int depth, int width, int height) {
  Panel* panel = AddPanel(obj, depth);
  panel->clipping = Clipping::SoftClip;
  panel->SetBaseClipRegion({0, 0, static_cast<float>(width), static_cast<float>(height)});
  return panel;
}

Sprite* Rect(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
             engine::Color color, float radius, int depth) {
  auto* sprite = Object(e, name, parent, pos)->AddComponent<Sprite>();
  sprite->SetDimensions(w, h);
  sprite->SetColor(color);
  sprite->cornerRadius = radius;
  sprite->SetDepth(depth);
  return sprite;
}

Label* MakeText(engine::Engine& e, const char* name, engine::GameObject* parent, const CaptionStyle& style,
                const std::string& text) {
  // Width 4 is only a start for the layout to replace. The height is one line plus 8, so a font
  // size of 24 gives 32. A wrapping label then grows in height; any other shrinks its text to fit.
  Label* label = Text(e, name, parent, {}, 4, style.fontSize + 8, style.fontSize, style.color, text,
                      style.wraps ? Label::Overflow::ResizeHeight : Label::Overflow::ShrinkContent, style.depth);
  if (style.left) label->SetAlignment(Label::Alignment::Left);
  if (style.lineSpacing) label->SetLineSpacing(style.lineSpacing);
  return label;
}

Sprite* MakeBox(engine::Engine& e, const char* name, engine::GameObject* parent, const BoxStyle& style) {
  return Rect(e, name, parent, {}, 4, 4, style.fill, style.radius, style.depth);
}

Label* Text(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
            int fontSize, engine::Color color, const std::string& text, Label::Overflow overflow, int depth) {
  auto* label = Object(e, name, parent, pos)->AddComponent<Label>();
  label->SetOverflow(overflow);
  label->SetDimensions(w, h);
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetDepth(depth);
  label->SetText(text);
  return label;
}

// Call this once per widget: it adds a collider without looking for an existing one. The flag
// keeps the collider in step with later size changes, and the direct call fits it to the present
// size.
void Touchable(Widget* w) {
  w->gameObject().AddComponent<BoxCollider>();
  w->autoResizeBoxCollider = true;
  w->ResizeCollider();
}

LayoutNode* Node(Widget* w, LayoutKind kind) { return Node(&w->gameObject(), kind); }

// Reuses the node already on the object, so a second call changes only the kind and keeps padding,
// minimum and other settings.
LayoutNode* Node(engine::GameObject* obj, LayoutKind kind) {
  auto* node = obj->GetComponent<LayoutNode>();
  if (!node) node = obj->AddComponent<LayoutNode>();
  node->kind = kind;
  return node;
}

namespace {
LayoutNode* Container(engine::Engine& e, const char* name, engine::GameObject* parent, LayoutKind kind, float spacing) {
  LayoutNode* node = Node(Object(e, name, parent), kind);
  node->spacing = spacing;
  return node;
}
}  // namespace

LayoutNode* Row(engine::Engine& e, const char* name, engine::GameObject* parent, float spacing) {
  return Container(e, name, parent, LayoutKind::Row, spacing);
}

LayoutNode* Column(engine::Engine& e, const char* name, engine::GameObject* parent, float spacing) {
  return Container(e, name, parent, LayoutKind::Column, spacing);
}

LayoutNode* Stack(engine::Engine& e, const char* name, engine::GameObject* parent) {
  return Container(e, name, parent, LayoutKind::Stack, 0);
}

LayoutNode* Grid(engine::Engine& e, const char* name, engine::GameObject* parent, int columns, float spacing) {
  return Container(e, name, parent, LayoutKind::Grid, spacing)->Columns(columns);
}

LayoutNode* Spacer(engine::Engine& e, engine::GameObject* parent, float stretch) {
  return Container(e, "Spacer", parent, LayoutKind::Leaf, 0)->Stretch(stretch);
}

// Asking again for the same node returns the root it already has, settings included.
LayoutRoot* Anchor(LayoutNode* node) {
  auto* root = node->gameObject().GetComponent<LayoutRoot>();
  return root ? root : node->gameObject().AddComponent<LayoutRoot>();
}

ButtonParts MakeButton(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
                       const std::string& caption, int fontSize, std::function<void()> onClick, engine::Color fill,
                       engine::Color ink) {
  ButtonParts parts{};
  // The corner radius is a share of the height, so it scales with the button: a share of 0.5 on a
  // height of 64 would give 32. Depth 1 keeps the box under the caption at 2.
  parts.sprite = Rect(e, name, parent, pos, w, h, fill, static_cast<float>(h) * kTheme.radius.buttonShare, 1);
  parts.object = &parts.sprite->gameObject();
  Touchable(parts.sprite);
  parts.button = parts.object->AddComponent<Button>();
  parts.button->shadeFromDefault = true;
  if (onClick) parts.button->onClick.push_back(std::move(onClick));
  parts.label =
      Text(e, "Label", parts.object, {}, w - 8, h - 4, fontSize, ink, caption, Label::Overflow::ShrinkContent, 2);
  parts.label->SetAlignment(Label::Alignment::Center);
  parts.label->SetBackdrop(fill);
  parts.node = Node(parts.sprite, LayoutKind::Stack)
                   ->Min(static_cast<float>(w), static_cast<float>(h))
                   ->Pad(Insets::Symmetric(kTheme.buttonPadX, kTheme.buttonPadY));
  // The caption needs a node of its own to count in the stack's size; that is how a long caption
  // can push the button past w x h.
  Node(parts.label);
  return parts;
}

ScrollParts MakeScroll(engine::Engine& e, const char* holderName, const char* viewName, engine::GameObject* parent,
                       int depth) {
  ScrollParts parts{};
  // Two objects, so that the place the layout gives the holder stays apart from the clipping and
  // scrolling on the view below it. The view's 4 x 4 clip is only a starting size.
  engine::GameObject* holder = Object(e, holderName, parent);
  parts.node = Node(holder, LayoutKind::Scroll);
  parts.view = Object(e, viewName, holder);
  parts.clip = AddClipPanel(parts.view, depth, 4, 4);
  parts.scroll = parts.view->AddComponent<ScrollView>();
  parts.scroll->movement = ScrollView::Movement::Vertical;
  parts.scroll->contentPivot = Pivot::Top;
  return parts;
}

ButtonParts MakeButton(engine::Engine& e, const char* name, engine::GameObject* parent, const std::string& caption,
                       const ButtonStyle& style, std::function<void()> onClick) {
  return MakeButton(e, name, parent, {}, style.width, style.height, caption, style.fontSize, std::move(onClick),
                    style.fill, style.ink);
}

TextField* MakeTextField(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w,
                         int h, int fontSize, int panelDepth, engine::Color fill, engine::Color ink,
                         engine::Color muted) {
  Sprite* box = Rect(e, name, parent, pos, w, h, fill, static_cast<float>(h) * kTheme.radius.fieldShare, 0);
  box->borderWidth = 2;
  box->borderColor = muted;
  engine::GameObject* obj = &box->gameObject();
  // The panel sits on the box's own object and starts at the box's size. The label below resizes
  // freely with its text, so this clip is what cuts off a long line.
  AddClipPanel(obj, panelDepth, w, h);
  Touchable(box);
  auto* field = obj->AddComponent<TextField>();
  field->textColor = ink;
  field->promptColor = muted;
  // Made before the text, so it is drawn under it.
  field->selection = Rect(e, "Selection", obj, {}, 1, static_cast<int>(fontSize * 1.25f),
                          engine::Color{ink.r, ink.g, ink.b, 0.2f}, 0, 1);
  field->selection->SetPivot(Pivot::Left);
  field->selection->gameObject().SetActive(false);
  field->label = Text(e, "lbText", obj, {}, 10, h, fontSize, ink, {}, Label::Overflow::ResizeFreely, 1);
  field->label->SetPivot(Pivot::Left);
  // Depth 2 draws the caret over the text and the selection, which are both at 1. Heights follow
  // the font: size 24 gives a caret of 28 (28.8 cut to a whole number) and a selection of 30.
  field->caret = Rect(e, "Caret", obj, {}, 2, static_cast<int>(fontSize * 1.2f), ink, 0, 2);
  field->caret->gameObject().SetActive(false);
  // In a layout the box takes its width from the container and keeps its height.
  engine::Ref<TextField> ref(field);
  // The callback holds a Ref and tests it, because the box's node could report a new size after
  // the field component is gone.
  Node(box)
      ->Min(static_cast<float>(w), static_cast<float>(h))
      ->FixedHeight(static_cast<float>(h))
      ->OnResized([ref](engine::Vec2) {
        if (ref) ref->FitToBox();
      });
  return field;
}

TextField* MakeTextField(engine::Engine& e, const char* name, engine::GameObject* parent, const FieldStyle& style,
                         int panelDepth) {
  return MakeTextField(e, name, parent, {}, style.width, style.height, style.fontSize, panelDepth, style.fill,
                       style.ink, style.muted);
}

Sprite* Scrim(engine::Engine& e, engine::GameObject* parent, engine::Vec3 centre, int w, int h, engine::Color color) {
  Sprite* scrim = Rect(e, "Scrim", parent, centre, w, h, color, 0, 0);
  Touchable(scrim);
  return scrim;
}

}  // namespace lectio::ui::build

namespace lectio::ui::build {

CardParts ModalCard(engine::Engine& e, const char* name, engine::GameObject* parent, int depth,
                    const CardStyle& style) {
  CardParts parts{};
  parts.screen = Object(e, name, parent);
  AddPanel(parts.screen, depth);
  parts.modal = parts.screen->AddComponent<Modal>();
  // The layout hangs below the screen object, so whoever moves the screen does not fight it.
  LayoutNode* frame = Stack(e, "Frame", parts.screen);
  LayoutRoot* root = Anchor(frame);
  // `above` counts only for a sheet; the other placements ignore it.
  if (style.placement == CardPlacement::Sheet && style.above) root->Above(style.above);

  // The 4 x 4 size is a placeholder: as a leaf of the frame's stack the scrim is sized by the
  // layout. Depth 0 keeps it under the card at 1.
  Sprite* scrim = Rect(e, "Scrim", &frame->gameObject(), {}, 4, 4, style.scrim, 0, 0);
  Touchable(scrim);
  Node(scrim);
  engine::Ref<Modal> modal(parts.modal);
  scrim->gameObject().AddComponent<TapHandler>()->onTap = [modal] {
    if (modal) modal->Back();
  };

  // The area has no widget or collider of its own, so a tap in the space around the card still
  // reaches the scrim and closes it.
  LayoutNode* area = Column(e, "Area", &frame->gameObject())->Pad(style.margin);
  parts.background = Rect(e, "Card", &area->gameObject(), {}, 4, 4, style.fill, style.radius, 1);
  Touchable(parts.background);  // taps on the card itself do not reach the scrim
  // The card's sprite and its column share one object, so the background takes whatever size the
  // layout gives the content.
  parts.card = Node(parts.background, LayoutKind::Column)->Pad(style.padding)->Spacing(style.spacing);
  parts.card->minSize = style.minSize;
  parts.card->maxSize = style.maxSize;
  // The area is a column, so Justify places the card vertically and Cross across the width. Centre
  // sets both, Sheet only pushes the card to the bottom, and Full lets it take the height left
  // inside the margins.
  switch (style.placement) {
    case CardPlacement::Centre:
      area->Justify(LayoutAlign::Center);
      parts.card->Cross(LayoutAlign::Center);
      break;
    case CardPlacement::Sheet: area->Justify(LayoutAlign::End); break;
    case CardPlacement::Full: parts.card->Stretch(1); break;
  }
  // Hidden once the whole tree is built; the caller can fill `card` before activating `screen`.
  parts.screen->SetActive(false);
  return parts;
}

}  // namespace lectio::ui::build
