/*
 * Supplies the captions and messages of the reader's screens, which DBBibleManager inherits. Each
 * getter hands an English literal to Tr when called and stores nothing. Where a value belongs in
 * the sentence, the literal holds a name in braces; Tr sees it unfilled and FillIn puts the value
 * in afterwards, so one translation serves every value and may place it where its grammar needs.
 */
#include "store/db_bible_manager_strings.hpp"

#include "store/interface_strings.hpp"

namespace lectio {

// The bracketed marks enclose the initial alone, so the title is split as "S" and "elect Book".
// They are part of the literal given to Tr, and a changed mark means a different text to
// translate.
std::string DBBibleManagerStrings::GetTitle_OfSelectBookUI() { return Tr("[99ff00]S[-]elect Book"); }
std::string DBBibleManagerStrings::GetTitle_OfSelectChapterUI() { return Tr("[99ff00]S[-]elect Chapter"); }
std::string DBBibleManagerStrings::GetTitle_OfSelectVerseUI() { return Tr("[99ff00]S[-]elect Verse"); }
std::string DBBibleManagerStrings::GetSelect_OfSelectUI() { return Tr("SELECT"); }
std::string DBBibleManagerStrings::GetClose_OfSelectUI() { return Tr("CLOSE"); }
std::string DBBibleManagerStrings::GetTitle_OfSearchUI() { return Tr("[99ff00]S[-]earch"); }
std::string DBBibleManagerStrings::GetTitle_OfSearchKeyUI() { return Tr("Input Keyword Here For Search"); }
std::string DBBibleManagerStrings::GetTitle_OfBookMarkUI() { return Tr("[99ff00]B[-]ookMark"); }
std::string DBBibleManagerStrings::GetTitle_OfSettingUI() { return Tr("[99ff00]S[-]etting"); }
std::string DBBibleManagerStrings::GetTitle_OfTextUI() { return Tr("[99ff00]T[-]ext Menus"); }
std::string DBBibleManagerStrings::GetTitle_OfSettingUI_First() { return Tr("[FF6333]L[-]anguage"); }
// The space at the end belongs to the literal; trimming it would hand Tr another text.
std::string DBBibleManagerStrings::GetOrientation_OfSettingUI() { return Tr("[FF6333]O[-]rientation "); }
std::string DBBibleManagerStrings::GetAuto_SettingUI() { return Tr("Auto"); }
std::string DBBibleManagerStrings::GetLand_SettingUI() { return Tr("Landscape"); }
std::string DBBibleManagerStrings::GetPor_SettingUI() { return Tr("Portrait"); }
std::string DBBibleManagerStrings::GetTitle_OfMenuUI() { return Tr("[99ff00]S[-]elect Menu"); }
std::string DBBibleManagerStrings::GetMove_OfTextUI() { return Tr("Move"); }
// Adding and deleting have separate captions, and the caller picks one; nothing here looks at
// whether a verse is marked.
std::string DBBibleManagerStrings::GetHightLightAdd_OfTextUI() { return Tr("Add HightLight"); }
std::string DBBibleManagerStrings::GetHightLightDel_OfTextUI() { return Tr("Delete HightLight"); }
std::string DBBibleManagerStrings::GetBookMarkAdd_OfTextUI() { return Tr("Add BookMark"); }
std::string DBBibleManagerStrings::GetBookMarkDel_OfTextUI() { return Tr("Delete BookMark"); }
std::string DBBibleManagerStrings::GetCopy_OfTextUI() { return Tr("Copy"); }
std::string DBBibleManagerStrings::GetShereText_OfTextUI() { return Tr("ShareText"); }
std::string DBBibleManagerStrings::GetNotInstalled_OfLoading() {
  return Tr("The Bible texts of this language are not installed.");
}

// With the reason "cut short" the first sentence ends in "are damaged (cut short)." The name in
// the braces must equal the key in the list.
std::string DBBibleManagerStrings::GetDamaged_OfLoading(const std::string& reason) {
  return FillIn(Tr("The Bible texts of this language are damaged ({reason}). Install Lectio again, or import the texts "
                   "again with lectio-pack."),
                {{"reason", reason}});
}

// Expects a name fit for display, not a language code, since it opens the sentence as given:
// "German" yields "German: the Bible texts are not installed; ...".
std::string DBBibleManagerStrings::GetEnglishInstead_OfLoading(const std::string& language) {
  return FillIn(Tr("{language}: the Bible texts are not installed; the English texts are shown."),
                {{"language", language}});
}
std::string DBBibleManagerStrings::GetDamagedEnglishInstead_OfLoading(const std::string& language,
                                                                      const std::string& reason) {
  return FillIn(Tr("{language}: the Bible texts are damaged ({reason}); the English texts are shown. Install Lectio "
                   "again, or import the texts again with lectio-pack."),
                {{"language", language}, {"reason", reason}});
}
// A short label, unlike the full sentence used on the loading screen.
std::string DBBibleManagerStrings::GetNotInstalled_OfSettingUI() { return Tr("not installed"); }
std::string DBBibleManagerStrings::GetSecondText_OfSettingUI() { return Tr("[FF6333]S[-]econd text"); }
std::string DBBibleManagerStrings::GetNone_OfSettingUI() { return Tr("none"); }
std::string DBBibleManagerStrings::GetSearchIn_OfSearchUI() { return Tr("Search in"); }

// The count follows a colon, so one wording serves all numbers: 1 gives "Verses found: 1" and 1200
// gives "Verses found: 1200", without digit grouping.
std::string DBBibleManagerStrings::GetFound_OfSearchUI(int count) {
  return FillIn(Tr("Verses found: {count}"), {{"count", std::to_string(count)}});
}
std::string DBBibleManagerStrings::GetNotesFound_OfSearchUI(int count) {
  return FillIn(Tr("Notes found: {count}"), {{"count", std::to_string(count)}});
}
std::string DBBibleManagerStrings::GetNothingFound_OfSearchUI() { return Tr("No verse holds what you searched for"); }
std::string DBBibleManagerStrings::GetMatchCase_OfSearchUI() { return Tr("Match case"); }
std::string DBBibleManagerStrings::GetWholeWords_OfSearchUI() { return Tr("Whole words"); }
std::string DBBibleManagerStrings::GetAnyPart_OfSearchUI() { return Tr("Any part of a word"); }
// Scopes 1 to 3 have captions of their own; 0 and any other number, negative ones included, read
// as the whole Bible.
std::string DBBibleManagerStrings::GetScope_OfSearchUI(int scope) {
  switch (scope) {
    case 1: return Tr("Old Testament");
    case 2: return Tr("New Testament");
    case 3: return Tr("This book");
    default: return Tr("Whole Bible");
  }
}
// The place is inserted as received, so the caller formats the reference: "John 3:16" gives "Go to
// John 3:16".
std::string DBBibleManagerStrings::GetGoTo_OfSearchUI(const std::string& place) {
  return FillIn(Tr("Go to {place}"), {{"place", place}});
}
std::string DBBibleManagerStrings::GetNoSuchPlace_OfSearchUI(const std::string& place) {
  return FillIn(Tr("{place} is not in this text"), {{"place", place}});
}
// The sample reference is part of the translated text, so a translation can give the book its
// local name.
std::string DBBibleManagerStrings::GetReferencePrompt_OfSearchUI() { return Tr("Type a place, e.g. John 3:16"); }
std::string DBBibleManagerStrings::GetNoBookFound_OfSelectBookUI() { return Tr("No book by that name"); }

}  // namespace lectio
