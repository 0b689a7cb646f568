// The search and bookmark screens on a reader booted from made-up texts: their cards fit every
// window size, a bookmark naming no verse of the text still shows on its page, and the marks
// list's buttons filter and sort it.
#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/text_field.hpp"
#include "screens/bookmark/book_mark_ui.hpp"
#include "screens/booted_reader.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/search/search_ui.hpp"
#include "store/db_bible_manager.hpp"
#include "store/mark_store.hpp"
#include "support/contrast.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;

// Each test gets a fresh reader standing on forty verses of one chapter. All of them hold "love",
// so a search for it fills the first page and spills onto a second, which the paging tests rely
// on.
class PageScreensTest : public testing::BootedReader {
 protected:
  void SetUp() override {
    std::vector<storetest::Verse> verses;
    // Verse v lies at index v - 1 of the loaded text, so the tests below read verse 2 with
    // GetText2(1).
    for (int v = 1; v <= 40; ++v)
      verses.push_back({1, 1, v, "A made-up verse about love, number " + std::to_string(v) + "."});
    Boot(verses);
    ASSERT_TRUE(Loaded());
    Frames(5);
  }

  // Queued input is acted on only as frames run, so the key is queued first and two frames follow.
  // Text queued just before a call is handled ahead of the key, as with "love" and then Return.
  void Key(const char* name, bool ctrl = false) {
    engine_.input().QueueKeyDown(name, ctrl);
    Frames(2);
  }
  // What the layout check finds wrong with a screen's card; a note when it has no laid-out card.
  static std::vector<std::string> Problems(const engine::GameObject& screen) {
    // A missing card must count as a problem: an empty list would read as a card that fits.
    auto* root = screen.GetComponentInChildren<ui::LayoutRoot>();
    if (!root) return {"no laid-out card"};
    return ui::CheckLayoutBounds(root->gameObject());
  }
  // GetComponentsInChildren adds to `all` for each root in turn, so the screen is found whichever
  // root it hangs from. Null means there is none, and callers assert on that before using it.
  template <typename Screen>
  Screen* Shown() {
    std::vector<Screen*> all;
    for (auto& root : engine_.roots()) root->GetComponentsInChildren(all);
    return all.empty() ? nullptr : all.front();
  }
};

TEST_F(PageScreensTest, BothCardsFitEveryWindowSize) {
  std::vector<std::string> keys;
  // One bookmark more than a page holds, so the list's card is checked with its page line at "1 /
  // 2" as the search card is.
  for (int v = 1; v <= 31; ++v) keys.push_back("1|1|" + std::to_string(v));
  StringArrayPrefs::SetStringArray(kKeyForBookMark, keys);
  const struct { int w, h; } sizes[] = {{720, 1280}, {506, 900}, {1280, 720}, {1920, 1080}, {900, 700}};
  for (const auto& size : sizes) {
    // The same reader is resized rather than booted again, so the cards must also fit after a
    // change from portrait to landscape and back. The frames let the layout pass run at the new
    // size before a screen opens.
    window_->Resize(size.w, size.h);
    Frames(3);
    Key("F", true);
    auto* search = Shown<SearchUI>();
    ASSERT_NE(search, nullptr) << size.w << "x" << size.h;
    // Queued text goes to whichever field has the focus. Without it "love" would land nowhere and
    // the page check below would fail for a misleading reason.
    ASSERT_TRUE(search->lbKeywordForSearch->focused());
    // The search of the previous size may have left its keyword in the field, and typing would
    // then add to it.
    search->lbKeywordForSearch->SetText("");
    engine_.input().QueueText("love");
    Key("Return");
    EXPECT_EQ(search->lbPageState->text(), "1 / 2");
    // Each problem is its own failure and the loop goes on, so one run reports every misfit at
    // every size.
    for (const std::string& problem : Problems(search->gameObject()))
      ADD_FAILURE() << size.w << "x" << size.h << ": " << problem;
    search->OnClick_Close();

    Key("B", true);
    auto* list = Shown<BookMarkUI>();
    ASSERT_NE(list, nullptr) << size.w << "x" << size.h;
    EXPECT_EQ(list->lbPageState->text(), "1 / 2");
    for (const std::string& problem : Problems(list->gameObject()))
      ADD_FAILURE() << size.w << "x" << size.h << ": " << problem;
    list->OnClick_Close();
    Frames(1);
  }
}

TEST_F(PageScreensTest, TheWheelScrollsTheResultsAndPageKeysPageThem) {
  Key("F", true);
  auto* search = Shown<SearchUI>();
  ASSERT_NE(search, nullptr);
  engine_.input().QueueText("love");
  Key("Return");
  Key("PageDown");  // the field has the keyboard: PageDown is not for the results
  EXPECT_EQ(search->curPage(), 0);
  // The first Escape only takes the keyboard from the field; the screen stays open. From here on
  // PageDown belongs to the results.
  Key("Escape");
  ASSERT_TRUE(search->gameObject().activeSelf());

  // World y grows upwards: scrolling further down the page lifts the contents, so their y must end
  // above this value.
  const float top = search->lbContents->gameObject().worldPosition().y;
  engine::PointerEvent wheel{engine::PointerEvent::Type::Wheel, {360, 700}};
  wheel.wheel = {0, -3};  // towards the user: further down the page
  engine_.input().QueuePointer(wheel);
  // Thirty frames of 1/60 second give the scrolling half a second to move the contents.
  Frames(30);
  EXPECT_GT(search->lbContents->gameObject().worldPosition().y, top);

  Key("PageDown");
  // curPage counts from 0 while the page line counts from 1, so page 1 reads "2 / 2".
  EXPECT_EQ(search->curPage(), 1);
  EXPECT_EQ(search->lbPageState->text(), "2 / 2");
  Key("PageUp");
  EXPECT_EQ(search->lbPageState->text(), "1 / 2");
}

// The first opening searches for nothing while the prompt shows; the field then takes the
// keyboard, still showing the prompt, so what the user types goes into it at once.
TEST_F(PageScreensTest, TheFirstOpeningLooksForThePromptAndTheFieldTakesTheTyping) {
  auto* main = engine_.FindObjectOfType<MainUI>();
  ASSERT_NE(main, nullptr);
  main->OnClick_OpenSearchUI();
  Frames(2);
  auto* search = Shown<SearchUI>();
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->lbPageState->text(), "1 / 1");
  EXPECT_EQ(search->lbContents->text(), "");
  EXPECT_TRUE(search->lbKeywordForSearch->focused());
  // The field's text() is the keyword and its label is what is drawn. The two differ while the
  // prompt shows, so code that needs the query must read text(), not the label.
  EXPECT_EQ(search->lbKeywordForSearch->text(), "") << "the focused field's keyword is empty";
  EXPECT_EQ(search->lbKeywordForSearch->label->plainText(), "Type a word to search") << "the prompt still shows";

  Key("Return");  // an empty keyword asks for nothing: nothing shows
  EXPECT_EQ(search->lbPageState->text(), "1 / 1");
  EXPECT_EQ(search->lbContents->text(), "");
  const auto& info = DBBibleManager::Instance()->info;
  // Builds the expected contents from the store's own search, first page, up to 30 verses. The
  // check is therefore that the screen shows what the store finds for the typed words, not that
  // the store finds the right verses.
  auto page = [&](std::string_view query) {
    DBBible::SearchRequest r;
    r.query = query;
    return DBBible::Info::JoinSearchPage(info.GetSearchPage(r, 0, 30));
  };
  engine_.input().QueueText("number 7.");
  Frames(2);
  Key("Return");
  EXPECT_EQ(search->lbKeywordForSearch->text(), "number 7.");
  EXPECT_EQ(search->lbContents->text(), page("number 7."));
}

// The page buttons dim where there is no page that way; the count line says how many verses
// were found, or that none were; scope and Match case narrow the search.
TEST_F(PageScreensTest, PageButtonsDimAtTheEndsAndTheCountLineCounts) {
  Key("F", true);
  auto* search = Shown<SearchUI>();
  ASSERT_NE(search, nullptr);
  // The verses hold "love" in small letters only. The capitals find all 40 while case is ignored
  // and none once Match case is on, so one keyword serves both checks.
  engine_.input().QueueText("LOVE");
  Key("Return");
  EXPECT_EQ(search->lbPageState->text(), "1 / 2");
  EXPECT_EQ(search->lbCount->text(), "Verses found: 40");
  EXPECT_FALSE(search->btPrePage.button->isEnabled());
  EXPECT_TRUE(search->btNextPage.button->isEnabled());
  // The handlers and setters below are called directly with no frame between, so the buttons,
  // count and contents must be up to date when each call returns.
  search->OnClick_NextPage();
  EXPECT_TRUE(search->btPrePage.button->isEnabled());
  EXPECT_FALSE(search->btNextPage.button->isEnabled());
  EXPECT_LT(search->btNextPage.sprite->alpha(), 1.f);

  search->SetMatchCase(true);
  EXPECT_EQ(search->lbCount->text(), "No verses found");
  EXPECT_EQ(search->lbContents->text(), "");
  EXPECT_FALSE(search->btPrePage.button->isEnabled());
  EXPECT_FALSE(search->btNextPage.button->isEnabled());
  search->SetMatchCase(false);
  search->SetScope(DBBible::SearchScope::NewTestament);  // the made-up verses are all in book 1
  EXPECT_EQ(search->foundCount(), 0);
  search->SetScope(DBBible::SearchScope::Book);
  EXPECT_EQ(search->foundCount(), 40);
  search->OnClick_Close();

  // No bookmark is stored in this test: an empty list still counts as one page, with no way to
  // turn in either direction.
  Key("B", true);
  auto* list = Shown<BookMarkUI>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->lbPageState->text(), "1 / 1");
  EXPECT_FALSE(list->btPrePage.button->isEnabled());
  EXPECT_FALSE(list->btNextPage.button->isEnabled());
}

// The searched words' colour, and the colours of a place's line, read on the paper page.
TEST(SearchColours, ReadAtFourAndAHalfToOneOnThePaper) {
  // Reads a markup tag of the form [RRGGBB]: the digits start after the bracket, at 1, 3 and 5.
  // For "[8B5536]" the red is 8B, which is 139, and 139 / 255 is about 0.55. A tag of another
  // shape would make stoi throw or read the wrong digits.
  auto colour = [](std::string_view markup) {
    const auto channel = [&](size_t at) {
      return static_cast<float>(std::stoi(std::string(markup.substr(at, 2)), nullptr, 16)) / 255.f;
    };
    return engine::Color{channel(1), channel(3), channel(5), 1};
  };
  // 4.5 to 1 is the least contrast WCAG AA asks of normal-sized text. A change to the paper colour
  // or to the search mark has to keep all three above it.
  for (std::string_view markup : {DBBible::kSearchMarkOpen, std::string_view("[8B5536]"), std::string_view("[A31F1F]")})
    EXPECT_GE(testing::Contrast(colour(markup), kit::colors::kPaper), 4.5f) << markup;
}

TEST_F(PageScreensTest, ABookmarkNamingNoVerseShowsItsReferenceAndThePageGoesOn) {
  // Keys are book|chapter|verse. The middle one names a book the text lacks, and it stands between
  // two good ones to show that the page neither stops there nor changes the order.
  StringArrayPrefs::SetStringArray(kKeyForBookMark, {"1|1|2", "40|5|9", "1|1|3"});
  Key("B", true);
  auto* list = Shown<BookMarkUI>();
  ASSERT_NE(list, nullptr);
  const auto& info = DBBibleManager::Instance()->info;
  // The missing verse keeps its link and its chapter and verse, with nothing where the text would
  // be. Verses 2 and 3 are indexes 1 and 2.
  EXPECT_EQ(list->lbContents->text(),
            info.GetText2(1) + "\n[url=40|5|9][99ff00][ 5 : 9][-] [/url]\n" + info.GetText2(2) + "\n");
}

}  // namespace
}  // namespace lectio

namespace lectio {
namespace {

// The word options beside Match case, and which options each language's search offers.
class SearchOptionsTest : public testing::BootedReader {
 protected:
  // Boots a reader in `language` and returns its open search screen, or null when the texts did
  // not load or no screen is active. Boot first stores English and then the given settings, so
  // "Lang" here wins. The verses written below are the English text only; other languages use
  // their sample sets.
  SearchUI* OpenSearch(int language) {
    std::vector<storetest::Verse> verses;
    for (int v = 1; v <= 3; ++v)
      verses.push_back({1, 1, v, "A made-up verse about love, number " + std::to_string(v) + "."});
    // Holds "love" inside "Gloves" and at the start of "lovely", but never as a word of its own,
    // so the three ways of matching give different counts.
    verses.push_back({1, 1, 4, "Gloves and lovely things."});
    Boot(verses, {}, {{"Lang", language}});
    if (!Loaded()) return nullptr;
    Frames(5);
    auto* main = engine_.FindObjectOfType<MainUI>();
    if (!main) return nullptr;
    main->OnClick_OpenSearchUI();
    Frames(2);
    std::vector<SearchUI*> all;
    for (auto& root : engine_.roots()) root->GetComponentsInChildren(all);
    for (SearchUI* s : all)
      if (s->gameObject().activeSelf()) return s;
    return nullptr;
  }
};

using SearchPromptTest = testing::BootedReader;

// The prompt is no query: a text that holds its words shows none of its verses under it.
TEST_F(SearchPromptTest, TheFirstOpeningFindsNoVerseHoldingThePromptsWords) {
  // The first verse holds the prompt word for word: if the prompt were ever taken as the keyword,
  // this verse would show up in the contents.
  Boot({{1, 1, 1, "Type a word to search, said a made-up verse."}, {1, 1, 2, "Another line."}});
  ASSERT_TRUE(Loaded());
  Frames(5);
  auto* main = engine_.FindObjectOfType<MainUI>();
  ASSERT_NE(main, nullptr);
  main->OnClick_OpenSearchUI();
  Frames(2);
  SearchUI* search = nullptr;
  std::vector<SearchUI*> all;
  for (auto& root : engine_.roots()) root->GetComponentsInChildren(all);
  for (SearchUI* s : all)
    if (s->gameObject().activeSelf()) search = s;
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->lbKeywordForSearch->label->plainText(), "Type a word to search");
  EXPECT_EQ(search->lbContents->text(), "");
  // An empty count line, not "No verses found": that message belongs to a search that was made and
  // found nothing.
  EXPECT_EQ(search->lbCount->text(), "");
}

TEST_F(SearchOptionsTest, WholeWordsAndAnyPartChangeWhatTheWordsFind) {
  SearchUI* search = OpenSearch(language::English);
  ASSERT_NE(search, nullptr);
  search->lbKeywordForSearch->SetText("love");
  search->OnClick_Search();
  EXPECT_EQ(search->foundCount(), 4) << "word starts: love and lovely";
  // The tap both sets the option and searches again. "lovely" is no longer a match, which leaves
  // the three verses with the word "love".
  search->btWholeWords.button->onClick.front()();
  EXPECT_EQ(search->words(), WordMatch::Whole);
  EXPECT_EQ(search->foundCount(), 3);
  // The options are values of one setting, so choosing Any part replaces Whole words without a tap
  // to turn that off.
  search->btAnyPart.button->onClick.front()();
  EXPECT_EQ(search->words(), WordMatch::AnyPart);
  EXPECT_EQ(search->foundCount(), 4);
  search->lbKeywordForSearch->SetText("ove");
  search->OnClick_Search();
  EXPECT_EQ(search->foundCount(), 4) << "inside words too";
  search->btAnyPart.button->onClick.front()();  // a second tap: word starts again
  EXPECT_EQ(search->words(), WordMatch::Start);
  // No word in the four verses starts with "ove", so the same keyword that found 4 inside words
  // now finds none.
  EXPECT_EQ(search->foundCount(), 0);
  EXPECT_TRUE(search->btMatchCase.object->activeSelf());
  EXPECT_TRUE(search->btWholeWords.object->activeSelf());
}

TEST_F(SearchOptionsTest, NoLetterCaseForKoreanJapaneseAndChinese) {
  const struct {
    int language;
    const char* name;  // in capitals: each made-up text holds its language's name
    bool matchCase, wordOptions;
  } cases[] = {
      {language::Korean, "KOREAN", false, true},
      {language::Japanese, "JAPANESE", false, false},
      {language::ChineseSimplified, "CHINESE", false, false},
      {language::German, "GERMAN", true, true},
  };
  for (const auto& c : cases) {
    // Boots the reader anew for each language, so nothing chosen in the previous round carries
    // over.
    SearchUI* search = OpenSearch(c.language);
    ASSERT_NE(search, nullptr) << c.language;
    EXPECT_EQ(search->btMatchCase.object->activeSelf(), c.matchCase) << c.language;
    EXPECT_EQ(search->btWholeWords.object->activeSelf(), c.wordOptions) << c.language;
    EXPECT_EQ(search->btAnyPart.object->activeSelf(), c.wordOptions) << c.language;
    // Match case chosen before does not apply where it is not offered.
    search->SetMatchCase(true);
    search->lbKeywordForSearch->SetText(c.name);
    search->OnClick_Search();
    // The capitals differ from the way the sample verses write the name. German honours Match case
    // and finds 0; the others ignore the setting and find all 3.
    EXPECT_EQ(search->foundCount(), c.matchCase ? 0 : 3) << c.language;
  }
}

}  // namespace
}  // namespace lectio

namespace lectio {
namespace {

class MarksListScreenTest : public testing::BootedReader {
 protected:
  void SetUp() override {
    std::vector<storetest::Verse> verses;
    for (int v = 1; v <= 40; ++v)
      verses.push_back({1, 1, v, "A made-up verse about love, number " + std::to_string(v) + "."});
    Boot(verses);
    ASSERT_TRUE(Loaded());
    Frames(5);
  }
  void Key(const char* name, bool ctrl = false) {
    engine_.input().QueueKeyDown(name, ctrl);
    Frames(2);
  }
  // Runs the button's handlers directly, with no pointer event and no frame. A failed assertion
  // here ends only this helper, not the test that called it.
  static void Press(const kit::ButtonParts& button) {
    ASSERT_TRUE(button.button);
    for (auto& click : button.button->onClick) click();
  }
  // Opens the list by its key rather than through the reader's handler, since Ctrl+B is also what
  // resets the filters. Returns the screen that is really showing, or null.
  BookMarkUI* Open() {
    Key("B", true);
    std::vector<BookMarkUI*> all;
    for (auto& root : engine_.roots()) root->GetComponentsInChildren(all);
    for (BookMarkUI* list : all)
      if (list->gameObject().activeInHierarchy()) return list;
    return nullptr;
  }
  // `created` sets the mark's place in the oldest and newest orders, so tests pass small made-up
  // numbers instead of real times.
  static void Add(MarkKind kind, int verse, int64_t created, std::string colour = {}, std::string note = {}) {
    Mark m;
    m.kind = kind;
    m.first = m.last = {1, 1, verse};
    m.created = m.changed = created;
    m.colour = std::move(colour);
    m.note = std::move(note);
    ASSERT_TRUE(MarkStore::Get().Add(m));
  }
};

TEST_F(MarksListScreenTest, TheButtonsFilterAndSortAndCtrlBOpensOnTheBookmarksAgain) {
  // Verse 31 is made at time 1 and verse 1 at time 31, so the order of making is the reverse of
  // the order of place and the two sorts cannot be confused.
  for (int v = 1; v <= 31; ++v) Add(MarkKind::Bookmark, 32 - v, v);  // the last verse first
  Add(MarkKind::Highlight, 35, 100, "yellow");
  Add(MarkKind::Highlight, 36, 101, "green");
  Add(MarkKind::Note, 37, 102, {}, "Why it matters\nand more");
  BookMarkUI* list = Open();
  ASSERT_NE(list, nullptr);
  const auto& info = DBBibleManager::Instance()->info;
  EXPECT_EQ(list->lbPageState->text(), "1 / 2");
  EXPECT_EQ(list->btKind.label->text(), "Bookmarks");
  EXPECT_TRUE(list->lbContents->text().starts_with(info.GetText2(30) + "\n"));  // 1:1:31, made first
  Key("PageDown");
  EXPECT_EQ(list->lbPageState->text(), "2 / 2");

  // A filter starts again at the first page.
  Press(list->btKind);  // notes
  EXPECT_EQ(list->btKind.label->text(), "Notes");
  EXPECT_EQ(list->lbTitle->text(), "Marks");
  EXPECT_EQ(list->lbPageState->text(), "1 / 1");
  // Only the first line of the note is shown; "and more" stays out of the list.
  EXPECT_EQ(
      list->lbContents->text(),
      "[url=1|1|37][99ff00][English Book1 1:37][-] A made-up verse about love, number 37.[/url] · Note\n    ✎ Why it matters\n");
  Press(list->btKind);  // every kind
  EXPECT_EQ(list->btKind.label->text(), "All marks");
  EXPECT_EQ(list->lbPageState->text(), "1 / 2");
  Press(list->btColour);
  EXPECT_EQ(list->btColour.label->text(), "yellow");
  EXPECT_EQ(
      list->lbContents->text(),
      "[url=1|1|35][99ff00][English Book1 1:35][-] A made-up verse about love, number 35.[/url] · Highlight: yellow\n");
  // Only verse 36 is green, so the check after the next press shows the filter alone. The sort by
  // place is proved further down, once all the marks are back.
  Press(list->btColour);  // green
  Press(list->btOrder);   // by place
  EXPECT_EQ(list->btOrder.label->text(), "By place");
  EXPECT_TRUE(list->lbContents->text().starts_with("[url=1|1|36]"));
  // The colours go round in seven steps, "Any colour" included: yellow is the first press, green
  // the second, and five more return to the start. A colour added to the round changes this count.
  for (int i = 0; i < 5; ++i) Press(list->btColour);  // round to any colour
  EXPECT_EQ(list->btColour.label->text(), "Any colour");
  EXPECT_TRUE(list->lbContents->text().starts_with("[url=1|1|1][99ff00][English Book1 1:1][-]"))
      << list->lbContents->text();
  Press(list->btOrder);  // newest first
  // The note on verse 37 was made last, at time 102, so it leads.
  EXPECT_TRUE(list->lbContents->text().starts_with("[url=1|1|37]"));

  // Closed and opened again with Ctrl+B: the bookmarks in the order added.
  list->OnClick_Close();
  Frames(2);
  // The list was left on every kind, newest first, so the defaults checked below can only come
  // from the opening itself.
  list = Open();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->btKind.label->text(), "Bookmarks");
  EXPECT_EQ(list->btColour.label->text(), "Any colour");
  EXPECT_EQ(list->btOrder.label->text(), "Oldest first");
  EXPECT_TRUE(list->lbContents->text().starts_with(info.GetText2(30) + "\n"));
}

}  // namespace
}  // namespace lectio
