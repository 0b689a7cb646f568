/*
 * Makes the table of keyboard shortcuts and the card that shows it. Shortcuts looks up the key
 * names and actions through Tr at the time of the call, and BuildHelpCard lays out each pair as a
 * row of two labels. The card takes its texts once, when it is built, and nothing here updates
 * them afterwards.
 */
#include "screens/help/help_layout.hpp"

#include "platform/ui/layout_box.hpp"
#include "platform/ui/modal.hpp"
#include "screens/kit/ui_kit.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "store/interface_strings.hpp"

namespace lectio {
namespace {

using engine::GameObject;

constexpr ui::CaptionStyle kTitle = kit::theme.Ink(kit::theme.titleFont);
constexpr ui::CaptionStyle kKeys = kit::theme.Ink(kit::type.caption).Left();
constexpr ui::CaptionStyle kAction = kit::theme.Ink(kit::type.caption).Left().Wrapping(kit::type.noteLines);
constexpr ui::ButtonStyle kClose = kit::theme.Button().Sized(240, kit::height.bar, kit::type.label);
// Least width of the keys label in each row, in reference units; the actions line up as long as no
// key text needs more.
constexpr float kKeysWidth = 300;

// A key's name on the reader's keyboard ("Strg" on a German one).
std::string Key(const char* name) { return Tr("key", name); }
// Only the modifier is translated here, so `key` must come in as it should appear: where "Ctrl"
// translates to "Strg", Chord("Ctrl", "F") gives "Strg+F".
std::string Chord(const char* modifier, const std::string& key) { return Key(modifier) + "+" + key; }

}  // namespace

// These entries are text only and bind no keys, so each has to be kept in step with the code that
// handles its key.
std::vector<Shortcut> Shortcuts() {
  return {
      {"← / →", Tr("Previous or next verse")},
      {Chord("Shift", "←") + " / " + Chord("Shift", "→"), Tr("Select verses")},
      {Key("Page Up") + " / " + Key("Page Down"), Tr("Previous or next chapter")},
      {"M", Tr("Verse by verse or the whole chapter")},
      {Chord("Ctrl", "G"), Tr("Choose a book, chapter and verse")},
      {Chord("Ctrl", "F"), Tr("Search the text")},
      {Chord("Ctrl", "L"), Tr("Go to a passage")},
      {Chord("Ctrl", "B"), Tr("The bookmark list")},
      {Chord("Alt", "←") + " / " + Chord("Alt", "→"), Tr("Back or forward through the places visited")},
      {Chord("Ctrl", "H"), Tr("The history of places")},
      {Key("Enter"), Tr("Menu of the verse shown")},
      {Chord("Ctrl", "+") + " / " + Chord("Ctrl", "−"), Tr("Larger or smaller text")},
      {Chord("Ctrl", ","), Tr("Settings")},
      {"Tab / " + Chord("Shift", "Tab"), Tr("Next or previous control")},
      {"F11", Tr("Full screen")},
      {Key("Escape"), Tr("Close or go back")},
      {Chord("Ctrl", "Q"), Tr("Quit Lectio")},
      {"F1", Tr("These shortcuts")},
  };
}

GameObject* BuildHelpCard(engine::Engine& e, GameObject* set, const std::string& name, int depth) {
  kit::CardParts parts = kit::SubScreen(e, name.c_str(), set, depth);
  GameObject* card = &parts.card->gameObject();
  kit::Node(kit::MakeText(e, "lbTitle", card, kTitle, Tr("Keyboard shortcuts")));
  ui::LayoutNode* list = kit::Column(e, "Shortcuts", card, kit::space.snug);
  int i = 0;
  for (const Shortcut& s : Shortcuts()) {
    // The counter gives each row its own object name, Row0, Row1 and so on, while the labels
    // inside share theirs.
    const std::string row = "Row" + std::to_string(i++);
    ui::LayoutNode* line = kit::Row(e, row.c_str(), &list->gameObject(), kit::space.wide);
    kit::Node(kit::MakeText(e, "lbKeys", &line->gameObject(), kKeys, s.keys))->Min(kKeysWidth, 0);
    kit::Node(kit::MakeText(e, "lbAction", &line->gameObject(), kAction, s.action))->Stretch(1);
  }
  // The click handler keeps a Ref and tests it before use, so a click after the screen is gone
  // does nothing.
  engine::Ref<GameObject> screen(parts.screen);
  kit::MakeButton(e, "btClose", card, DBBibleManagerStrings::GetClose_OfSelectUI(), kClose, [screen] {
    if (screen) screen->SetActive(false);
  });
  return parts.screen;
}

}  // namespace lectio
