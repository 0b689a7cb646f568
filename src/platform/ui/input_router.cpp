/*
 * Turns a frame's pointer events and keys into calls on the components of UI objects. PreUpdate
 * first runs the pointer events through handlers that look up the topmost touch area, then lets
 * Tab, arrows, Enter, Space and access keys work the focus ring, and last hands the remaining keys
 * and text to the holder of the keyboard focus. One press is followed at a time; its travelled
 * distance decides between click and drag. The control scheme settles which object counts as
 * highlighted and which thresholds apply.
 */
#include "platform/ui/input_router.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ui/collider.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/sprite.hpp"
#include "platform/ui/table.hpp"
#include "platform/ui/theme.hpp"
#include "platform/ui/ui_camera.hpp"
#include "platform/ui/ui_math.hpp"
#include "platform/ui/widget.hpp"

namespace lectio::ui {

using engine::GameObject;
using engine::PointerEvent;
using engine::Vec2;
using engine::Vec3;

namespace {

// Holds the routers of all engines in order of creation. Being a function-local static, it is
// built on first use.
std::vector<UIInputRouter*>& Routers() {
  static std::vector<UIInputRouter*> list;
  return list;
}

// The widget that stands for a touch area in the drawing order: the one on its object, else the
// lowest-drawing one below it.
const Widget* RepresentativeWidget(const GameObject& obj) {
  if (auto* w = obj.GetComponent<Widget>()) return w;
  std::vector<Widget*> below;
  obj.GetComponentsInChildren<Widget>(below);
  const Widget* best = nullptr;
  for (const Widget* w : below) {
    if (!w->isActiveAndEnabled()) continue;
    // Swapping whenever the present best draws above `w` leaves the lowest one. Null comes back
    // when nothing active lies below, so callers have to check.
    if (!best || best->DrawsAbove(*w)) best = w;
  }
  return best;
}

// An object without a panel, or in a panel that does not clip, counts as inside everywhere.
bool InsideClips(const GameObject& obj, Vec3 world) {
  const Panel* p = Panel::Find(&obj);
  engine::Rect clip;
  if (!p || !p->GetWorldClip(&clip)) return true;
  return clip.Contains(world.xy());
}

struct Candidate {
  GameObject* obj;
  const Widget* widget;
  const BoxCollider* collider;
};

// True when `a` lies above `b`.
bool Above(const Candidate& a, const Candidate& b) {
  // Two different widgets are settled by drawing order alone. If only one side has a widget, panel
  // depth and then widget depth are compared, with 0 for what is missing: in the same panel a
  // widget of depth 3 beats a bare touch area, while one of depth 0 ties with it. Ties, a shared
  // widget and two bare areas fall to the newer collider.
  if (a.widget && b.widget && a.widget != b.widget) return a.widget->DrawsAbove(*b.widget);
  if (!a.widget != !b.widget) {
    const Panel* pa = Panel::Find(a.obj);
    const Panel* pb = Panel::Find(b.obj);
    const int da = pa ? pa->depth : 0, db = pb ? pb->depth : 0;
    if (da != db) return da > db;
    const int wa = a.widget ? a.widget->depth() : 0, wb = b.widget ? b.widget->depth() : 0;
    if (wa != wb) return wa > wb;
  }
  return a.collider->serial() > b.collider->serial();
}

bool HasFocusable(const GameObject& obj) {
  for (auto& c : obj.components()) {
    auto* r = dynamic_cast<EventReceiver*>(c.get());
    if (r && c->isActiveAndEnabled() && r->Focusable()) return true;
  }
  return false;
}

// The list or grid a control belongs to: the table that lays out its rows (a grid's cells sit a
// few levels below it), else the container it sits in.
const GameObject* ListOf(const GameObject& obj) {
  // Looks at no more than four ancestors, starting with the parent, so a table far up the tree
  // does not claim the control. The result is null for an object without a parent.
  int level = 0;
  for (const GameObject* up = obj.parent(); up && level < 4; up = up->parent(), ++level)
    if (up->GetComponent<Table>()) return up;
  return obj.parent();
}

Vec3 CentreOf(const GameObject& obj) {
  const Widget* w = RepresentativeWidget(obj);
  if (!w) return obj.worldPosition();
  // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 40) and (300, 80)
  // give (200, 60).
  const auto c = w->worldCorners();
  return (c[0] + c[2]) * 0.5f;
}

// The access key of a caption: its first letter when that letter alone is drawn in a colour
// ("[99ff00]S[-]earch"), in lower case; 0 for none.
char32_t AccessKeyOf(const std::string& markup) {
  // The shortest match is 12 characters: the bracket at 0, six hex digits at 1 to 6, the closing
  // bracket at 7, the key at 8 and "[-]" at 9 to 11. A digit is accepted as a key as well as a
  // letter.
  if (markup.size() < 12 || markup[0] != '[' || markup[7] != ']') return 0;
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(markup[i]))) return 0;
  const unsigned char c = static_cast<unsigned char>(markup[8]);
  // Bytes from 0x80 up are refused first, so part of a multi-byte character is not taken for a
  // key.
  if (c >= 0x80 || !std::isalnum(c) || markup.compare(9, 3, "[-]") != 0) return 0;
  return static_cast<char32_t>(std::tolower(c));
}

// The focus ring: four bars around the control, above everything else.
constexpr int kRingDepth = 1 << 20;
// In screen pixels; ShowRing divides by the camera's scale so that the bars look equally thick at
// any scale.
constexpr float kRingPixels = 3;

}  // namespace

int NameToLayer(std::string_view name) {
  if (name == "Default") return kLayerDefault;
  if (name == "UI" || name == "GUI") return kLayerUI;
  return -1;
}

UIInputRouter::UIInputRouter(engine::Engine& engine) : engine_(engine) {
  engine_.AddSystem(this);
  Routers().push_back(this);
}

// Leaves both lists, so neither the engine nor Current() is left with a pointer to a dead router.
UIInputRouter::~UIInputRouter() {
  engine_.RemoveSystem(this);
  std::erase(Routers(), this);
}

UIInputRouter* UIInputRouter::Current() {
  if (!engine::Engine::HasCurrent()) return nullptr;
  engine::Engine* e = &engine::Engine::Current();
  auto& list = Routers();
  // Searched from the back: with several routers on one engine the newest wins.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (&(*it)->engine_ == e) return *it;
  }
  return nullptr;
}

void UIInputRouter::SetControlScheme(ControlScheme s) {
  if (scheme_ == s) return;
  // The mouse hover does not carry over into another scheme.
  if (scheme_ == ControlScheme::Mouse) SetHovered(nullptr);
  // Changed after the hover is cleared, so receivers of that OnHover(false) still see the mouse
  // scheme.
  scheme_ = s;
}

GameObject* UIInputRouter::hoveredObject() const {
  switch (scheme_) {
    case ControlScheme::Mouse: return hovered_.get();
    case ControlScheme::Touch: return pressed_.get();
    case ControlScheme::Controller: return selected_.get();
  }
  return nullptr;
}

bool UIInputRouter::IsHighlighted(const GameObject* obj) const { return obj && hoveredObject() == obj; }

void UIInputRouter::SetSelectedObject(GameObject* obj) {
  GameObject* old = selected_.get();
  if (old == obj) return;
  // Stored before the calls, so a receiver that asks for the selection from OnSelect already gets
  // the new object. The old object hears first.
  selected_ = obj;
  NotifyReceivers(old, [](EventReceiver& r) { r.OnSelect(false); });
  NotifyReceivers(obj, [](EventReceiver& r) { r.OnSelect(true); });
}

void UIInputRouter::SetHovered(GameObject* obj) {
  GameObject* old = hovered_.get();
  if (old == obj) return;
  hovered_ = obj;
  NotifyReceivers(old, [](EventReceiver& r) { r.OnHover(false); });
  NotifyReceivers(obj, [](EventReceiver& r) { r.OnHover(true); });
}

float UIInputRouter::dragThreshold() const {
  return scheme_ == ControlScheme::Touch ? touchDragThreshold : mouseDragThreshold;
}

// Independent of the drag threshold: if this one is the larger, a short drag can still end as a
// click.
float UIInputRouter::clickThreshold() const {
  return scheme_ == ControlScheme::Touch ? touchClickThreshold : mouseClickThreshold;
}

// Keeps the topmost candidate in a single pass, since the collider list has no useful order.
// Returns null when nothing is hit.
GameObject* UIInputRouter::Raycast(Vec3 world) const {
  bool found = false;
  Candidate best{};
  // While a modal card is open nothing behind it can be hit.
  const bool modal = Modal::Top(engine_) != nullptr;
  for (const BoxCollider* c : BoxCollider::Active()) {
    // The list covers the colliders of every engine, so those of other engines are passed over.
    if (&c->engine() != &engine_ || !c->isActiveAndEnabled()) continue;
    GameObject& obj = c->gameObject();
    if (obj.destroyed() || !c->Contains(world) || !InsideClips(obj, world)) continue;
    if (modal && !Modal::AcceptsTap(obj)) continue;
    Candidate cand{&obj, RepresentativeWidget(obj), c};
    if (!found || Above(cand, best)) {
      best = cand;
      found = true;
    }
  }
  return found ? best.obj : nullptr;
}

void UIInputRouter::PreUpdate() {
  const auto& d = engine_.device();
  for (const PointerEvent& e : engine_.input().pointerEvents()) {
    const Vec3 world = ScreenToWorld(e.position, d.screenWidth, d.screenHeight);
    switch (e.type) {
      case PointerEvent::Type::Down: HandleDown(e, world); break;
      case PointerEvent::Type::Move: HandleMove(e, world); break;
      case PointerEvent::Type::Up: HandleUp(e, world); break;
      case PointerEvent::Type::Wheel: HandleWheel(e, world); break;
    }
  }
  // Things move under a resting mouse too.
  if (scheme_ == ControlScheme::Mouse && havePointer_ && !pressed_ && pressedPointer_ < 0)
    SetHovered(Raycast(lastWorld_));
  // Has to come before DeliverKeyboard, which takes whatever is left for the focus holder: Tab in
  // a text field then moves on instead of reaching the field. If Tab lands on another field, that
  // one gets the rest of this frame's keys.
  HandleFocusKeys();
  DeliverKeyboard();
}

// Built afresh from the active touch areas on each call, so it reflects the present layout,
// scrolling and open card. The key handling treats a control missing from it as out of reach.
std::vector<GameObject*> UIInputRouter::FocusOrder() const {
  struct Item {
    GameObject* obj;
    float top, bottom, left;
  };
  const auto& d = engine_.device();
  const float halfW = static_cast<float>(d.screenWidth) / 2, halfH = static_cast<float>(d.screenHeight) / 2;
  const bool modal = Modal::Top(engine_) != nullptr;
  std::vector<Item> items;
  for (const BoxCollider* c : BoxCollider::Active()) {
    if (&c->engine() != &engine_ || !c->isActiveAndEnabled()) continue;
    GameObject& obj = c->gameObject();
    // The keys belong to the card on top, even to a sheet that lets taps through to what is
    // behind it: Tab never walks off it.
    if (obj.destroyed() || (modal && !Modal::TakesInput(obj)) || !HasFocusable(obj)) continue;
    const Widget* w = RepresentativeWidget(obj);
    if (!w) continue;
    const auto corners = w->worldCorners();
    // Minimum and maximum make the rectangle independent of which of the two opposite corners
    // comes first.
    const float x0 = std::min(corners[0].x, corners[2].x), x1 = std::max(corners[0].x, corners[2].x);
    const float y0 = std::min(corners[0].y, corners[2].y), y1 = std::max(corners[0].y, corners[2].y);
    const Vec3 centre{(x0 + x1) / 2, (y0 + y1) / 2, 0};
    // Scrolled out of its list or out of the window: not reachable now.
    if (!InsideClips(obj, centre) || std::abs(centre.x) > halfW || std::abs(centre.y) > halfH) continue;
    items.push_back({&obj, y1, y0, x0});
  }
  // Reading order: top first; controls whose middles lie within the first one's height make a
  // row, read left to right.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.top > b.top; });
  std::vector<GameObject*> order;
  for (size_t i = 0; i < items.size();) {
    // Rows are measured against their first control only, so they cannot creep downwards. If that
    // one spans 100 to 60, a control from 90 to 50 has its middle at 70 and joins; one from 70 to
    // 30 has its middle at 50 and starts the next row.
    size_t j = i + 1;
    while (j < items.size() && (items[j].top + items[j].bottom) / 2 >= items[i].bottom) ++j;
    std::stable_sort(items.begin() + static_cast<ptrdiff_t>(i), items.begin() + static_cast<ptrdiff_t>(j),
                     [](const Item& a, const Item& b) { return a.left < b.left; });
    for (size_t k = i; k < j; ++k) order.push_back(items[k].obj);
    i = j;
  }
  return order;
}

void UIInputRouter::HandleFocusKeys() {
  auto& input = engine_.input();
  // The ring goes away once its control is disabled, scrolled out of view or covered by a card.
  if (ringTarget_) {
    const auto order = FocusOrder();
    if (std::find(order.begin(), order.end(), ringTarget_.get()) == order.end()) HideRing();
  }
  const auto& keys = input.keys();
  // Used keys are noted by index and consumed after the loop, because `keys` refers to the input's
  // own list.
  std::vector<size_t> taken;
  for (size_t i = 0; i < keys.size(); ++i) {
    const engine::KeyEvent& k = keys[i];
    if (k.alt && !k.ctrl && k.name.size() == 1 && std::isalnum(static_cast<unsigned char>(k.name[0]))) {
      // A letter that no caption claims is not consumed and stays available to others.
      if (AccessKey(static_cast<char32_t>(std::tolower(static_cast<unsigned char>(k.name[0]))))) taken.push_back(i);
    } else if (ringTarget_ && !focus_ && !k.ctrl && !k.alt && !k.shift &&
               (k.name == "Up" || k.name == "Down" || k.name == "Left" || k.name == "Right")) {
      // Within the ring's list or grid the arrows move the ring; past its ends they are the
      // screen's as before.
      if (MoveFocusWithinList(k.name)) taken.push_back(i);
    } else if (k.name == "Tab" && !k.ctrl) {
      // From a field holding the keyboard Tab goes on to the next control.
      if (focus_) {
        // The ring is put on the field first so that MoveFocus steps on from there. The focus is
        // dropped before the move, as the move may give it to the next field.
        ringTarget_ = &focus_->gameObject();
        SetKeyboardFocus(nullptr);
      }
      MoveFocus(k.shift);
      taken.push_back(i);
    } else if (ringTarget_ && !focus_ && !k.ctrl &&
               (k.name == "Return" || k.name == "Keypad Enter" || k.name == "Space")) {
      // A reference of its own, since a click callback may move the ring or destroy the control.
      engine::Ref<GameObject> target = ringTarget_;
      if (const Widget* w = RepresentativeWidget(*target)) {
        const auto c = w->worldCorners();
        // The remembered pointer position becomes the control's centre, as after a pointer click
        // in its middle.
        lastWorld_ = (c[0] + c[2]) * 0.5f;
      }
      NotifyReceivers(target.get(), [](EventReceiver& r) { r.OnClick(); });
      taken.push_back(i);
    }
  }
  if (!taken.empty()) input.ConsumeKeys(taken);
  // Repeated in each frame with a ring, so the ring follows a control that scrolls or changes
  // size.
  if (ringTarget_) ShowRing();
}

// Finds the controls that captions with this key lead to. A single control carrying the key in its
// own caption is clicked; otherwise the ring moves to a target, and pressing the key again steps
// through them. Returns false when the key leads nowhere, which leaves it unconsumed.
bool UIInputRouter::AccessKey(char32_t letter) {
  const std::vector<GameObject*> order = FocusOrder();
  if (order.empty()) return false;
  const bool modal = Modal::Top(engine_) != nullptr;
  // Each caption with this access key stands for its own control or, a heading, the first
  // control after it in reading order.
  std::vector<GameObject*> targets;
  const auto& d = engine_.device();
  const float halfH = static_cast<float>(d.screenHeight) / 2;
  for (UICamera* camera : UICamera::All()) {
    std::vector<Label*> found;
    camera->gameObject().GetComponentsInChildren<Label>(found);
    for (Label* l : found) {
      if (!l->isActiveAndEnabled() || AccessKeyOf(l->text()) != letter) continue;
      GameObject& obj = l->gameObject();
      if (modal && !Modal::TakesInput(obj)) continue;
      const auto corners = l->worldCorners();
      const float top = std::max(corners[0].y, corners[2].y);
      // Captions whose top edge is above or below the screen are ignored; the extra 1 allows for
      // rounding.
      if (std::abs(top) > halfH + 1) continue;
      GameObject* target = nullptr;
      // Climbs from the caption itself to the nearest ancestor that is a reachable control.
      for (GameObject* up = &obj; up && !target; up = up->parent())
        if (std::find(order.begin(), order.end(), up) != order.end()) target = up;
      if (!target) {
        // A heading: the first control whose top lies at or below the heading's.
        for (GameObject* control : order) {
          const Widget* w = RepresentativeWidget(*control);
          if (!w) continue;
          const auto wc = w->worldCorners();
          // `order` is in reading order, so the first match is the one wanted. For a heading with
          // its top at 200, a control with its top at 200.5 still qualifies and one at 230 does
          // not.
          if (std::max(wc[0].y, wc[2].y) <= top + 1) {
            target = control;
            break;
          }
        }
      }
      // Several captions can lead to the same control, which must appear once or the stepping
      // below would stall on it.
      if (target && std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
    }
  }
  if (targets.empty()) return false;
  // In reading order, so the key walks them as Tab would.
  std::sort(targets.begin(), targets.end(), [&](GameObject* a, GameObject* b) {
    return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
  });
  if (targets.size() == 1 && HasFocusable(*targets[0])) {
    // Assumed until one of the control's own captions proves to carry the key. A control reached
    // through a heading gets the ring instead of a click.
    bool heading = true;
    std::vector<Label*> own;
    targets[0]->GetComponentsInChildren<Label>(own);
    for (Label* l : own)
      if (AccessKeyOf(l->text()) == letter) heading = false;
    if (!heading) {
      HideRing();
      if (const Widget* w = RepresentativeWidget(*targets[0])) {
        const auto c = w->worldCorners();
        lastWorld_ = (c[0] + c[2]) * 0.5f;
      }
      NotifyReceivers(targets[0], [](EventReceiver& r) { r.OnClick(); });
      return true;
    }
  }
  // With targets A, B and C, a ring on A goes to B, and a ring on C or on some other control goes
  // to A.
  auto at = std::find(targets.begin(), targets.end(), ringTarget_.get());
  ringTarget_ = at == targets.end() || at + 1 == targets.end() ? targets.front() : *(at + 1);
  ShowRing();
  return true;
}

// Tries the ring's own list first and, with a card open, then all reachable controls. When it
// returns false the arrow key is left for the screen.
bool UIInputRouter::MoveFocusWithinList(std::string_view arrow) {
  GameObject* from = ringTarget_.get();
  if (!from) return false;
  const GameObject* list = ListOf(*from);
  const Vec3 here = CentreOf(*from);
  // On a card, past its list the ring goes on to the card's other controls (a list's title bar,
  // a dialog's buttons); on the screen behind no card the keys are the screen's then.
  const std::vector<GameObject*> order = FocusOrder();
  GameObject* best = nullptr;
  for (const bool sameList : {true, false}) {
    if (best || (!sameList && !Modal::Top(engine_))) break;
    best = NearestToward(order, from, here, arrow, sameList ? list : nullptr);
  }
  if (!best) return false;
  ringTarget_ = best;
  return true;
}

GameObject* UIInputRouter::NearestToward(const std::vector<GameObject*>& order, const GameObject* from, Vec3 here,
                                         std::string_view arrow, const GameObject* list) {
  const bool vertical = arrow == "Up" || arrow == "Down";
  // World y points up, so Up and Right are the positive directions. The sign makes `along`
  // positive for whatever lies ahead of the ring.
  const float sign = arrow == "Up" || arrow == "Right" ? 1.f : -1.f;
  GameObject* best = nullptr;
  float bestScore = 0;
  for (GameObject* obj : order) {
    if (obj == from || (list && ListOf(*obj) != list)) continue;
    const Vec3 at = CentreOf(*obj);
    // Left and Right refuse targets more than 45 degrees off the axis, such as 30 ahead and 40
    // across. Up and Down accept them, so they can reach a row that is not aligned with this one.
    const float along = (vertical ? at.y - here.y : at.x - here.x) * sign;
    const float across = std::abs(vertical ? at.x - here.x : at.y - here.y);
    // Ahead in that direction by more than rounding; a straight neighbour before a slanted one.
    if (along <= 1 || (!vertical && across > along)) continue;
    // Sideways distance counts double: a control 60 straight ahead scores 60 and wins over one 40
    // ahead and 15 across, which scores 70.
    const float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = obj;
      bestScore = score;
    }
  }
  return best;
}

void UIInputRouter::MoveFocus(bool back) {
  const auto order = FocusOrder();
  if (order.empty()) {
    HideRing();
    return;
  }
  auto at = std::find(order.begin(), order.end(), ringTarget_.get());
  size_t next = 0;
  if (at == order.end()) {
    // With no ring on a reachable control, Tab starts at the first one and Shift+Tab at the last.
    next = back ? order.size() - 1 : 0;
  } else {
    const size_t here = static_cast<size_t>(at - order.begin());
    // The size is added before subtracting because the index is unsigned: stepping back from 0
    // among 5 controls gives (0 + 5 - 1) % 5 = 4.
    next = back ? (here + order.size() - 1) % order.size() : (here + 1) % order.size();
  }
  ringTarget_ = order[next];
  // A text field takes the keyboard as the ring reaches it.
  for (auto& c : ringTarget_->components()) {
    auto* r = dynamic_cast<EventReceiver*>(c.get());
    if (r && r->Focusable() && dynamic_cast<KeyboardReceiver*>(c.get())) {
      SetKeyboardFocus(c.get());
      break;
    }
  }
  ShowRing();
}

// Creates the ring on first use and afterwards moves and resizes the same objects. Without a main
// camera or a widget to surround it does nothing.
void UIInputRouter::ShowRing() {
  GameObject* target = ringTarget_.get();
  UICamera* camera = UICamera::Main();
  const Widget* w = target ? RepresentativeWidget(*target) : nullptr;
  if (!camera || !w) return;
  // The ring has to hang below the current main camera, so it is rebuilt when that camera has
  // changed.
  if (ring_ && ring_->parent() != &camera->gameObject()) {
    engine_.Destroy(ring_.get());
    ring_.reset();
  }
  if (!ring_) {
    GameObject* ring = engine_.CreateObject("FocusRing", &camera->gameObject());
    ring->AddComponent<Panel>()->depth = kRingDepth;
    // The order must match `bars` below, which are assigned by child index.
    for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
      auto* bar = engine_.CreateObject(side, ring)->AddComponent<Sprite>();
      bar->SetColor(kTheme.colors.focus);
    }
    ring_ = ring;
  }
  const float scale = camera->scale() > 0 ? camera->scale() : 1;
  const auto c = w->worldCorners();
  const float pad = 2 * kRingPixels;
  // From pixels to the camera's units: a control from x = 100 to 300 at scale 2 gets a pad of 6
  // pixels, so the ring runs from (100 - 6) / 2 = 47 to (300 + 6) / 2 = 153.
  const float x0 = (std::min(c[0].x, c[2].x) - pad) / scale, x1 = (std::max(c[0].x, c[2].x) + pad) / scale;
  const float y0 = (std::min(c[0].y, c[2].y) - pad) / scale, y1 = (std::max(c[0].y, c[2].y) + pad) / scale;
  const float t = kRingPixels / scale;
  // Centres and sizes. Half a thickness is taken off inwards, so the outer edges of the bars lie
  // exactly on x0, x1, y0 and y1.
  const struct {
    float x, y, w, h;
  } bars[] = {{(x0 + x1) / 2, y1 - t / 2, x1 - x0, t},
              {(x0 + x1) / 2, y0 + t / 2, x1 - x0, t},
              {x0 + t / 2, (y0 + y1) / 2, t, y1 - y0},
              {x1 - t / 2, (y0 + y1) / 2, t, y1 - y0}};
  for (size_t i = 0; i < ring_->childCount() && i < 4; ++i) {
    GameObject* bar = ring_->child(i);
    const Vec3 at{bars[i].x, bars[i].y, 0};
    // Written only on a change, because this runs in every frame while the ring is up.
    if (bar->localPosition().x != at.x || bar->localPosition().y != at.y) bar->SetLocalPosition(at);
    // Whole units, and at least 1: a thickness of 3 pixels at scale 8 would round 0.375 down to 0
    // and the bar would vanish.
    const int bw = std::max(1, static_cast<int>(std::lround(bars[i].w))),
              bh = std::max(1, static_cast<int>(std::lround(bars[i].h)));
    if (auto* sprite = bar->GetComponent<Sprite>(); sprite && (sprite->width() != bw || sprite->height() != bh))
      sprite->SetDimensions(bw, bh);
  }
  // Comes after the placing, so a hidden ring does not reappear at its former control.
  if (!ring_->activeSelf()) ring_->SetActive(true);
}

// Forgets the control but keeps the ring's objects for the next ShowRing.
void UIInputRouter::HideRing() {
  ringTarget_.reset();
  if (ring_ && ring_->activeSelf()) ring_->SetActive(false);
}

void UIInputRouter::SetKeyboardFocus(engine::Component* receiver) {
  // A component that cannot receive keys counts as null, so asking for it clears the focus. The
  // casts below rely on this: whatever is in focus_ is a KeyboardReceiver.
  if (receiver && !dynamic_cast<KeyboardReceiver*>(receiver)) receiver = nullptr;
  engine::Component* old = focus_.get();
  if (old == receiver) return;
  focus_ = receiver;
  if (!receiver) engine_.input().RequestTextInput(std::nullopt);
  if (old) dynamic_cast<KeyboardReceiver*>(old)->OnKeyboardFocus(false);
  // The old holder's callback may itself have moved the focus; the new receiver is told only if it
  // still has it.
  if (receiver && focus_.get() == receiver) dynamic_cast<KeyboardReceiver*>(receiver)->OnKeyboardFocus(true);
}

void UIInputRouter::DeliverKeyboard() {
  engine::Component* holder = focus_.get();
  if (!holder) {
    // A holder destroyed meanwhile leaves no one asking for text.
    if (engine_.input().textInputRequest()) engine_.input().RequestTextInput(std::nullopt);
    return;
  }
  // The holder loses the focus before anything is consumed, so this frame's keys stay in the
  // input.
  if (!holder->isActiveAndEnabled() || holder->gameObject().destroyed()) {
    SetKeyboardFocus(nullptr);
    return;
  }
  auto& input = engine_.input();
  // Copied because the input's own lists are consumed before the receiver is called.
  std::vector<engine::KeyEvent> keys = input.keys();
  std::vector<engine::TextEvent> texts = input.textEvents();
  input.ConsumeKeyboard();
  size_t k = 0, t = 0;
  // Stops as soon as a key moves the focus. The rest of the frame's input is already consumed and
  // does not go to the new holder.
  while ((k < keys.size() || t < texts.size()) && focus_.get() == holder) {
    auto* receiver = dynamic_cast<KeyboardReceiver*>(holder);
    // Merges the two lists by their order numbers: keys 1 and 4 with a text 2 arrive as 1, 2, 4.
    if (t >= texts.size() || (k < keys.size() && keys[k].order < texts[t].order)) receiver->OnKey(keys[k++]);
    else receiver->OnText(texts[t++]);
  }
}

void UIInputRouter::HandleDown(const PointerEvent& e, Vec3 world) {
  if (pressedPointer_ >= 0) return;  // one press at a time
  // Pointer 0 is the mouse. Its press ends the controller scheme but not the touch scheme, which
  // lasts until the mouse moves with nothing held.
  if (e.pointerId > 0) {
    SetControlScheme(ControlScheme::Touch);
  } else if (scheme_ == ControlScheme::Controller) {
    SetControlScheme(ControlScheme::Mouse);
  }
  lastWorld_ = world;
  lastScreen_ = e.position;
  havePointer_ = true;
  GameObject* hit = Raycast(world);
  if (scheme_ == ControlScheme::Mouse) SetHovered(hit);
  // A press on the focus holder's own object keeps the keyboard there; one elsewhere, even on
  // empty space, takes it away.
  if (focus_ && hit != &focus_->gameObject()) SetKeyboardFocus(nullptr);
  // A pointer user needs no ring.
  HideRing();
  // The press is recorded before OnPress goes out, so a receiver asking whether it is highlighted
  // under touch gets yes. With nothing hit the press is still followed and keeps other pointers
  // out until it ends.
  pressedPointer_ = e.pointerId;
  pressed_ = hit;
  dragStarted_ = false;
  clickAllowed_ = true;
  totalDelta_ = {};
  NotifyReceivers(hit, [](EventReceiver& r) { r.OnPress(true); });
  SetSelectedObject(hit);
}

void UIInputRouter::HandleMove(const PointerEvent& e, Vec3 world) {
  if (pressedPointer_ >= 0 && e.pointerId != pressedPointer_) return;
  const Vec2 delta = (world - lastWorld_).xy();
  lastWorld_ = world;
  lastScreen_ = e.position;
  havePointer_ = true;
  if (pressedPointer_ < 0) {
    // Moving with nothing held: only a mouse does that.
    if (e.pointerId == 0) {
      SetControlScheme(ControlScheme::Mouse);
      SetHovered(Raycast(world));
    }
    return;
  }
  // Adds up signed steps, so this is the distance from the press point and not the length of the
  // path: 10 out and 10 back makes 0.
  totalDelta_ = totalDelta_ + delta;
  const float moved = totalDelta_.Length();
  // Stays off for the rest of the press, even if the pointer comes back.
  if (moved > clickThreshold()) clickAllowed_ = false;
  GameObject* target = pressed_.get();
  if (!dragStarted_) {
    if (moved <= dragThreshold()) return;
    dragStarted_ = true;
    NotifyReceivers(target, [](EventReceiver& r) { r.OnDragStart(); });
    const Vec2 first = totalDelta_;
    // Read from pressed_ again, as OnDragStart may have destroyed the object.
    NotifyReceivers(pressed_.get(), [first](EventReceiver& r) { r.OnDrag(first); });
    return;
  }
  if (delta.x != 0 || delta.y != 0) NotifyReceivers(target, [delta](EventReceiver& r) { r.OnDrag(delta); });
}

void UIInputRouter::HandleUp(const PointerEvent& e, Vec3 world) {
  if (pressedPointer_ < 0 || e.pointerId != pressedPointer_) return;
  lastWorld_ = world;
  lastScreen_ = e.position;
  GameObject* hit = Raycast(world);
  // The press is copied to locals and the members are cleared before the calls below, so receivers
  // already see it as ended.
  engine::Ref<GameObject> pressed = pressed_;
  const bool dragged = dragStarted_;
  const bool click = clickAllowed_ && pressed && hit == pressed.get();
  pressedPointer_ = -1;
  dragStarted_ = false;
  pressed_.reset();
  // Receivers can rely on the order: OnDragEnd, OnPress(false), OnClick, OnDoubleClick. The
  // reference is looked at again between them because a callback may destroy the object.
  if (dragged) NotifyReceivers(pressed.get(), [](EventReceiver& r) { r.OnDragEnd(); });
  NotifyReceivers(pressed.get(), [](EventReceiver& r) { r.OnPress(false); });
  if (click && pressed) {
    const double now = engine_.time().unscaledTime;
    // With an interval of 0.3, clicks at 1.0, 1.2 and 1.4 make one double click at 1.2; the stored
    // -1 then keeps the third from pairing with the second.
    const bool twice =
        lastClicked_.get() == pressed.get() && lastClickTime_ >= 0 && now - lastClickTime_ < doubleClickInterval;
    lastClicked_ = pressed.get();
    // A double click ends the pair: a third quick click starts a new one.
    lastClickTime_ = twice ? -1 : now;
    NotifyReceivers(pressed.get(), [](EventReceiver& r) { r.OnClick(); });
    if (twice) NotifyReceivers(pressed.get(), [](EventReceiver& r) { r.OnDoubleClick(); });
  }
  // Looked up again, since the callbacks may have opened, moved or removed what lies under the
  // mouse.
  if (scheme_ == ControlScheme::Mouse) SetHovered(Raycast(world));
}

void UIInputRouter::HandleWheel(const PointerEvent& e, Vec3 world) {
  SetControlScheme(ControlScheme::Mouse);
  lastWorld_ = world;
  lastScreen_ = e.position;
  havePointer_ = true;
  // A purely sideways turn still switches the scheme and updates the pointer position, but no
  // OnScroll is sent.
  if (e.wheel.y == 0) return;
  const float amount = e.wheel.y;
  NotifyReceivers(Raycast(world), [amount](EventReceiver& r) { r.OnScroll(amount); });
}

}  // namespace lectio::ui
