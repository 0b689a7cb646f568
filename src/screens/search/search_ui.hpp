#pragma once
// Keyword search: the keyword field, 30 matches a page in one scrolling label whose links open
// the verse action panel, the page label and the page buttons. One per main reader screen.
//
// The field takes the reader's query language (words in any order, "quoted phrases", found
// where words begin unless Whole words or Any part of a word says otherwise, folded for case,
// accents and width unless Match case is on) and searches as it is typed, from the second
// character on; a blank query shows nothing. A typed reference or passage ("John 3:16",
// "Jn 3:16-18; 4:1") shows as the first result block, with every verse it names, and Enter goes
// to its first verse. Up and Down in the empty field step through the last searches, kept in
// the preference store.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "screens/kit/page_card.hpp"
#include "screens/kit/paged_screen.hpp"
#include "store/db_bible.hpp"
#include "store/verse_reference.hpp"

namespace lectio {

namespace ui {
class Label;
class TextField;
}  // namespace ui

// The last searches, newest first, under their own preference key.
inline constexpr std::string_view kKeyForSearchHistory = "SearchHistory";
inline constexpr size_t kSearchHistorySize = 20;
// The link of a passage's first line in the results: this, then its first verse's key.
inline constexpr std::string_view kPassageLink = "passage:";

class SearchUI : public PagedScreen {
 public:
  engine::Ref<ui::TextField> lbKeywordForSearch;
  // How many verses were found, or that none were.
  engine::Ref<ui::Label> lbCount;
  kit::ButtonParts btScope{}, btMatchCase{};
  kit::ButtonParts btWholeWords{}, btAnyPart{};
  // While two texts are shown: which one is searched, captioned with its name (hidden with one).
  kit::ButtonParts btSearchText{};

  // From page 1: with the view at the top of the results / where it is.
  void OnClick_Search();
  void OnClick_Search2();
  // The search for the current page: moving the view to the top / leaving it.
  void SearchKeyword();
  void SearchKeyword2();
  void OnClick_Close() override;
  // Shows the screen (if hidden) with the keyword field taking the keyboard.
  void FocusKeyword();
  // Opens the screen from the reader: the search again from page 1, then the keyword field
  // takes the keyboard at once (a desktop user opens the search and types).
  void Open();
  // As FocusKeyword, with the field emptied and asking for a reference.
  void FocusReference();

  // Enter in the field: a reference the text has moves the reader there; anything else searches.
  void Submit();
  // The passage the results show first, as Enter goes to it (a click on its first line).
  void GoToPassage();
  // The field changed by typing: page 1 of the new results from the second character on.
  void Typed();
  // Up (older) or Down (newer) through the history while the field is empty or shows an entry
  // of it; false when the key was not for the history.
  bool StepHistory(bool older);

  void SetMatchCase(bool on);
  bool matchCase() const { return matchCase_; }
  // Where in a word the typed words are found (Start unless one of the two options is on).
  void SetWords(WordMatch words);
  WordMatch words() const { return words_; }
  // Letter case is offered only for texts whose script has it (not Korean, Japanese, Chinese);
  // word options only where words are written apart (not Japanese, Chinese).
  bool matchCaseOffered() const;
  bool wordOptionsOffered() const;
  // Called after Enter moved the reader to the first verse of a typed passage, with all of it:
  // where the reader's range selection takes the passage up.
  std::function<void(const std::vector<VersePassage>&)> onPassageChosen;
  void SetScope(DBBible::SearchScope scope);
  DBBible::SearchScope scope() const { return scope_; }
  // Searches the second text instead of the first (only while two texts are shown).
  void SetSearchSecond(bool on);
  bool searchSecond() const { return searchSecond_; }

  static std::vector<std::string> GetSearchHistory();
  static void AddToSearchHistory(const std::string& query);

  int foundCount() const { return count_; }
  // The reference the field holds, as last resolved (NotAReference when none).
  const VerseReference& reference() const { return reference_; }

  void Start() override;
  void Update() override;

 protected:
  void ShowPage() override { SearchKeyword(); }

 private:
  void Search(bool toTop);
  void GoTo(const VerseReference& ref);
  void Clear();
  std::string Query() const;
  void ShowOptions();

  LanguageCode SearchedLanguage() const;

  int count_ = 0;
  bool matchCase_ = false;
  WordMatch words_ = WordMatch::Start;
  bool searchSecond_ = false;
  DBBible::SearchScope scope_ = DBBible::SearchScope::Bible;
  VerseReference reference_;
  int historyAt_ = -1;    // the history entry the field shows; -1: none
  std::string recalled_;  // that entry's text, so an edit leaves the history
};

}  // namespace lectio
