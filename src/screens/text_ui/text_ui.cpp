/*
 * Runs the verse panel: the opening calls put a verse or a run of rows into `selection` and its
 * key into `value`, and the buttons then act on those two. While the selection is a range it
 * decides what is marked or copied; otherwise `value` does. A mark button changes the store first,
 * then rewrites the captions, shows its message and has both readers and the visible lists draw
 * again, since those steps read the stored marks. A note is edited apart from this, on a place and
 * id fixed when its card opens.
 */
#include "screens/text_ui/text_ui.hpp"

#include <charconv>

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/host/activity.hpp"
#include "platform/host/native_dialog.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/text_field.hpp"
#include "screens/main/main_ui.hpp"
#include "store/db_bible.hpp"
#include "store/db_bible_manager.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "store/interface_strings.hpp"
#include "store/mark_store.hpp"
#include "store/parallel_text.hpp"
#include "store/verse_marks.hpp"

namespace lectio {
namespace {

using S = DBBibleManagerStrings;

// The panel last found by Instance. OnDestroy empties it, so the next call searches again.
engine::Ref<TextUI> m_instance;

// An unbound label is skipped, so the captions can be set while some labels are missing from the
// scene.
void SetText(engine::Ref<ui::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

// Answers for one verse key. A list key that is neither the highlight nor the underline one is
// treated as the bookmark list.
bool Contains(std::string_view markKey, std::string_view value) {
  const MarkKind kind = markKey == kKeyForHightLight  ? MarkKind::Highlight
                        : markKey == kKeyForUnderLine ? MarkKind::Underline
                                                      : MarkKind::Bookmark;
  VersePlace first, last;
  // A key that names no verse lives in the stored list alone.
  if (!MarkStore::KeyRange(value, &first, &last)) return MarkSnapshot(markKey)->Contains(value);
  return MarkStore::Get().CoversKey(kind, value);
}

// The platform's message dialog; its answer only goes to the log.
// Shows the message in the reader's language; the log keeps the English key.
void ShowMessage(const std::string& message) {
  // The lambda holds its own copy of the message, because the answer can come after this function
  // has returned.
  host::NativeDialog::ShowMessage(Tr("message", message), [message](bool) { OrvDebug::DebugLog(message); });
}

// After a mark changed: its message, unless the change cannot be saved; then that is what the
// reader reads last, with the reason.
void ShowMarkMessage(const std::string& message) {
  // Read after the change, so callers must alter the store before they call this; an empty string
  // means there is nothing to report.
  const std::string problem = prefs::PlayerPrefs::Store().saveProblem();
  if (problem.empty()) {
    ShowMessage(message);
    return;
  }
  const std::string shown =
      FillIn(Tr("message", "The mark is kept until Lectio closes, but it could not be saved ({reason})"),
             {{"reason", problem}});
  engine::Log::Warning(message + ": not saved (" + problem + ")");
  host::NativeDialog::ShowMessage(shown, [message](bool) { OrvDebug::DebugLog(message); });
}

// The row of verse `key` in the shown text; -1 when it names none.
int RowOfKey(std::string_view key) {
  // The looked-up index is checked at both ends before use: in a text of 100 rows, 99 is kept
  // while 100 or a negative index becomes -1.
  const DBBibleManager* store = DBBibleManager::Instance();
  int b = 0, c = 0, v = 0;
  if (!store || !DBBible::ParseVerseKey(key, &b, &c, &v)) return -1;
  const int row = store->info.GetIndex_ForJumpToIndex(b, c, v);
  return row >= 0 && row < store->info.GetCount_ByBible() ? row : -1;
}

// The way back from RowOfKey. A row outside the text gives an empty key, which CheckKey refuses
// later.
std::string KeyOfRow(int row) {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store || row < 0 || row >= store->info.GetCount_ByBible()) return {};
  return DBBible::VerseKey(store->info.dataList().bibleList[static_cast<size_t>(row)]);
}

// Doubles as the row check: a negative book means the row is outside the text or no text store
// exists.
int BookOfRow(int row) {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store || row < 0 || row >= store->info.GetCount_ByBible()) return -1;
  return store->info.dataList().bibleList[static_cast<size_t>(row)].book;
}

}  // namespace

// The scene is searched while the reference is empty, and not before an engine exists. A failed
// search is logged and tried again on the next call.
TextUI* TextUI::Instance() {
  if (TextUI* t = m_instance.get()) return t;
  if (engine::Engine::HasCurrent()) m_instance = engine::Engine::Current().FindObjectOfType<TextUI>(true);
  if (!m_instance) OrvDebug::DebugLog("ERROR: Can't find the TextUI");
  return m_instance.get();
}

void TextUI::OnDestroy() {
  // A panel destroyed after another one has been cached must not clear the other's reference.
  if (m_instance.get() == this) m_instance = nullptr;
}

void TextUI::Start() {
  SetText(lbTitle, S::GetTitle_OfTextUI());
  SetText(lbClose, S::GetClose_OfSelectUI());
  SetText(lbMove, S::GetMove_OfTextUI());
  SetText(lbCopy, S::GetCopy_OfTextUI());
  SetText(lbShareText, S::GetShereText_OfTextUI());
  for (auto& label : lbSelect) SetText(label, S::GetSelect_OfSelectUI());
  SetText(lbNoteTitle, Tr("Note"));
  SetText(lbNoteSave, Tr("Save"));
  SetText(lbNoteRemove, Tr("Remove"));
  SetText(lbNoteCancel, Tr("Cancel"));
}

void TextUI::OpenVerse(const std::string& key) {
  // Has to come before the selection is set: the range's underline can be found only while the
  // range is still selected. The toggle comes last because it works on `value` and may hide the
  // panel that was just shown.
  ClearRange();
  selection.Set(RowOfKey(key));
  Setup(key);
  gameObject().SetActive(true);
  OnClick_UnderLine();
}

void TextUI::OpenVerseFromList(const std::string& key) {
  ClearRange();
  selection.Set(RowOfKey(key));
  Setup(key);
  // A malformed key stops here with the panel's visibility unchanged, though `value` already holds
  // that key.
  if (!CheckKey()) return;
  gameObject().SetActive(true);
  // Added only when missing, so choosing an underlined verse from a list neither stores it twice
  // nor switches the underline off.
  if (!Contains(kKeyForUnderLine, value)) AddUnderLine(value);
  JumpBoth(ResolveRow(), true);
  RefreshLists();
}

void TextUI::ExtendSelection(const std::string& key, bool openPanel) {
  const int row = RowOfKey(key);
  if (row < 0) {
    engine::Log::Warning("No verse " + key + " in this text");
    return;
  }
  ExtendSelectionToRow(row, openPanel);
}

void TextUI::BeginSelection(const std::string& key) {
  // The row is looked up before the old range is dropped, so an unknown key leaves the selection
  // as it was. `value` and the panel's visibility are not touched.
  const int row = RowOfKey(key);
  if (row < 0) return;
  ClearRange();
  selection.Set(row);
}

void TextUI::ExtendSelectionToRow(int row, bool openPanel) {
  if (BookOfRow(row) < 0) return;
  // An open panel follows the selection even when the caller passed false; that argument matters
  // only while the panel is closed.
  const bool open = gameObject().activeSelf();
  openPanel = openPanel || open;
  // With the anchor at row 10 and a click on row 14 of the same book, ExtendTo gets 14 and 10. If
  // row 10 lies in another book, or there is no anchor, the clicked row becomes its own anchor and
  // a single verse is selected.
  int anchor = selection.empty() ? RowOfKey(value) : selection.anchor();
  if (anchor < 0 || BookOfRow(anchor) != BookOfRow(row)) anchor = row;
  // What the panel underlined for the verse or range it showed goes with it.
  if (open || selection.isRange()) DropPanelUnderline();
  // Cleared only now, because the anchor and the old range's underline were both read from the
  // previous selection.
  selection.Clear();
  selection.ExtendTo(row, anchor);
  if (!openPanel) {
    // The jump draws the new selection, but no underline is stored and `value` still names the
    // verse of the last opening.
    JumpBoth(row, true);
    return;
  }
  if (!selection.isRange()) {
    // Back to one verse: the panel shows it as a tap does.
    const std::string key = KeyOfRow(row);
    // Setup must run before AddUnderLine, which takes the key from `value`.
    Setup(key);
    gameObject().SetActive(true);
    AddUnderLine(value);
    JumpBoth(row, true);
    RefreshLists();
    return;
  }
  ShowRange();
}

void TextUI::SelectRows(int first, int last, bool openPanel) {
  // Comparing the books also rejects a bad `last`: its book is -1, which cannot equal the valid
  // book of `first`.
  if (BookOfRow(first) < 0 || BookOfRow(first) != BookOfRow(last)) return;
  if (gameObject().activeSelf() || selection.isRange()) DropPanelUnderline();
  selection.Clear();
  // The rows may come in either order: 20 and 12 are passed on as 20 with anchor 12, the same as
  // 12 and 20.
  selection.ExtendTo(std::max(first, last), std::min(first, last));
  if (!openPanel && !gameObject().activeSelf()) {
    JumpBoth(selection.first(), true);
    return;
  }
  // Equal rows make a single verse, which takes the list route so that it is shown and underlined
  // without toggling.
  if (!selection.isRange()) {
    OpenVerseFromList(KeyOfRow(first));
    return;
  }
  ShowRange();
}

void TextUI::OpenSelection() {
  if (selection.isRange()) ShowRange();
}

// The panel on a range: its reference, its captions, the range underlined while it is open.
void TextUI::ShowRange() {
  // CheckKey and ResolveRow know only `value`, so the range's first verse stands in for the whole
  // range there.
  value = KeyOfRow(selection.first());
  const DBBibleManager* store = DBBibleManager::Instance();
  if (store) SetText(lbCurVerse, DBBible::RangeReference(store->info, selection.first(), selection.last()));
  // For a range, Has looks for a mark with the same two ends, so an underline on one verse inside
  // it does not prevent this one.
  if (!Has(MarkKind::Underline)) PutOnRange(MarkKind::Underline, true);
  ShowMarkCaptions();
  gameObject().SetActive(true);
  JumpBoth(selection.focus(), true);
  RefreshLists();
}

bool TextUI::ClearRange() {
  if (!selection.isRange()) return false;
  // The underline goes before the selection shrinks to its anchor. In the other order RangePlaces
  // would find no range and the mark would stay in the store.
  PutOnRange(MarkKind::Underline, false);
  selection.Set(selection.anchor());
  RedrawBoth();
  return true;
}

// Both readers draw again where they stand: the verse their captions name (a pager step moves
// it without a jump).
void TextUI::RedrawBoth() {
  const DBBibleManager* store = DBBibleManager::Instance();
  for (MainUI* screen : {MainUI_H.get(), MainUI_V.get()}) {
    if (!screen) continue;
    const int row = store ? store->info.FindRow(screen->_b, screen->_c, screen->_v) : -1;
    // When the caption's verse has no row in this text, the reader's own index is drawn again
    // instead.
    screen->JumpToIndex2(row >= 0 ? row : screen->_index);
  }
}

bool TextUI::Selected(std::string_view key) const {
  // A single selected verse does not count; this is true only for verses of a real range.
  if (!selection.isRange()) return false;
  return selection.Contains(RowOfKey(key));
}

bool TextUI::RangePlaces(VersePlace* first, VersePlace* last) const {
  if (!selection.isRange()) return false;
  VersePlace a, b, c, d;
  // Each key yields a start and an end place; the range runs from the start of its first key to
  // the end of its last. The outputs are written only when both keys can be read.
  if (!MarkStore::KeyRange(KeyOfRow(selection.first()), &a, &b) ||
      !MarkStore::KeyRange(KeyOfRow(selection.last()), &c, &d))
    return false;
  *first = a;
  *last = d;
  return true;
}

bool TextUI::Has(MarkKind kind) const {
  VersePlace first, last;
  // A range needs a mark with exactly its ends, whereas a single verse also counts as marked when
  // a longer mark covers it. Notes are matched exactly in both cases: a note on verses 3 to 5
  // leaves verse 4 with "Add note".
  if (RangePlaces(&first, &last)) return MarkStore::Get().FindAt(kind, first, last).has_value();
  switch (kind) {
    case MarkKind::Highlight: return Contains(kKeyForHightLight, value);
    case MarkKind::Underline: return Contains(kKeyForUnderLine, value);
    case MarkKind::Bookmark: return Contains(kKeyForBookMark, value);
    case MarkKind::Note: {
      VersePlace a, b;
      return MarkStore::KeyRange(value, &a, &b) && MarkStore::Get().FindAt(MarkKind::Note, a, b).has_value();
    }
  }
  return false;
}

// Does nothing without a range. Removal takes the mark with exactly these ends, so marks that
// merely overlap the range stay.
void TextUI::PutOnRange(MarkKind kind, bool add) {
  VersePlace first, last;
  if (!RangePlaces(&first, &last)) return;
  MarkStore& marks = MarkStore::Get();
  if (!add) {
    if (auto mark = marks.FindAt(kind, first, last)) marks.Remove(mark->id);
    return;
  }
  Mark mark;
  mark.kind = kind;
  mark.first = first;
  mark.last = last;
  marks.Add(mark);
}

// Reads the current selection and `value`, so it has to run before either is changed.
void TextUI::DropPanelUnderline() {
  if (selection.isRange()) {
    PutOnRange(MarkKind::Underline, false);
  } else if (!value.empty() && Contains(kKeyForUnderLine, value)) {
    DeleteUnderLine(value);
  }
}

void TextUI::Setup(const std::string& value_) {
  // Stored before the check, so a malformed key replaces the old one while the labels keep their
  // previous text.
  value = value_;
  if (!CheckKey()) return;
  // The reference shows chapter and verse as the key writes them.
  const std::vector<std::string_view> strs = DBBible::SplitVerseKey(value);
  // Stays 0 when the first part is not a number, and the name is then left empty. Keys count books
  // from 1 and GetBookName from 0, so book 1 asks for name 0.
  int book = 0;
  std::from_chars(strs[0].data(), strs[0].data() + strs[0].size(), book);
  const DBBibleManager* store = DBBibleManager::Instance();
  const std::string name = store && book > 0 ? store->info.GetBookName(book - 1) : std::string();
  SetText(lbCurVerse, name + " " + std::string(strs[1]) + ":" + std::string(strs[2]));
  ShowMarkCaptions();
}

// Each button names what its next press does, from the verse's marks as stored now.
void TextUI::ShowMarkCaptions() {
  SetText(lbBookMark, Has(MarkKind::Bookmark) ? S::GetBookMarkDel_OfTextUI() : S::GetBookMarkAdd_OfTextUI());
  SetText(lbHighLight, Has(MarkKind::Highlight) ? S::GetHightLightDel_OfTextUI() : S::GetHightLightAdd_OfTextUI());
  SetText(lbNote, Has(MarkKind::Note) ? Tr("Edit note") : Tr("Add note"));
}

// Tests only the key's form, three parts; whether the text has such a verse is left to ResolveRow.
// Setup relies on it before indexing the parts.
bool TextUI::CheckKey() const {
  if (value.empty()) {
    OrvDebug::DebugLog("string.IsNullOrEmpty(value)");
    return false;
  }
  if (DBBible::SplitVerseKey(value).size() != 3) {
    OrvDebug::DebugLog("strs.Length != 3");
    return false;
  }
  return true;
}

// The row of the verse in the current text; -1 when the key names none (a mark kept from
// another language, a hand-edited preference): the readers then stay where they are.
int TextUI::ResolveRow() const {
  const DBBibleManager* store = DBBibleManager::Instance();
  int b = 0, c = 0, v = 0;
  int row = -1;
  if (store && DBBible::ParseVerseKey(value, &b, &c, &v)) {
    row = store->info.GetIndex_ForJumpToIndex(b, c, v);
    if (row >= store->info.GetCount_ByBible()) row = -1;
  }
  if (row < 0) engine::Log::Warning("No verse " + value + " in this text");
  return row;
}

// The copy and share text, references in the reader's form: the first text's verse, with the second text's below it while two
// texts are shown. A verse only the second text has gives that one alone; empty when none has it.
std::string TextUI::VerseText() const {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (store && selection.isRange()) {
    // A range is copied from the first text, the reference once, then each verse numbered.
    const TextEntry* text = store->firstText();
    return DBBible::RangeCopyText(store->info, selection.first(), selection.last(),
                                  text ? text->abbreviation : std::string_view());
  }
  int b = 0, c = 0, v = 0;
  if (!store || !DBBible::ParseVerseKey(value, &b, &c, &v)) {
    engine::Log::Warning("No verse " + value + " in this text");
    return {};
  }
  // Either entry may be null, in which case an empty abbreviation is passed. The second text is
  // handed over only while two texts are shown.
  const TextEntry* first = store->firstText();
  const TextEntry* second = store->hasSecond() ? store->secondText() : nullptr;
  std::string text = DBBible::PairedCopyText(store->info, store->hasSecond() ? &store->secondInfo : nullptr, b, c, v,
                                             first ? first->abbreviation : std::string_view(),
                                             second ? second->abbreviation : std::string_view());
  if (text.empty()) engine::Log::Warning("No verse " + value + " in this text");
  return text;
}

void TextUI::JumpBoth(int row, bool keepChapterScroll) {
  // Lets callers pass ResolveRow's result straight in: for -1 both readers stay put. Otherwise
  // both get the jump, which also draws changed marks.
  if (row < 0) return;
  for (MainUI* screen : {MainUI_H.get(), MainUI_V.get()}) {
    if (!screen) continue;
    if (keepChapterScroll) screen->JumpToIndex2(row);
    else screen->JumpToIndex(row);
  }
}

void TextUI::MarksChanged() {
  for (MainUI* screen : {MainUI_H.get(), MainUI_V.get()})
    if (screen) screen->JumpToIndex2(screen->_index);
  // A hidden panel needs no new captions, since opening it writes them again.
  if (gameObject().activeInHierarchy() && !value.empty()) ShowMarkCaptions();
  RefreshLists();
}

void TextUI::HideLists() {
  for (ListScreen* s : {&SearchUI_V, &SearchUI_H, &BookMarkUI_V, &BookMarkUI_H})
    if (s->screen) s->screen->SetActive(false);
}

// Only the lists on screen: every way of opening a search screen or a bookmark list runs its
// search afresh, so one that is hidden would show nothing of this work.
void TextUI::RefreshLists() {
  for (ListScreen* s : {&SearchUI_V, &SearchUI_H, &BookMarkUI_V, &BookMarkUI_H})
    if (s->search && s->screen && s->screen->activeInHierarchy()) s->search();
}

// Hides and nothing more: `value`, the selection and the marks remain, so a caller that wants the
// underline gone removes it first.
void TextUI::OnClick_Close() { gameObject().SetActive(false); }

// The close button: the underline goes with the panel.
void TextUI::OnClick_CloseBT() {
  if (!CheckKey()) return;
  // ClearRange already removes the underline and redraws the readers, so this branch needs no
  // jump.
  if (selection.isRange()) {
    ClearRange();
    OnClick_Close();
    RefreshLists();
    return;
  }
  if (Contains(kKeyForUnderLine, value)) DeleteUnderLine(value);
  JumpBoth(ResolveRow(), true);
  OnClick_Close();
}

void TextUI::OnClick_Move() {
  if (!CheckKey()) return;
  // A range: to its first verse, still selected.
  DropPanelUnderline();
  // Resolved from `value`, which for a range is its first verse. The panel and lists close even
  // when no row is found, but the success message is then left out.
  const int row = ResolveRow();
  JumpBoth(row, false);
  OnClick_Close();
  HideLists();
  if (row >= 0) ShowMessage("Success Move");
}

// Unlike the Move button, this leaves the panel, the selection and the marks alone; a negative row
// still closes the lists.
void TextUI::MoveTo(int row) {
  JumpBoth(row, false);
  HideLists();
}

// Copy leaves the panel open and the verse underlined.
void TextUI::OnClick_Copy() {
  if (!CheckKey()) return;
  const std::string text = VerseText();
  // Leaves before the clipboard is touched, so its earlier content survives when the verse has no
  // text.
  if (text.empty()) return;
  ClipBoard::ExportString(text);
  ShowMessage("Success Copy");
  JumpBoth(ResolveRow(), true);
  HideLists();
}

void TextUI::OnClick_HighLight() {
  if (!CheckKey()) return;
  std::string message;
  const bool range = selection.isRange();
  if (Has(MarkKind::Highlight)) {
    if (range) PutOnRange(MarkKind::Highlight, false);
    else DeleteHightLight(value);
    message = "Delete HightLight";
  } else {
    if (range) PutOnRange(MarkKind::Highlight, true);
    else AddHightLight(value);
    message = "Add HightLight";
  }
  // Has reads the store, so the captions are written after the change; in the other order the
  // button would offer the action just done.
  ShowMarkCaptions();
  ShowMarkMessage(message);
  // Both adding and removing a highlight take the underline away, and before the jump, so one
  // redraw shows both changes. The panel stays open.
  if (Has(MarkKind::Underline)) DropPanelUnderline();
  JumpBoth(range ? selection.focus() : ResolveRow(), true);
  RefreshLists();
}

// Adding a bookmark leaves the underline; removing one takes it too.
void TextUI::OnClick_BookMark() {
  if (!CheckKey()) return;
  std::string message;
  const bool range = selection.isRange();
  if (Has(MarkKind::Bookmark)) {
    if (Has(MarkKind::Underline)) DropPanelUnderline();
    if (range) PutOnRange(MarkKind::Bookmark, false);
    else DeleteBookMark(value);
    message = "Delete BookMark";
  } else {
    if (range) PutOnRange(MarkKind::Bookmark, true);
    else AddBookMark(value);
    message = "Add BookMark";
  }
  ShowMarkCaptions();
  ShowMarkMessage(message);
  JumpBoth(range ? selection.focus() : ResolveRow(), true);
  OnClick_Close();
  // Both lists are shown and rebuilt here, whether or not they were visible; RefreshLists would
  // skip the hidden ones.
  for (ListScreen* s : {&BookMarkUI_V, &BookMarkUI_H}) {
    if (s->screen) s->screen->SetActive(true);
    if (s->search) s->search();
  }
}

// The last step of opening the panel: a second open of an underlined verse closes it.
void TextUI::OnClick_UnderLine() {
  if (!CheckKey()) return;
  // The panel is shown before this runs, so closing it here is what makes a second tap on the same
  // verse dismiss it.
  if (Contains(kKeyForUnderLine, value)) {
    DeleteUnderLine(value);
    OnClick_Close();
  } else {
    AddUnderLine(value);
  }
  JumpBoth(ResolveRow(), true);
  RefreshLists();
}

void TextUI::OnClick_ShareText() {
  if (!CheckKey()) return;
  const std::string text = VerseText();
  if (text.empty()) return;
  shareText("BIBLE", text);
}

void TextUI::OnClick_Note() {
  if (!CheckKey()) return;
  VersePlace first, last;
  // The single verse is tried only when there is no range. The place and id are then kept in
  // members, so a later change of selection does not move the note being edited.
  if (!RangePlaces(&first, &last) && !MarkStore::KeyRange(value, &first, &last)) return;
  noteFirst_ = first;
  noteLast_ = last;
  const std::optional<Mark> mark = MarkStore::Get().FindAt(MarkKind::Note, first, last);
  noteId_ = mark ? mark->id : std::string();
  ShowNoteCard(mark ? mark->note : std::string());
}

void TextUI::OpenNote(const std::string& key) {
  VersePlace first, last;
  if (!MarkStore::KeyRange(key, &first, &last)) return;
  // The note whose run ends at this verse; of several, the newest.
  std::optional<Mark> found;
  // For a click at verse 5, a note on 3 to 5 matches, while one on 2 to 4 ends too early and one
  // on 5 to 7 too late. Each match replaces the one before, so the last in the list's order wins.
  for (const Mark& m : MarkStore::Get().List(MarkKind::Note))
    if (m.first <= last && m.last >= first && m.last <= last) found = m;
  if (!found) return;
  noteFirst_ = found->first;
  noteLast_ = found->last;
  noteId_ = found->id;
  ShowNoteCard(found->note);
}

void TextUI::ShowNoteCard(const std::string& text) {
  if (!noteCard) return;
  const DBBibleManager* store = DBBibleManager::Instance();
  // The note may lie in verses the shown text lacks; if either end has no row, the place label is
  // blanked.
  const int a = RowOfKey(MarkStore::KeyOf(noteFirst_)), z = RowOfKey(MarkStore::KeyOf(noteLast_));
  SetText(lbNotePlace, store && a >= 0 && z >= 0 ? DBBible::RangeReference(store->info, a, z) : std::string());
  if (btNoteRemove) btNoteRemove->SetActive(!noteId_.empty());
  noteCard->SetActive(true);
  if (ui::TextField* field = noteField.get()) {
    field->SetText(text);
    if (text.empty()) field->ShowPrompt(Tr("Write your note here"));
    field->Focus();
  }
}

void TextUI::OnClick_SaveNote() {
  ui::TextField* field = noteField.get();
  if (!field) return;
  // The prompt is put into the field as a hint, so while it shows the note counts as empty;
  // otherwise the hint could be saved as the reader's text.
  const std::string text = field->promptShown() ? std::string() : field->text();
  // Spaces, tabs and line breaks alone count as empty, and saving then removes the note.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    OnClick_RemoveNote();
    return;
  }
  // Compares bytes rather than letters, so in UTF-8 a letter such as é uses up two of them.
  if (text.size() > kMaxNoteBytes) {
    ShowMessage("Note Too Long");
    return;
  }
  Mark mark;
  // Empty for a new note, otherwise the id of the one being edited.
  mark.id = noteId_;
  mark.kind = MarkKind::Note;
  mark.first = noteFirst_;
  mark.last = noteLast_;
  mark.note = text;
  std::string error;
  const std::optional<Mark> stored = MarkStore::Get().Add(mark, &error);
  // A refused note leaves the card open with its text and the id unchanged, so the reader can
  // shorten it and save again.
  if (!stored) {
    engine::Log::Warning("Note not stored: " + error);
    ShowMessage("Note Too Long");
    return;
  }
  noteId_ = stored->id;
  NoteChanged("Note Saved");
}

void TextUI::OnClick_RemoveNote() {
  if (!noteId_.empty()) MarkStore::Get().Remove(noteId_);
  // Taken before the id is cleared. A note that was never stored just closes the card, with no
  // message or redraw.
  const bool had = !noteId_.empty();
  noteId_.clear();
  if (had) NoteChanged("Note Removed");
  else OnClick_CloseNote();
}

void TextUI::OnClick_CloseNote() {
  if (noteField) noteField->Blur();
  if (noteCard) noteCard->SetActive(false);
}

void TextUI::NoteChanged(const std::string& message) {
  OnClick_CloseNote();
  ShowMarkMessage(message);
  // The card can be opened from a marker while the panel is closed, and the captions then have
  // nothing to show.
  if (gameObject().activeSelf()) ShowMarkCaptions();
  // The readers stay at the verse they show instead of jumping to the note's place.
  RedrawBoth();
  RefreshLists();
}

void TextUI::shareText(std::string_view subject_, std::string_view body_) {
  host::Intent intent;
  intent.setAction(host::Intent::ACTION_SEND);
  intent.setType("text/plain");
  intent.putExtra(host::Intent::EXTRA_SUBJECT, subject_.empty() ? std::string_view("BIBLE") : subject_);
  intent.putExtra(host::Intent::EXTRA_TEXT, body_);
  host::Activity& activity = host::Activity::Current();
  activity.setNoShareHandlerMessage(Tr("No app to share with: the text is on the clipboard"));
  activity.startActivity(intent);
}

void ClipBoard::ExportString(const std::string& exportData) {
  host::Activity* activity = &host::Activity::Current();
  // The task may run after this function returns, so it carries its own copy of the text. The
  // activity is held by plain pointer and must still exist at that time; without a clipboard
  // service nothing is copied.
  activity->runOnUiThread([activity, exportData] {
    if (host::ClipboardManager* clipboard = activity->getSystemService(host::Activity::CLIPBOARD_SERVICE))
      clipboard->setPrimaryClip(host::ClipData::newPlainText("simple text", exportData));
  });
}

}  // namespace lectio
