#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/clipboard.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/toast.hpp"
#include "platform/ui/ui_build.hpp"
#include "ui_scene.hpp"

namespace lectio::ui::testing {
namespace {

// Counts the keys that reach the components after the input router.
class KeyCounter : public engine::Component {
 public:
  int keys = 0, texts = 0;
  void Update() override {
    keys += static_cast<int>(engine().input().keys().size());
    texts += static_cast<int>(engine().input().textEvents().size());
  }
};

struct FieldScene : UIScene {
  TextField* field = nullptr;
  KeyCounter* counter = nullptr;
  int submits = 0;

  FieldScene() {
    field = build::MakeTextField(engine, "Field", root, {0, 200, 0}, 400, 80, 32, 1, {1, 1, 1, 1}, {0, 0, 0, 1},
                                 {0.5f, 0.5f, 0.5f, 1});
    field->ShowPrompt("Type here");
    field->onSubmit = [this] { ++submits; };
    counter = engine.CreateObject("Counter")->AddComponent<KeyCounter>();
    Frame();
  }
  void Tap(Vec2 at) {
    Down(at);
    Frame();
    Up(at);
    Frame();
  }
  void Key(const char* name, bool ctrl = false, bool shift = false) {
    engine.input().QueueKeyDown(name, ctrl, shift);
    Frame();
  }
  void Type(const char* text) {
    engine.input().QueueText(text);
    Frame();
  }
  void Compose(const char* text) {
    engine.input().QueueComposition(text);
    Frame();
  }
};

TEST(TextField, TapFocusesClearsThePromptAndTakesTheKeyboard) {
  FieldScene s;
  EXPECT_EQ(s.field->text(), "Type here");
  EXPECT_TRUE(s.field->promptShown());
  EXPECT_FALSE(s.engine.input().textInputRequest());

  s.Tap({0, 200});
  EXPECT_TRUE(s.field->focused());
  EXPECT_EQ(s.field->text(), "");
  // The input method's window goes to the field: 400x80 centred 200 above the middle.
  const auto& area = s.engine.input().textInputRequest();
  ASSERT_TRUE(area);
  EXPECT_NEAR(area->y, 640 - 240, 1);
  EXPECT_NEAR(area->height, 80, 1);
  EXPECT_GE(area->x, 360 - 200);
  EXPECT_LE(area->x + area->width, 360 + 200 + 1);

  s.Type("love");
  s.Key("M");  // the key that comes with a typed letter reaches no one else
  s.Key("Return");
  EXPECT_EQ(s.field->text(), "love");
  EXPECT_EQ(s.submits, 1);
  EXPECT_EQ(s.counter->keys + s.counter->texts, 0);

  s.Key("Escape");
  EXPECT_FALSE(s.field->focused());
  EXPECT_FALSE(s.engine.input().textInputRequest());
  EXPECT_EQ(s.counter->keys, 0);  // Escape left the field and went no further
  s.Key("Escape");
  EXPECT_EQ(s.counter->keys, 1);
}

TEST(TextField, EditingKeysWorkOnWholeCharacters) {
  const struct {
    const char* typed;
    std::vector<const char*> keys;
    const char* text;
    size_t caret;
  } cases[] = {
      {"사랑", {"Backspace"}, "사", 1},
      {"cafe\xCC\x81", {"Backspace"}, "caf", 3},  // e and its combining acute go together
      {"abc", {"Home", "Delete"}, "bc", 0},
      {"abc", {"Left", "Left", "Backspace"}, "bc", 0},
      {"ab\xF0\x9F\x98\x80", {"Left", "Right", "Backspace"}, "ab", 2},  // a four-byte character
      {"abc", {"Home", "Right", "End", "Backspace"}, "ab", 2},
      {"", {"Backspace", "Delete", "Left"}, "", 0},
  };
  for (const auto& c : cases) {
    FieldScene s;
    s.field->Focus();
    if (*c.typed) s.Type(c.typed);
    for (const char* k : c.keys) s.Key(k);
    EXPECT_EQ(s.field->text(), c.text) << c.typed;
    EXPECT_EQ(s.field->caretIndex(), c.caret) << c.typed;
  }
}

// Keys as "Ctrl+Shift+Left": the modifiers, then the key's name.
void PressAll(FieldScene& s, const std::vector<const char*>& keys) {
  for (std::string_view k : keys) {
    bool ctrl = false, shift = false;
    for (;;) {
      if (k.starts_with("Ctrl+")) ctrl = true, k.remove_prefix(5);
      else if (k.starts_with("Shift+")) shift = true, k.remove_prefix(6);
      else break;
    }
    s.Key(std::string(k).c_str(), ctrl, shift);
  }
}

TEST(TextField, SelectionKeysSelectAndWhatIsTypedReplacesTheSelection) {
  const struct {
    const char* typed;
    std::vector<const char*> keys;
    const char* then;  // typed after the keys
    const char* text;
    const char* selected;
  } cases[] = {
      {"love one another", {"Ctrl+A"}, "", "love one another", "love one another"},
      {"love one another", {"Ctrl+A"}, "x", "x", ""},
      {"love one another", {"Shift+Left", "Shift+Left"}, "", "love one another", "er"},
      {"love one another", {"Shift+Home"}, "", "love one another", "love one another"},
      {"love one another", {"Home", "Shift+End", "Backspace"}, "", "", ""},
      {"love one another", {"Home", "Ctrl+Shift+Right"}, "", "love one another", "love"},
      {"love one another", {"Ctrl+Backspace"}, "", "love one ", ""},
      {"love one another", {"Ctrl+Backspace", "Ctrl+Backspace"}, "", "love ", ""},
      {"love one another", {"Home", "Ctrl+Delete"}, "", " one another", ""},
      {"love one another", {"Shift+Left", "Left"}, "", "love one another", ""},
      {"사랑 하라", {"Ctrl+Backspace"}, "", "사랑 ", ""},
      {"abc", {"Shift+Left", "Delete"}, "", "ab", ""},
  };
  for (const auto& c : cases) {
    FieldScene s;
    s.field->Focus();
    s.Type(c.typed);
    PressAll(s, c.keys);
    if (*c.then) s.Type(c.then);
    EXPECT_EQ(s.field->text(), c.text) << c.typed << " " << c.keys.back();
    EXPECT_EQ(s.field->selectedText(), c.selected) << c.typed << " " << c.keys.back();
  }
}

TEST(TextField, CopyCutAndPasteWorkOnTheSelection) {
  FieldScene s;
  s.field->Focus();
  s.Type("faith hope love");
  PressAll(s, {"Ctrl+Shift+Left"});
  s.Key("C", true);
  EXPECT_EQ(Clipboard::GetText(), "love");
  EXPECT_EQ(s.field->text(), "faith hope love");
  PressAll(s, {"Home", "Ctrl+Shift+Right"});
  s.Key("X", true);
  EXPECT_EQ(Clipboard::GetText(), "faith");
  EXPECT_EQ(s.field->text(), " hope love");
  PressAll(s, {"End", "Ctrl+Shift+Left"});
  s.Key("V", true);
  EXPECT_EQ(s.field->text(), " hope faith");
  // The selection shows only while there is one.
  ASSERT_TRUE(s.field->selection);
  EXPECT_FALSE(s.field->selection->gameObject().activeSelf());
  s.Key("A", true);
  EXPECT_TRUE(s.field->selection->gameObject().activeSelf());
}

TEST(TextField, ADoubleClickSelectsTheWordAndAnInputMethodReplacesASelection) {
  FieldScene s;
  s.Tap({0, 200});
  s.Type("grace and peace");
  const float left = -200 + s.field->padding;
  const float x = left + s.field->label->printedSize().x * 0.8f;  // inside "peace"
  s.Tap({x, 200});
  s.Tap({x, 200});
  EXPECT_EQ(s.field->selectedText(), "peace");
  s.Compose("평");
  s.Type("평강");
  EXPECT_EQ(s.field->text(), "grace and 평강");
}

TEST(TextField, ATapPutsTheCaretAtTheNearestCharacter) {
  FieldScene s;
  s.Tap({0, 200});
  s.Type("abcdef");
  const float left = -200 + s.field->padding;
  const float half = s.field->label->printedSize().x / 2;
  s.Tap({left + half + 1, 200});
  EXPECT_EQ(s.field->caretIndex(), 3u);
  s.Tap({left - 5, 200});
  EXPECT_EQ(s.field->caretIndex(), 0u);
  s.Tap({190, 200});
  EXPECT_EQ(s.field->caretIndex(), 6u);
  s.Type("!");
  EXPECT_EQ(s.field->text(), "abcdef!");
}

TEST(TextField, CompositionShowsUnderlinedUntilCommitted) {
  FieldScene s;
  s.Tap({0, 200});
  s.Type("a");
  s.Compose("ㅅ");
  s.Compose("사");
  EXPECT_EQ(s.field->text(), "a");
  EXPECT_EQ(s.field->composition(), "사");
  const MarkupText& shown = s.field->label->parsed();
  ASSERT_EQ(shown.text, U"a사");
  EXPECT_FALSE(shown.styles[shown.style[0]].underline);
  EXPECT_TRUE(shown.styles[shown.style[1]].underline);
  s.Key("Backspace");  // the input method's own
  s.Key("Return");
  EXPECT_EQ(s.field->text(), "a");
  EXPECT_EQ(s.submits, 0);

  s.Type("사");
  s.Compose("랑");
  s.Type("랑");
  s.Compose("");
  EXPECT_EQ(s.field->text(), "a사랑");
  EXPECT_EQ(s.field->composition(), "");
  EXPECT_EQ(s.field->label->text(), "a사랑");
}

TEST(TextField, PasteTurnsLineBreaksIntoSpacesAtTheCaret) {
  FieldScene s;
  s.field->Focus();
  s.Type("[]");
  s.Key("Left");
  Clipboard::SetText("on the\r\nquiet\nhill\r[b]");
  s.Key("V", true);
  EXPECT_EQ(s.field->text(), "[on the quiet hill [b]]");
  // Markup in the text is drawn as it stands.
  EXPECT_EQ(s.field->label->plainText(), "[on the quiet hill [b]]");
  s.Key("Insert", false, true);
  EXPECT_EQ(s.field->text(), "[on the quiet hill [b]on the quiet hill [b]]");
}

// A paste of megabytes fills the field as far as it holds and says it was cut; one that gives
// nothing (an empty clipboard, or one the system could not hand over) says so instead of
// doing nothing silently.
TEST(TextField, AHugeOrEmptyPasteIsSaid) {
  FieldScene s;
  s.field->Focus();
  Clipboard::SetText(std::string(5 << 20, 'x'));
  s.Key("V", true);
  EXPECT_EQ(s.field->text(), std::string(TextField::kMaxChars, 'x'));
  ASSERT_NE(Toast::Showing(s.engine), nullptr);
  EXPECT_NE(Toast::Showing(s.engine)->text().find("Only the first 100000 characters"), std::string::npos);
  s.field->SetText("");
  Clipboard::SetText("");
  s.Key("V", true);
  EXPECT_EQ(s.field->text(), "");
  ASSERT_NE(Toast::Showing(s.engine), nullptr);
  EXPECT_NE(Toast::Showing(s.engine)->text().find("Nothing to paste"), std::string::npos);
}

// Typed text, an input method's commit and its composition stop at the same limit as a paste,
// however large the one event that brings them.
TEST(TextField, EveryWayInStopsAtTheLimit) {
  const std::string huge(TextField::kMaxChars + 5000, 'y');
  for (const char* way : {"typed", "composed", "set"}) {
    SCOPED_TRACE(way);
    FieldScene s;
    s.field->Focus();
    s.Type("ab");
    if (std::string(way) == "typed") {
      s.Type(huge.c_str());
      EXPECT_EQ(s.field->text(), "ab" + std::string(TextField::kMaxChars - 2, 'y'));
    } else if (std::string(way) == "composed") {
      s.Compose(huge.c_str());
      EXPECT_EQ(s.field->composition().size(), TextField::kMaxChars - 2);
      s.Type(huge.c_str());  // the commit
      EXPECT_EQ(s.field->text().size(), TextField::kMaxChars);
    } else {
      s.field->SetText(huge);
      EXPECT_EQ(s.field->text().size(), TextField::kMaxChars);
    }
    // A full field takes nothing more.
    s.Type("z");
    EXPECT_EQ(s.field->text().size(), TextField::kMaxChars);
    EXPECT_EQ(s.field->text().find('z'), std::string::npos);
  }
}

TEST(TextField, APressElsewhereOrHidingLeavesTheField) {
  FieldScene s;
  s.Tap({0, 200});
  ASSERT_TRUE(s.field->focused());
  s.Tap({0, -300});
  EXPECT_FALSE(s.field->focused());
  EXPECT_EQ(s.field->text(), "");
  EXPECT_EQ(s.field->label->text(), "Type here");  // empty and out of focus: the prompt shows again
  EXPECT_EQ(s.field->text(), "");

  s.Tap({0, 200});
  ASSERT_TRUE(s.field->focused());
  s.field->gameObject().SetActive(false);
  s.Frame();
  EXPECT_FALSE(s.field->focused());
  EXPECT_FALSE(s.engine.input().textInputRequest());
  s.Key("A");
  EXPECT_EQ(s.counter->keys, 1);
}

}  // namespace
}  // namespace lectio::ui::testing

namespace lectio::ui::testing {
namespace {

// A field of several lines: 400x200, 32 units a letter.
struct NoteScene : FieldScene {
  TextField* note = nullptr;
  NoteScene() {
    note = build::MakeTextField(engine, "Note", root, {0, -200, 0}, 400, 200, 32, 1, {1, 1, 1, 1}, {0, 0, 0, 1},
                                {0.5f, 0.5f, 0.5f, 1});
    note->multiLine = true;
    note->onSubmit = [this] { ++submits; };
    Frame();
    note->Focus();
    Frame();
  }
};

TEST(TextField, AMultiLineFieldKeepsLineBreaksAndCtrlEnterSubmits) {
  NoteScene s;
  s.Type("one");
  s.Key("Return");
  s.Type("two");
  EXPECT_EQ(s.note->text(), "one\ntwo");
  EXPECT_EQ(s.submits, 0);
  s.Key("Return", true);
  EXPECT_EQ(s.submits, 1);
  EXPECT_EQ(s.note->text(), "one\ntwo");
  // Pasted and set text keep their lines ("\r\n" and "\r" are one break); a one-line field
  // still makes them spaces.
  Clipboard::SetText("a\r\nb\rc\td");
  s.Key("V", true);
  EXPECT_EQ(s.note->text(), "one\ntwoa\nb\nc d");
  s.note->SetText("x\r\ny");
  EXPECT_EQ(s.note->text(), "x\ny");
  s.field->SetText("x\r\ny");
  EXPECT_EQ(s.field->text(), "x y");
}

TEST(TextField, UpDownHomeAndEndMoveByLines) {
  NoteScene s;
  s.Type("abcdef");
  s.Key("Return");
  s.Type("ab");
  EXPECT_EQ(s.note->caretIndex(), 9u);
  const struct {
    const char* key;
    bool shift;
    size_t caret, selected;
  } steps[] = {
      {"Up", false, 2, 0},                           // the same place a line up
      {"End", false, 6, 0},                          // the end of that line
      {"Down", false, 9, 0},                         // the last line is shorter: its end
      {"Home", false, 7, 0}, {"Up", true, 0, 7},     // with Shift the lines between are selected
      {"Up", false, 0, 0},                           // on the first line Up goes to its start
      {"Down", false, 7, 0}, {"Down", false, 9, 0},  // on the last line Down goes to its end
  };
  for (const auto& step : steps) {
    s.Key(step.key, false, step.shift);
    EXPECT_EQ(s.note->caretIndex(), step.caret) << step.key;
    EXPECT_EQ(s.note->selectionEnd() - s.note->selectionStart(), step.selected) << step.key;
  }
}

TEST(TextField, AMultiLineFieldWrapsAtItsWidthAndScrollsToTheCaret) {
  NoteScene s;
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word ";
  s.Type(words.c_str());
  const Label* label = s.note->label.get();
  const auto& layout = label->layout();
  EXPECT_GT(layout.lines.size(), 5u);
  EXPECT_LE(layout.width, 400.f);
  // The caret stays inside the 200 high box; the text has moved up under its clip, past where
  // its first line starts (the box's top less the padding).
  const float caretY = s.note->caret->gameObject().localPosition().y;
  EXPECT_LT(caretY, 100.f);
  EXPECT_GT(caretY, -100.f);
  EXPECT_GT(label->gameObject().localPosition().y, 100.f - s.note->padding + 32.f);
}

}  // namespace
}  // namespace lectio::ui::testing
