#pragma once
// The verse action panel and the verse mark lists.
//
// Static side: the highlight, underline and bookmark lists of verse keys, kept in the
// preference store (store/verse_marks.hpp has their stored form); every change is forced to disk.
//
// Panel side: shows one verse key (Setup) and acts on it: move the readers to it, copy it,
// share it, toggle its highlight, bookmark or underline. Whoever opens it for a verse calls
// OpenVerse(key); a second open of the same, still underlined verse removes the underline and
// closes the panel again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "screens/text_ui/verse_selection.hpp"
#include "store/mark_store.hpp"

namespace lectio {

namespace ui {
class Label;
class TextField;
}  // namespace ui
class MainUI;

class TextUI : public engine::Component {
 public:
  // --- mark lists ---
  static std::vector<std::string> GetHighLightList();
  static std::vector<std::string> GetUnderLineList();
  static std::vector<std::string> GetBookMarkList();
  // Appends the key (the oldest entries go beyond 99); an empty key is ignored.
  static void AddHightLight(std::string_view value);
  static void AddUnderLine(std::string_view value);
  static void AddBookMark(std::string_view value);
  // Removes the first entry equal to the key and stores the list, also when nothing was removed.
  static void DeleteHightLight(std::string_view value);
  static void DeleteUnderLine(std::string_view value);
  static void DeleteBookMark(std::string_view value);

  // --- panel ---
  // A screen the panel closes or refreshes after an action: the search screens (search: run the
  // current search again from its first page) and the bookmark lists (search: rebuild the list).
  struct ListScreen {
    engine::Ref<engine::GameObject> screen;
    std::function<void()> search;
  };

  // Scene references.
  engine::Ref<ui::Label> lbTitle, lbClose, lbMove, lbCopy, lbShareText, lbCurVerse, lbBookMark, lbHighLight;
  std::vector<engine::Ref<ui::Label>> lbSelect;
  // The note button ("Add note" / "Edit note") and the note's card: where it stands, the
  // multi-line field, its buttons (Remove only for a note that is stored).
  engine::Ref<ui::Label> lbNote, lbNoteTitle, lbNotePlace, lbNoteSave, lbNoteRemove, lbNoteCancel;
  engine::Ref<engine::GameObject> noteCard, btNoteRemove;
  engine::Ref<ui::TextField> noteField;
  engine::Ref<MainUI> MainUI_H, MainUI_V;
  ListScreen SearchUI_V, SearchUI_H, BookMarkUI_V, BookMarkUI_H;

  // The key given to the last Setup, kept when the panel hides; with a range, its first verse.
  std::string value;
  // The verses selected in the shown text; the panel acts on them while they are a range.
  VerseSelection selection;

  // The panel of the loaded scene, searched for until found; null (logged) when there is none.
  static TextUI* Instance();

  // Opens the panel for a verse key: Setup, show, then the underline toggle.
  void OpenVerse(const std::string& key);
  // Opens the panel for a verse chosen from a list (bookmarks, search results): it always opens
  // and underlines the verse, even one still underlined from an earlier open.
  void OpenVerseFromList(const std::string& key);

  // Shift+click or Shift+arrow on a verse: the selection runs from its anchor (without one, the
  // verse the panel was last opened for) to it, and the panel opens on the range. A verse of
  // another book starts the selection anew.
  void ExtendSelection(const std::string& key, bool openPanel = true);
  // A selection begun by holding a verse: it starts there, a range dropped.
  void BeginSelection(const std::string& key);
  // From the keyboard (`openPanel` false) the panel stays as it is, so the keys go on selecting.
  void ExtendSelectionToRow(int row, bool openPanel = true);
  // Opens the panel on the selected range (Enter after Shift+arrows); nothing without one.
  void OpenSelection();
  // Selects the rows first..last of the shown text (a passage chosen in the search), opening the
  // panel on them when asked.
  void SelectRows(int first, int last, bool openPanel = true);
  // Drops a range (a plain click, Escape) and the underline the panel gave it; false when there
  // was none.
  bool ClearRange();
  // Whether the verse `key` is inside the selected range.
  bool Selected(std::string_view key) const;
  bool hasRange() const { return selection.isRange(); }

  void Setup(const std::string& value_);
  void OnClick_Close();
  void OnClick_CloseBT();
  void OnClick_Move();
  void OnClick_Copy();
  void OnClick_HighLight();
  void OnClick_BookMark();
  void OnClick_UnderLine();
  void OnClick_ShareText();
  // Opens the note's card on what the panel acts on (the verse or the range), with its note.
  void OnClick_Note();
  // A click on a note's marker after verse `key`: the card on the note that ends there.
  void OpenNote(const std::string& key);
  // Stores the field's text as the note (an empty one removes it); a note longer than a note
  // holds is refused with a message and the card stays open.
  void OnClick_SaveNote();
  void OnClick_RemoveNote();
  void OnClick_CloseNote();
  // The note being edited: its id (empty for a new one) and range.
  const std::string& noteId() const { return noteId_; }
  // Moves both reader screens to a row, as Move does, and closes the search and bookmark lists.
  void MoveTo(int row);
  // Sends a text to whatever shares texts on this platform; an empty subject becomes "BIBLE".
  static void shareText(std::string_view subject_, std::string_view body_);

  // The marks changed elsewhere (another machine's, merged): the chapters and lists shown
  // draw them again where they are.
  void MarksChanged();

  // Static captions, once, when the panel first becomes active.
  void Start() override;
  void OnDestroy() override;

 private:
  bool CheckKey() const;
  // The selected range by reference place; false without one.
  bool RangePlaces(VersePlace* first, VersePlace* last) const;
  // Whether a mark of `kind` covers what the panel acts on (the range exactly, or the verse).
  bool Has(MarkKind kind) const;
  // Adds or removes a mark of `kind` over the range.
  void PutOnRange(MarkKind kind, bool add);
  // Takes the underline the panel put on what it showed (the verse, or the range) away.
  void DropPanelUnderline();
  void ShowRange();
  void RedrawBoth();
  void ShowNoteCard(const std::string& text);
  void NoteChanged(const std::string& message);

  VersePlace noteFirst_, noteLast_;
  std::string noteId_;
  void ShowMarkCaptions();
  int ResolveRow() const;
  std::string VerseText() const;
  void JumpBoth(int row, bool keepChapterScroll);
  void RefreshLists();
  void HideLists();
};

// Puts a text on the system clipboard as plain text, through the UI thread; does not wait.
class ClipBoard {
 public:
  static void ExportString(const std::string& exportData);
};

}  // namespace lectio
