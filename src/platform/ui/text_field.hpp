#pragma once
// A one-line text input. It sits on an object with a widget (the field's box, also the tap
// target through a BoxCollider) and a clipping panel of the same size (FitToBox keeps it so); `label` (a child with a
// left pivot that resizes freely) draws the text, `caret` (a thin widget) the caret.
//
// A tap focuses the field and puts the caret where it landed: the field takes the keyboard (UIInputRouter::SetKeyboardFocus) and the
// platform is asked for typed text, with the input method's candidate window at the field.
// Typed text arrives as UTF-8; an input method's composition shows underlined at the caret
// until it is committed. Backspace and Delete remove a whole character (a base letter with the
// marks that combine with it), Left, Right, Home and End move the caret (Ctrl+Left/Right by a
// word), with Shift they select; Ctrl+A selects everything and a double click a word; typing,
// pasting or Backspace/Delete replace the selection; Ctrl+Backspace and Ctrl+Delete take a word;
// Ctrl+C and Ctrl+X copy and cut the selection; Ctrl+V (or Shift+Insert) pastes the clipboard with
// line breaks turned into spaces (an empty or cut paste is said in a toast), Enter runs onSubmit
// and Escape leaves the field. While the input method composes, the editing keys are its own.
//
// Multi-line (`multiLine`): the text keeps its line breaks (typed with Enter, pasted, set) and
// wraps at the field's width from its top; Up and Down move the caret a line, the box scrolls to
// keep it in sight, and Ctrl+Enter runs onSubmit.
//
// The prompt: ShowPrompt puts a text in the field that shows in the prompt colour and stands as
// the field's text until the field takes focus, which clears it; an empty field shows the prompt
// again (focused or not) without taking it for its text. A prompt longer than the field is
// drawn smaller to fit.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/ui/event_receiver.hpp"

namespace lectio::ui {

class Label;
class Widget;

class TextField : public engine::Component, public EventReceiver, public KeyboardReceiver {
 public:
  // Most characters a field holds; longer text (typed, composed, pasted or set) is cut there.
  static constexpr size_t kMaxChars = 100'000;

  engine::Ref<Label> label;
  engine::Ref<Widget> caret;
  engine::Ref<Widget> selection;  // drawn behind the selected characters
  engine::Color textColor{0, 0, 0, 1};
  engine::Color promptColor{0.5f, 0.5f, 0.5f, 1};
  // Room kept free at the left and right ends (and above and below a multi-line text), in
  // local units.
  float padding = 12;
  // Set before the field starts.
  bool multiLine = false;
  std::function<void()> onSubmit;  // Enter
  std::function<void()> onChange;  // the text changed by typing, pasting or deleting
  // Sees each key first (not while the input method composes); true when it took the key.
  std::function<bool(const engine::KeyEvent&)> onKey;

  // The field's text (the prompt while it stands for the text), UTF-8.
  std::string text() const;
  void SetText(const std::string& utf8);
  void ShowPrompt(const std::string& utf8);
  bool promptShown() const { return promptShown_; }
  // The input method's composition, not yet part of the text.
  std::string composition() const;
  // Caret position in characters of the text.
  size_t caretIndex() const { return caret_; }
  // The selected characters [start, end) of the text; empty when start == end.
  size_t selectionStart() const { return std::min(anchor_, caret_); }
  size_t selectionEnd() const { return std::max(anchor_, caret_); }
  std::string selectedText() const;
  // Selects the whole text (not the prompt), so what is typed next replaces it.
  void SelectAll();

  bool focused() const { return focused_; }
  // Follows a new size of the box (the clipping panel on the object and the text's place).
  void FitToBox();
  // Takes or leaves the keyboard.
  void Focus();
  void Blur();

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnClick() override;
  bool Focusable() const override { return true; }
  void OnKey(const engine::KeyEvent& key) override;
  void OnText(const engine::TextEvent& text) override;
  void OnKeyboardFocus(bool focused) override;

 private:
  void Insert(std::u32string_view text);
  // Moves the caret; with `extend` the selection grows or shrinks with it, else it is dropped.
  void MoveCaret(size_t to, bool extend);
  // Removes the selected characters; false when none were selected.
  bool EraseSelection();
  void Erase(size_t from, size_t to);
  void Paste();
  // Characters the field still takes (the selection, which they replace, counts as room).
  size_t Room() const;
  void Changed();
  void Refresh();
  // Width of `text` at `size` (0: the label's font size).
  float Advance(std::u32string_view text, int size = 0) const;
  void RequestTextArea();
  // The text as it comes in, cleaned for the field's mode.
  std::u32string Clean(std::u32string_view text) const;
  // Multi-line: the caret's line and place; the character nearest a point of the label.
  void RefreshLines(float left, float top, float room, float height);
  size_t NearestChar(engine::Vec2 at) const;
  // Up (-1) or Down (+1) a line, keeping the caret's place across.
  void MoveLine(int by, bool extend);

  std::u32string value_, prompt_, composition_;
  size_t caret_ = 0;
  size_t anchor_ = 0;  // the other end of the selection
  double lastClickAt_ = -1;
  size_t lastClickCaret_ = 0;
  int compositionCaret_ = 0;
  bool promptShown_ = false;
  bool focused_ = false;
  int fontSize_ = 0;                                 // the label's own size; a long prompt is drawn smaller
  float scroll_ = 0;                                 // how far the text is moved left to keep the caret in view
  float caretX_ = 0;                                 // caret, from the left edge of the box
  float scrollY_ = 0;                                // multi-line: how far the text is moved up
  float caretY_ = 0;                                 // multi-line: the caret's centre, from the box's top, downwards
  std::vector<engine::Ref<Widget>> lineSelections_;  // multi-line: the selection, a piece a line
};

}  // namespace lectio::ui
