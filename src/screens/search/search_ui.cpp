#include "screens/search/search_ui.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/sprite.hpp"
#include "platform/ui/text_field.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible_manager.hpp"
#include "store/interface_strings.hpp"
#include "store/language_sets.hpp"
#include "store/reader_settings.hpp"
#include "store/verse_marks.hpp"

namespace lectio {
namespace {

using S = DBBibleManagerStrings;

// The first result line of a typed reference: a link to the place in the accent colour, or in
// a dark red when the text has no such chapter or verse. Both read at 4.5:1 on the paper page.
constexpr std::string_view kGoToColour = "[8B5536]";
constexpr std::string_view kNoPlaceColour = "[A31F1F]";

// The most verses a typed passage shows in the results; Enter still goes to it whole.
constexpr size_t kMaxPassageVerses = 300;

bool HasLetterCase(LanguageCode code) {
  return code != language::Korean && code != language::Japanese && code != language::Chinese &&
         code != language::ChineseSimplified && code != language::ChineseTraditional;
}

bool WritesWordsApart(LanguageCode code) {
  return code != language::Japanese && code != language::Chinese && code != language::ChineseSimplified &&
         code != language::ChineseTraditional;
}

size_t Characters(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

// Captions when first shown; the keyword field holds the prompt until it takes focus.
void SearchUI::Start() {
  if (lbTitle) lbTitle->SetText(DBBibleManager::GetTitle_OfSearchUI());
  if (lbClose) lbClose->SetText(DBBibleManager::GetClose_OfSelectUI());
  if (lbKeywordForSearch) lbKeywordForSearch->ShowPrompt(DBBibleManager::GetTitle_OfSearchKeyUI());
  ShowOptions();
}

// Desktop habits; while the keyword field has the keyboard these keys are its own.
void SearchUI::Update() {
  if (!ui::Modal::TakesInput(gameObject())) return;
  for (const auto& key : engine().input().keys()) {
    if (key.ctrl && key.name == "F") FocusKeyword();
    else if (key.ctrl && key.name == "L") FocusReference();
    else PageKey(key);
  }
}

void SearchUI::OnClick_Search() {
  CurPage = 0;
  SearchKeyword();
}

void SearchUI::OnClick_Search2() {
  CurPage = 0;
  SearchKeyword2();
}

void SearchUI::SearchKeyword() { Search(true); }
void SearchUI::SearchKeyword2() { Search(false); }

std::string SearchUI::Query() const { return lbKeywordForSearch ? lbKeywordForSearch->text() : std::string(); }

void SearchUI::Search(bool toTop) {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store) return;
  const std::string query = Query();
  // The prompt is no query: nothing is looked for (nor the search's corpus built) until the
  // user types.
  if (lbKeywordForSearch && lbKeywordForSearch->promptShown()) {
    Clear();
    return;
  }
  reference_ = ResolveReference(query, store->info, ReferenceNamesFor(ReaderSettings::Language(), store->info));
  DBBible::SearchRequest request;
  request.query = query;
  request.matchCase = matchCase_ && matchCaseOffered();
  request.words = wordOptionsOffered() ? words_ : WordMatch::Start;
  // Blanks alone (or an empty phrase) ask for nothing: nothing is shown.
  if (!reference_.isReference() && ParseTextQuery(query, request.matchCase, request.words).empty()) {
    Clear();
    return;
  }
  request.scope = scope_;
  request.book = mianUI ? mianUI->_b : 0;
  // References name places of the first text; words are looked for in the text chosen.
  const DBBible::Info& searched = searchSecond_ && store->hasSecond() ? store->secondInfo : store->info;
  const DBBible::SearchPage page = searched.GetSearchPage(request, CurPage, _pageCount);
  count_ = page.count;
  std::string text;
  if (reference_.isReference() && CurPage == 0) {
    const std::string place = ReferenceCaption(reference_, store->info);
    if (reference_.found()) {
      // The passage: a line that goes to it, then every verse it names.
      std::vector<int> rows;
      for (const VersePassage& p : reference_.passages)
        for (const int row : PassageRows(p, store->info))
          if (rows.size() < kMaxPassageVerses) rows.push_back(row);
      const std::string first =
          rows.empty() ? "" : DBBible::VerseKey(store->info.dataList().bibleList[static_cast<size_t>(rows.front())]);
      text += "[url=";
      text += kPassageLink;
      text += first + "]";
      text += kGoToColour;
      text += S::GetGoTo_OfSearchUI(place) + "[-][/url]";
      for (const std::string& e : store->info.GetEntriesForRows(rows)) text += "\n" + e;
      if (!rows.empty() && !page.entries.empty()) text += '\n';
    } else {
      text += kNoPlaceColour;
      text += S::GetNoSuchPlace_OfSearchUI(place) + "[-]";
    }
    if (!page.entries.empty()) text += '\n';
  }
  // The reader's own notes that hold the words, in a section of their own before the verses.
  if (CurPage == 0 && !reference_.isReference()) {
    const std::vector<std::string> notes =
        store->info.GetNoteEntries(ParseTextQuery(query, request.matchCase, request.words));
    if (!notes.empty()) {
      text += kGoToColour;
      text += S::GetNotesFound_OfSearchUI(static_cast<int>(notes.size())) + "[-]";
      for (const std::string& n : notes) text += "\n" + n;
      if (!page.entries.empty()) text += "\n\n";
    }
  }
  text += DBBible::Info::JoinSearchPage(page);
  if (lbContents)
    lbContents->SetLanguage(&searched == &store->info ? store->textFontLanguage() : store->secondFontLanguage());
  ShowPageText(text, count_, toTop);
  if (lbCount) {
    // A reference says enough by itself.
    if (reference_.isReference() && count_ == 0) lbCount->SetText("");
    else lbCount->SetText(count_ > 0 ? S::GetFound_OfSearchUI(count_) : S::GetNothingFound_OfSearchUI());
  }
}

// Too little typed to search: nothing found, nothing said.
void SearchUI::Clear() {
  CurPage = 0;
  count_ = 0;
  reference_ = {};
  ShowPageText("", 0, true);
  if (lbCount) lbCount->SetText("");
}

void SearchUI::Submit() {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store) return;
  const std::string query = Query();
  const bool prompt = lbKeywordForSearch && lbKeywordForSearch->promptShown();
  if (!prompt) AddToSearchHistory(query);
  historyAt_ = -1;
  const VerseReference ref =
      prompt ? VerseReference{}
             : ResolveReference(query, store->info, ReferenceNamesFor(ReaderSettings::Language(), store->info));
  if (!ref.found()) {
    // A place the text does not have says so and stays; anything else is searched for.
    OnClick_Search();
    return;
  }
  GoTo(ref);
}

void SearchUI::GoToPassage() {
  if (reference_.found()) GoTo(reference_);
}

void SearchUI::GoTo(const VerseReference& ref) {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store) return;
  // The first verse of the first passage (a chapter's first verse need not be 1).
  std::vector<int> rows = ref.passages.empty() ? std::vector<int>{} : PassageRows(ref.passages.front(), store->info);
  const int row =
      !rows.empty() ? rows.front() : store->info.GetIndex_ForJumpToIndex(ref.book, ref.chapter, std::max(ref.verse, 1));
  if (TextUI* panel = TextUI::Instance()) {
    panel->MoveTo(row);
  } else if (mianUI) {
    mianUI->JumpToIndex(row);
    OnClick_Close();
  }
  if (onPassageChosen) onPassageChosen(ref.passages);
}

void SearchUI::Typed() {
  const std::string query = Query();
  if (historyAt_ >= 0 && query != recalled_) historyAt_ = -1;
  if ((lbKeywordForSearch && lbKeywordForSearch->promptShown()) || Characters(query) < 2) {
    Clear();
    return;
  }
  OnClick_Search();
}

bool SearchUI::StepHistory(bool older) {
  if (!lbKeywordForSearch) return false;
  const std::string query = Query();
  const bool onEntry = historyAt_ >= 0 && query == recalled_;
  if (!onEntry && !query.empty() && !lbKeywordForSearch->promptShown()) return false;
  if (!onEntry) historyAt_ = -1;
  const std::vector<std::string> history = GetSearchHistory();
  const int next = historyAt_ + (older ? 1 : -1);
  if (next >= static_cast<int>(history.size())) return !history.empty();  // at the oldest: stay
  if (next < 0) {
    if (historyAt_ < 0) return false;
    historyAt_ = -1;
    recalled_.clear();
    lbKeywordForSearch->SetText("");
    Clear();
    return true;
  }
  historyAt_ = next;
  recalled_ = history[static_cast<size_t>(next)];
  lbKeywordForSearch->SetText(recalled_);
  OnClick_Search();
  return true;
}

std::vector<std::string> SearchUI::GetSearchHistory() { return StringArrayPrefs::GetStringArray(kKeyForSearchHistory); }

void SearchUI::AddToSearchHistory(const std::string& query) {
  if (query.find_first_not_of(" \t") == std::string::npos) return;
  std::vector<std::string> history = GetSearchHistory();
  history.erase(std::remove(history.begin(), history.end(), query), history.end());
  history.insert(history.begin(), query);
  if (history.size() > kSearchHistorySize) history.resize(kSearchHistorySize);
  // An entry too long for the store is left out rather than losing the whole list.
  if (!StringArrayPrefs::SetStringArray(kKeyForSearchHistory, history)) {
    history.erase(history.begin());
    StringArrayPrefs::SetStringArray(kKeyForSearchHistory, history);
  }
}

void SearchUI::SetMatchCase(bool on) {
  matchCase_ = on;
  ShowOptions();
  if (lbKeywordForSearch && !lbKeywordForSearch->promptShown()) OnClick_Search();
}

void SearchUI::SetWords(WordMatch words) {
  words_ = words;
  ShowOptions();
  if (lbKeywordForSearch && !lbKeywordForSearch->promptShown()) OnClick_Search();
}

LanguageCode SearchUI::SearchedLanguage() const {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (searchSecond_ && store && store->hasSecond() && store->secondLanguage()) return *store->secondLanguage();
  return ReaderSettings::Language();
}

bool SearchUI::matchCaseOffered() const { return HasLetterCase(SearchedLanguage()); }
bool SearchUI::wordOptionsOffered() const { return WritesWordsApart(SearchedLanguage()); }

void SearchUI::SetSearchSecond(bool on) {
  const DBBibleManager* store = DBBibleManager::Instance();
  searchSecond_ = on && store && store->hasSecond();
  ShowOptions();
  if (lbKeywordForSearch && !lbKeywordForSearch->promptShown()) OnClick_Search();
}

void SearchUI::SetScope(DBBible::SearchScope scope) {
  scope_ = scope;
  ShowOptions();
  if (lbKeywordForSearch && !lbKeywordForSearch->promptShown()) OnClick_Search();
}

// The option buttons say what is chosen: the scope by its caption, Match case by its fill.
void SearchUI::ShowOptions() {
  if (btScope.label) btScope.label->SetText(S::GetScope_OfSearchUI(static_cast<int>(scope_)));
  if (btMatchCase.label) {
    btMatchCase.label->SetText(S::GetMatchCase_OfSearchUI());
    btMatchCase.label->SetColor(matchCase_ ? kit::colors::kOnAccent : kit::colors::kInk);
  }
  if (btMatchCase.button) btMatchCase.button->SetDefaultColor(matchCase_ ? kit::colors::kAccent : kit::colors::kBand);
  auto toggle = [](const kit::ButtonParts& b, const std::string& caption, bool on) {
    if (b.label) {
      b.label->SetText(caption);
      b.label->SetColor(on ? kit::colors::kOnAccent : kit::colors::kInk);
    }
    if (b.button) b.button->SetDefaultColor(on ? kit::colors::kAccent : kit::colors::kBand);
  };
  toggle(btWholeWords, S::GetWholeWords_OfSearchUI(), words_ == WordMatch::Whole);
  toggle(btAnyPart, S::GetAnyPart_OfSearchUI(), words_ == WordMatch::AnyPart);
  const DBBibleManager* store = DBBibleManager::Instance();
  const bool two = store && store->hasSecond();
  if (!two) searchSecond_ = false;
  if (btMatchCase.object) btMatchCase.object->SetActive(matchCaseOffered());
  for (const kit::ButtonParts* b : {&btWholeWords, &btAnyPart})
    if (b->object) b->object->SetActive(wordOptionsOffered());
  if (btSearchText.object) btSearchText.object->SetActive(two);
  if (two && btSearchText.label) {
    const LanguageCode code = searchSecond_ ? *store->secondLanguage() : ReaderSettings::Language();
    // Two texts of one language are told apart by their abbreviations.
    const TextEntry* text = searchSecond_ ? store->secondText() : store->firstText();
    btSearchText.label->SetText(
        CaptionAndValue(S::GetSearchIn_OfSearchUI(),
                        LanguageDisplayName(code) + (text ? " (" + text->abbreviation + ")" : std::string())));
  }
}

void SearchUI::OnClick_Close() {
  if (lbKeywordForSearch) {
    if (!lbKeywordForSearch->promptShown() && Characters(Query()) >= 2) AddToSearchHistory(Query());
    lbKeywordForSearch->Blur();
  }
  gameObject().SetActive(false);
}

void SearchUI::Open() {
  OnClick_Search();
  gameObject().SetActive(true);
  FocusKeyword();
}

void SearchUI::FocusKeyword() {
  if (!lbKeywordForSearch) return;
  gameObject().SetActive(true);
  // After Ctrl+L the empty field asks for a keyword again.
  if (lbKeywordForSearch->promptShown() || lbKeywordForSearch->text().empty())
    lbKeywordForSearch->ShowPrompt(S::GetTitle_OfSearchKeyUI());
  lbKeywordForSearch->Focus();
  // The last search stands selected: typing starts a new one, an arrow key edits it.
  lbKeywordForSearch->SelectAll();
}

void SearchUI::FocusReference() {
  if (!lbKeywordForSearch) return;
  gameObject().SetActive(true);
  lbKeywordForSearch->SetText("");
  lbKeywordForSearch->ShowPrompt(S::GetReferencePrompt_OfSearchUI());
  Clear();
  lbKeywordForSearch->Focus();
}

}  // namespace lectio
