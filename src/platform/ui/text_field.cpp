#include "platform/ui/text_field.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/clipboard.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/markup.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/text/font_library.hpp"
#include "platform/ui/toast.hpp"
#include "platform/ui/ui_build.hpp"
#include "platform/ui/ui_math.hpp"
#include "platform/ui/widget.hpp"

namespace lectio::ui {
namespace {

// Code points that belong to the character before them: combining marks, variation selectors,
// joiners, Hangul vowel and final jamo, skin-tone modifiers.
bool Joins(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05BD) ||
         (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x1160 && c <= 0x11FF) ||
         (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) || c == 0x200C || c == 0x200D ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0x302A && c <= 0x302F) || c == 0x3099 || c == 0x309A ||
         (c >= 0xD7B0 && c <= 0xD7FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
         (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Start of the character that ends at `at`, and end of the one that starts there.
size_t CharBefore(const std::u32string& s, size_t at) {
  if (at == 0) return 0;
  size_t i = at - 1;
  while (i > 0 && Joins(s[i])) --i;
  return i;
}

size_t CharAfter(const std::u32string& s, size_t at) {
  if (at >= s.size()) return s.size();
  size_t i = at + 1;
  while (i < s.size() && Joins(s[i])) ++i;
  return i;
}

// One line of text: line breaks ("\r\n" counts once) and other control characters become spaces.
std::u32string OneLine(std::u32string_view in) {
  std::u32string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const char32_t c = in[i];
    if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
    const bool control = c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029;
    out.push_back(control ? U' ' : c);
  }
  return out;
}

// Several lines: "\r\n" and "\r" become one line break, other control characters spaces.
std::u32string KeepLines(std::u32string_view in) {
  std::u32string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t c = in[i];
    if (c == '\r') {
      if (i + 1 < in.size() && in[i + 1] == '\n') continue;
      c = '\n';
    }
    if (c == 0x2028 || c == 0x2029 || c == 0x85) c = '\n';
    const bool control = c != '\n' && (c < 0x20 || c == 0x7F);
    out.push_back(control ? U' ' : c);
  }
  return out;
}

// Letters, digits and marks make words; spaces and punctuation stand between them.
bool InWord(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  if ((c >= 0x00A0 && c <= 0x00BF) || c == 0x00D7 || c == 0x00F7) return false;
  if ((c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F)) return false;
  if ((c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
      (c >= 0xFF5B && c <= 0xFF65))
    return false;
  return true;
}

// The start of the word before `at` (spaces and punctuation before the caret are passed first),
// and the end of the word after it.
size_t WordStartBefore(const std::u32string& s, size_t at) {
  size_t i = std::min(at, s.size());
  while (i > 0 && !InWord(s[i - 1])) --i;
  while (i > 0 && InWord(s[i - 1])) --i;
  return i;
}

size_t WordEndAfter(const std::u32string& s, size_t at) {
  size_t i = std::min(at, s.size());
  while (i < s.size() && !InWord(s[i])) ++i;
  while (i < s.size() && InWord(s[i])) ++i;
  return i;
}

// Two clicks this close in time and place make a double click.
constexpr double kDoubleClickSeconds = 0.5;

}  // namespace

std::string TextField::text() const { return EncodeUtf8(value_); }

std::u32string TextField::Clean(std::u32string_view text) const { return multiLine ? KeepLines(text) : OneLine(text); }

void TextField::SetText(const std::string& utf8) {
  value_ = Clean(DecodeUtf8(utf8));
  if (value_.size() > kMaxChars) value_.resize(kMaxChars);
  caret_ = anchor_ = value_.size();
  promptShown_ = false;
  Refresh();
}

std::string TextField::selectedText() const {
  if (promptShown_) return {};
  return EncodeUtf8(std::u32string_view(value_).substr(selectionStart(), selectionEnd() - selectionStart()));
}

void TextField::SelectAll() {
  if (promptShown_) return;
  anchor_ = 0;
  caret_ = value_.size();
  Refresh();
}

void TextField::MoveCaret(size_t to, bool extend) {
  caret_ = std::min(to, value_.size());
  if (!extend) anchor_ = caret_;
  Refresh();
}

void TextField::Erase(size_t from, size_t to) {
  to = std::min(to, value_.size());
  if (from >= to) return;
  value_.erase(from, to - from);
  caret_ = anchor_ = from;
  Changed();
}

bool TextField::EraseSelection() {
  if (anchor_ == caret_) return false;
  const size_t from = selectionStart(), to = selectionEnd();
  value_.erase(from, to - from);
  caret_ = anchor_ = from;
  return true;
}

void TextField::ShowPrompt(const std::string& utf8) {
  prompt_ = OneLine(DecodeUtf8(utf8));
  if (focused_) {
    Refresh();
    return;
  }
  value_ = prompt_;
  caret_ = anchor_ = value_.size();
  promptShown_ = true;
  Refresh();
}

std::string TextField::composition() const { return EncodeUtf8(composition_); }

void TextField::Focus() {
  if (UIInputRouter* router = UIInputRouter::Current()) router->SetKeyboardFocus(this);
}

void TextField::Blur() {
  UIInputRouter* router = UIInputRouter::Current();
  if (router && router->keyboardFocus() == this) router->SetKeyboardFocus(nullptr);
}

void TextField::Start() { Refresh(); }

void TextField::FitToBox() {
  const auto* box = gameObject().GetComponent<Widget>();
  auto* panel = gameObject().GetComponent<Panel>();
  if (box && panel) {
    const engine::Vec3 c = box->localCenter();
    panel->SetBaseClipRegion({c.x, c.y, static_cast<float>(box->width()), static_cast<float>(box->height())});
  }
  Refresh();
}

void TextField::OnDisable() { Blur(); }

void TextField::LateUpdate() {
  if (focused_) RequestTextArea();
}

// A tap focuses the field and puts the caret at the character boundary nearest to it; a second
// tap there soon after selects the word.
void TextField::OnClick() {
  Focus();
  UIInputRouter* router = UIInputRouter::Current();
  if (!router || !label || !focused_ || !composition_.empty() || value_.empty()) return;
  const engine::Vec3 local = label->gameObject().InverseTransformPoint(router->lastWorldPosition());
  const float x = local.x;
  size_t best = 0;
  if (multiLine) {
    best = NearestChar({local.x, local.y});
  } else {
    float pen = 0, bestDistance = std::abs(x);
    for (size_t i = 0; i < value_.size();) {
      const size_t next = CharAfter(value_, i);
      pen += Advance(std::u32string_view(value_).substr(i, next - i));
      if (std::abs(x - pen) < bestDistance) bestDistance = std::abs(x - pen), best = next;
      i = next;
    }
  }
  const double now = engine().time().unscaledTime;
  const bool twice = lastClickAt_ >= 0 && now - lastClickAt_ < kDoubleClickSeconds && best == lastClickCaret_;
  lastClickAt_ = twice ? -1 : now;
  lastClickCaret_ = best;
  if (twice) {
    size_t from = best, to = best;
    while (from > 0 && InWord(value_[from - 1])) --from;
    while (to < value_.size() && InWord(value_[to])) ++to;
    anchor_ = from;
    caret_ = to;
    Refresh();
    return;
  }
  caret_ = anchor_ = best;
  Refresh();
}

void TextField::OnKeyboardFocus(bool focused) {
  focused_ = focused;
  composition_.clear();
  if (focused && promptShown_) {
    value_.clear();
    caret_ = anchor_ = 0;
    promptShown_ = false;
  }
  Refresh();
  if (focused) RequestTextArea();
}

void TextField::OnKey(const engine::KeyEvent& key) {
  const std::string& k = key.name;
  if (k == "Escape") {
    Blur();
    return;
  }
  // The input method edits its own composition.
  if (!composition_.empty()) return;
  if (onKey && onKey(key)) return;
  if ((k == "Return" || k == "Keypad Enter") && multiLine && !key.ctrl) {
    Insert(U"\n");
  } else if ((k == "Up" || k == "Down") && multiLine) {
    MoveLine(k == "Up" ? -1 : 1, key.shift);
  } else if (k == "Return" || k == "Keypad Enter") {
    if (onSubmit) onSubmit();
  } else if (k == "Backspace" || k == "Delete") {
    if (EraseSelection()) {
      Changed();
    } else if (k == "Backspace") {
      Erase(key.ctrl ? WordStartBefore(value_, caret_) : CharBefore(value_, caret_), caret_);
    } else {
      Erase(caret_, key.ctrl ? WordEndAfter(value_, caret_) : CharAfter(value_, caret_));
    }
  } else if (k == "Left" || k == "Right") {
    const bool left = k == "Left";
    if (anchor_ != caret_ && !key.shift && !key.ctrl) {
      // Without Shift an arrow first drops the selection at its end on that side.
      MoveCaret(left ? selectionStart() : selectionEnd(), false);
    } else if (key.ctrl) {
      MoveCaret(left ? WordStartBefore(value_, caret_) : WordEndAfter(value_, caret_), key.shift);
    } else {
      MoveCaret(left ? CharBefore(value_, caret_) : CharAfter(value_, caret_), key.shift);
    }
  } else if ((k == "Home" || k == "End") && multiLine && !key.ctrl) {
    // The start or end of the caret's line.
    size_t from = caret_, to = caret_;
    while (from > 0 && value_[from - 1] != '\n') --from;
    while (to < value_.size() && value_[to] != '\n') ++to;
    MoveCaret(k == "Home" ? from : to, key.shift);
  } else if (k == "Home" || k == "End") {
    MoveCaret(k == "Home" ? 0 : value_.size(), key.shift);
  } else if (key.ctrl && k == "A") {
    SelectAll();
  } else if (key.ctrl && (k == "C" || k == "X" || k == "Insert")) {
    if (anchor_ == caret_) return;
    Clipboard::SetText(selectedText());
    if (k == "X" && EraseSelection()) Changed();
  } else if ((key.ctrl && k == "V") || (key.shift && k == "Insert")) {
    Paste();
  }
}

void TextField::OnText(const engine::TextEvent& text) {
  if (text.type == engine::TextEvent::Type::Compose) {
    // A composition begun over a selection replaces it, as typing does.
    if (composition_.empty() && !text.text.empty() && EraseSelection()) Changed();
    composition_ = OneLine(DecodeUtf8(text.text));  // a composition is one line in every mode
    // A composition is text to come: it gets no more room than a commit would.
    if (composition_.size() > Room()) composition_.resize(Room());
    compositionCaret_ = std::clamp(text.cursor, 0, static_cast<int>(composition_.size()));
    // An input method that reports no caret keeps it at the end of its composition.
    if (text.cursor <= 0) compositionCaret_ = static_cast<int>(composition_.size());
    Refresh();
    return;
  }
  composition_.clear();
  Insert(DecodeUtf8(text.text));
}

// The system clipboard hands over nothing for a text it cannot transfer (an X clipboard of a
// few megabytes comes in pieces SDL does not take), so an empty paste is said, not swallowed;
// a text longer than a field holds is pasted as far as it fits, and that is said too.
void TextField::Paste() {
  std::u32string text = DecodeUtf8(Clipboard::GetText());
  if (text.empty()) {
    Toast::Show(engine(), "Nothing to paste: the clipboard is empty, or its text is too large to hand over", {});
    return;
  }
  const size_t room = Room();
  if (text.size() > room) {
    text.resize(room);
    Toast::Show(engine(), "Only the first " + std::to_string(room) + " characters of the clipboard were pasted", {});
  }
  Insert(text);
}

// What comes in replaces the selection, so the selection's room counts.
size_t TextField::Room() const {
  const size_t kept = value_.size() - (selectionEnd() - selectionStart());
  return kept < kMaxChars ? kMaxChars - kept : 0;
}

// Every way in (typed, an input method's commit, a paste) stops at the field's limit.
void TextField::Insert(std::u32string_view text) {
  std::u32string clean = Clean(text);
  if (clean.size() > Room()) clean.resize(Room());
  if (clean.empty()) {
    Refresh();
    return;
  }
  EraseSelection();
  value_.insert(caret_, clean);
  caret_ += clean.size();
  anchor_ = caret_;
  Changed();
}

void TextField::Changed() {
  promptShown_ = false;
  Refresh();
  if (onChange) onChange();
}

float TextField::Advance(std::u32string_view text, int size) const {
  if (!label || text.empty()) return 0;
  if (size <= 0) size = label->fontSize();
  text::FontLibrary& fonts = text::FontLibrary::Get();
  float w = 0;
  for (char32_t cp : text) {
    const int a = fonts.Advance(fonts.FaceFor(cp, false, label->language().c_str()), size, cp);
    if (a > 0) w += static_cast<float>(a + label->spacingX());
  }
  return w;
}

void TextField::Refresh() {
  if (!label) return;
  MarkupText shown;
  // An empty field shows the prompt, focused too (in the prompt colour, the caret at its start),
  // so a field focused as its screen opens still says what to type.
  const bool prompt = promptShown_ || (value_.empty() && composition_.empty());
  if (prompt) {
    shown.text = prompt_;
    shown.styles.push_back({promptColor});
    shown.style.assign(shown.text.size(), 0);
  } else {
    shown.text = value_.substr(0, caret_) + composition_ + value_.substr(caret_);
    shown.styles.push_back({textColor});
    TextStyle composing{textColor};
    composing.underline = true;
    shown.styles.push_back(composing);
    shown.style.assign(shown.text.size(), 0);
    std::fill_n(shown.style.begin() + static_cast<long>(caret_), composition_.size(), 1);
  }
  for (auto& st : shown.styles) st.color.a = 1;

  const auto* box = gameObject().GetComponent<Widget>();
  const float width = box ? static_cast<float>(box->width()) : 0;
  const float left = box ? box->localCorners()[0].x : 0;
  const float centreY = box ? box->localCenter().y : 0;
  const float room = std::max(0.0f, width - 2 * padding);
  // A prompt longer than the field shrinks to fit it (to half the size at most); typed text
  // keeps the size and scrolls.
  if (fontSize_ == 0) fontSize_ = label->fontSize();
  int size = fontSize_;
  if (const float w = prompt ? Advance(prompt_, fontSize_) : 0; w > room && room > 0)
    size = std::max(fontSize_ / 2, static_cast<int>(static_cast<float>(fontSize_) * room / w));
  label->SetFontSize(size);
  label->SetStyledText(std::move(shown));
  if (multiLine) {
    RefreshLines(left, box ? box->localCorners()[1].y : 0, room, box ? static_cast<float>(box->height()) : 0);
    return;
  }

  const float before = prompt ? 0
                              : Advance(std::u32string_view(value_).substr(0, caret_)) +
                                    Advance(std::u32string_view(composition_).substr(0, compositionCaret_));
  const float total = prompt ? 0 : Advance(value_) + Advance(composition_);
  if (before - scroll_ > room) scroll_ = before - room;
  if (before < scroll_) scroll_ = before;
  scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, total - room));
  caretX_ = padding + before - scroll_;
  label->gameObject().SetLocalPosition({left + padding - scroll_, centreY, 0});
  if (caret) {
    caret->gameObject().SetLocalPosition({left + caretX_, centreY, 0});
    caret->gameObject().SetActive(focused_);
  }
  if (selection) {
    const bool show = focused_ && !prompt && composition_.empty() && anchor_ != caret_;
    selection->gameObject().SetActive(show);
    if (show) {
      const std::u32string_view v(value_);
      const float from = padding + Advance(v.substr(0, selectionStart())) - scroll_;
      const float to = padding + Advance(v.substr(0, selectionEnd())) - scroll_;
      selection->SetDimensions(std::max(1, static_cast<int>(std::lround(to - from))),
                               static_cast<int>(std::lround(static_cast<float>(size) * 1.25f)));
      selection->gameObject().SetLocalPosition({left + from, centreY, 0});
    }
  }
}

// The label wraps at the field's width from its top left; the caret and the selection are placed
// from its lines, and the text moves up to keep the caret's line in the box.
void TextField::RefreshLines(float left, float top, float room, float height) {
  if (label->overflowMethod() != Label::Overflow::ResizeHeight) label->SetOverflow(Label::Overflow::ResizeHeight);
  if (label->pivot() != Pivot::TopLeft) label->SetPivot(Pivot::TopLeft);
  if (label->width() != static_cast<int>(room)) label->SetDimensions(static_cast<int>(room), label->height());
  const auto& layout = label->layout();
  const bool prompt = promptShown_ || (value_.empty() && composition_.empty());
  const size_t at = prompt ? 0 : caret_ + static_cast<size_t>(compositionCaret_);
  const std::u32string& shown = label->parsed().text;
  const float lineHeight = layout.lineHeight + static_cast<float>(label->spacingY());
  // Where a character index stands: its line's top and its x.
  auto place = [&](size_t index, float* x, float* y) {
    *x = 0;
    *y = 0;
    for (const auto& line : layout.lines) {
      if (index < line.firstChar) break;
      *y = line.top;
      const size_t from = line.firstChar, to = std::min<size_t>(index, line.firstChar + line.charCount);
      *x = Advance(std::u32string_view(shown).substr(from, to - from));
    }
  };
  float cx = 0, cy = 0;
  place(at, &cx, &cy);
  const float view = std::max(0.0f, height - 2 * padding);
  if (cy + lineHeight - scrollY_ > view) scrollY_ = cy + lineHeight - view;
  if (cy < scrollY_) scrollY_ = cy;
  scrollY_ = std::clamp(scrollY_, 0.0f, std::max(0.0f, layout.height - view));
  const float textTop = top - padding + scrollY_;
  label->gameObject().SetLocalPosition({left + padding, textTop, 0});
  caretX_ = padding + cx;
  caretY_ = padding + cy - scrollY_ + lineHeight * 0.5f;
  if (caret) {
    caret->gameObject().SetLocalPosition({left + caretX_, top - caretY_, 0});
    caret->gameObject().SetActive(focused_);
  }
  if (selection) selection->gameObject().SetActive(false);
  size_t used = 0;
  const bool show = focused_ && !prompt && composition_.empty() && anchor_ != caret_;
  if (show && selection) {
    for (const auto& line : layout.lines) {
      const size_t from = std::max<size_t>(line.firstChar, selectionStart());
      const size_t to = std::min<size_t>(line.firstChar + line.charCount, selectionEnd());
      // A selected line break shows as a sliver at the line's end.
      const bool brk =
          selectionEnd() > line.firstChar + line.charCount && selectionStart() <= line.firstChar + line.charCount;
      if (from > to || (from == to && !brk)) continue;
      const std::u32string_view v(shown);
      const float x0 = Advance(v.substr(line.firstChar, from - line.firstChar));
      const float x1 = Advance(v.substr(line.firstChar, to - line.firstChar)) +
                       (brk ? static_cast<float>(label->fontSize()) * 0.3f : 0);
      if (used == lineSelections_.size()) {
        auto* piece =
            build::Rect(engine(), "Selection", &gameObject(), {}, 1, 1, selection->color(), 0, selection->depth());
        piece->SetPivot(Pivot::TopLeft);
        lineSelections_.emplace_back(piece);
      }
      Widget* piece = lineSelections_[used++].get();
      piece->SetDimensions(std::max(1, static_cast<int>(std::lround(x1 - x0))),
                           static_cast<int>(std::lround(lineHeight)));
      piece->gameObject().SetLocalPosition({left + padding + x0, textTop - line.top, 0});
      piece->gameObject().SetActive(true);
    }
  }
  for (size_t i = used; i < lineSelections_.size(); ++i)
    if (lineSelections_[i]) lineSelections_[i]->gameObject().SetActive(false);
}

size_t TextField::NearestChar(engine::Vec2 at) const {
  const auto& layout = label->layout();
  if (layout.lines.empty()) return 0;
  // The label's origin is its top left; lines run downwards.
  const float down = -at.y;
  const auto* line = &layout.lines.front();
  for (const auto& l : layout.lines)
    if (down >= l.top) line = &l;
  const std::u32string_view v(value_);
  size_t best = line->firstChar;
  float pen = 0, bestDistance = std::abs(at.x);
  const size_t end = std::min<size_t>(line->firstChar + line->charCount, value_.size());
  for (size_t i = line->firstChar; i < end;) {
    const size_t next = CharAfter(value_, i);
    pen += Advance(v.substr(i, next - i));
    if (std::abs(at.x - pen) < bestDistance) bestDistance = std::abs(at.x - pen), best = next;
    i = next;
  }
  return best;
}

void TextField::MoveLine(int by, bool extend) {
  if (!label || promptShown_) return;
  const auto& layout = label->layout();
  const float lineHeight = layout.lineHeight + static_cast<float>(label->spacingY());
  // The caret's point in the label, one line up or down.
  const float x = caretX_ - padding;
  const float y = -(caretY_ - padding + scrollY_ - lineHeight * 0.5f) - static_cast<float>(by) * lineHeight - 1;
  if (by < 0 && caretY_ - padding + scrollY_ - lineHeight * 0.5f < 1) {
    MoveCaret(0, extend);
    return;
  }
  if (by > 0 && !layout.lines.empty() && -y > layout.lines.back().top + lineHeight) {
    MoveCaret(value_.size(), extend);
    return;
  }
  MoveCaret(NearestChar({x, y}), extend);
}

// Where the input method puts its candidate window: the field from the caret on, in window pixels.
void TextField::RequestTextArea() {
  const auto* box = gameObject().GetComponent<Widget>();
  if (!box) return;
  const auto& d = engine().device();
  const auto corners = box->worldCorners();
  const engine::Vec2 topLeft = WorldToScreen(corners[1], d.screenWidth, d.screenHeight);
  const engine::Vec2 bottomRight = WorldToScreen(corners[3], d.screenWidth, d.screenHeight);
  const float scale = gameObject().worldScale().x;
  const float x = topLeft.x + caretX_ * scale;
  engine().input().RequestTextInput(
      engine::Rect{x, topLeft.y, std::max(1.0f, bottomRight.x - x), std::max(1.0f, bottomRight.y - topLeft.y)});
}

}  // namespace lectio::ui
