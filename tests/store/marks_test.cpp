// Verse marks and the string-array value they are stored in.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/mark_store.hpp"
#include "store/verse_marks.hpp"
#include "store_fixtures.hpp"

namespace lectio {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using prefs::PlayerPrefs;

class MarksTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::Use(prefs::PreferenceStore::InMemory()); }
  void TearDown() override {
    PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    // One test turns the debug build on; without this it would stay on for the tests that follow.
    OrvDebug::SetDebugBuildForTesting(false);
  }
};

TEST(Base64Test, Rfc4648Vectors) {
  // f, fo and foo end in two, one and no padding characters, and the last pair has bytes above
  // 127, which a signed char would hold as negative numbers.
  const std::pair<std::string, std::string> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {"\xff\xfe", "//4="}};
  for (const auto& [plain, coded] : vectors) {
    std::vector<uint8_t> bytes(plain.begin(), plain.end());
    EXPECT_EQ(Base64Encode(bytes), coded);
    std::vector<uint8_t> back;
    ASSERT_TRUE(Base64Decode(coded, &back)) << coded;
    EXPECT_EQ(back, bytes);
  }
  std::vector<uint8_t> out;
  // In turn: a length that is not a multiple of four, a character outside the alphabet, three
  // padding characters, padding in the middle, a letter after padding, and a leading space.
  for (const char* bad : {"abc", "ab!d", "a===", "Zg==Zg==", "Zg=a", " Zg="})
    EXPECT_FALSE(Base64Decode(bad, &out)) << bad;
}

TEST_F(MarksTest, StoredFormByteForByte) {
  struct Case {
    std::vector<std::string> list;
    // The part before the first bar is Base64 and carries the lengths; after it the strings run
    // together with nothing between them. 1|1|1 and 43|2|10 become 1|1|143|2|10, which only the
    // lengths can split again.
    std::string stored;
  } cases[] = {
      {{}, "Aw==|"},
      {{"1|1|1"}, "AwU=|1|1|1"},
      {{"1|1|1", "43|2|10"}, "AwUH|1|1|143|2|10"},
      {{"", "가나", "😀"}, "AwACAg==|가나😀"},  // lengths in UTF-16 code units: 0, 2, 2
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(StringArrayPrefs::SetStringArray("K", c.list));
    EXPECT_EQ(PlayerPrefs::GetString("K"), c.stored);
    EXPECT_EQ(StringArrayPrefs::GetStringArray("K"), c.list);
  }
}

TEST_F(MarksTest, UnreadableValuesReadAsEmptyWithOneErrorLine) {
  struct Case {
    std::string stored, message;
  } cases[] = {
      {"abc|1|1|1", "Corrupt preference file for KeyForBookMark"},  // "|" at position 3
      {"|", "Corrupt preference file for KeyForBookMark"},
      {"no bar at all", "Corrupt preference file for KeyForBookMark"},
      {"AwUH|1|1|143|2|1", "Corrupt preference file for KeyForBookMark"},  // lengths announce more
      {"A!U=|1|1|1", "Corrupt preference file for KeyForBookMark"},        // not Base64
      {"AQU=|1|1|1", "KeyForBookMark is not a string array"},              // type 1 (Int32)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Written straight to the preferences, past the code that builds the stored form, which would
    // not produce such values.
    PlayerPrefs::SetString("KeyForBookMark", c.stored);
    LogCapture log;
    EXPECT_TRUE(TextUI::GetBookMarkList().empty());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
    log.Clear();
    EXPECT_TRUE(StringArrayPrefs::GetStringArray("KeyForBookMark").empty());  // uncached path too
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
  }
}

TEST_F(MarksTest, AbsentAndEmptyListsReadSilently) {
  LogCapture log;
  EXPECT_TRUE(TextUI::GetHighLightList().empty());
  PlayerPrefs::SetString("KeyForHightLight", "Aw==|");
  EXPECT_TRUE(TextUI::GetHighLightList().empty());
  // The header announces one string of five characters; what follows it is dropped without an
  // error. The opposite case, too little text for the lengths, counts as corrupt in the test
  // above.
  PlayerPrefs::SetString("KeyForHightLight", "AwU=|1|1|1left over");
  EXPECT_EQ(TextUI::GetHighLightList(), std::vector<std::string>{"1|1|1"});
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(MarksTest, OverlongEntryIsRefusedAndNothingStored) {
  StringArrayPrefs::SetStringArray("K", {"a"});
  LogCapture log;
  // The entry b alone would be accepted, but one overlong string refuses the whole list, so K
  // still holds a.
  EXPECT_FALSE(StringArrayPrefs::SetStringArray("K", {"b", std::string(256, 'x')}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Strings cannot be longer than 255 characters when setting K"));
  EXPECT_EQ(StringArrayPrefs::GetStringArray("K"), std::vector<std::string>{"a"});
  EXPECT_TRUE(StringArrayPrefs::SetStringArray("K", {std::string(255, 'x')}));
  // 128 two-unit characters are 256 UTF-16 code units although only 128 characters.
  std::string emoji;
  for (int i = 0; i < 128; ++i) emoji += "😀";
  EXPECT_FALSE(StringArrayPrefs::SetStringArray("K", {emoji}));
}

TEST_F(MarksTest, AddKeepsTheNewest99) {
  for (int i = 1; i <= 99; ++i) TextUI::AddHightLight("1|1|" + std::to_string(i));
  ASSERT_EQ(TextUI::GetHighLightList().size(), 99u);
  // The hundredth entry pushes out the oldest, 1|1|1, so the list begins at 1|1|2 and stays at 99.
  TextUI::AddHightLight("2|2|2");
  auto list = TextUI::GetHighLightList();
  ASSERT_EQ(list.size(), 99u);
  EXPECT_EQ(list.front(), "1|1|2");
  EXPECT_EQ(list.back(), "2|2|2");
}

// A verse is in a list once however often it is added, so one delete takes it away.
TEST_F(MarksTest, AVerseIsInAListOnceAndOneDeleteRemovesIt) {
  OrvDebug::SetDebugBuildForTesting(true);
  TextUI::AddUnderLine("1|1|1");
  TextUI::AddUnderLine("2|2|2");
  // Adding a verse that is already there moves it to the end, as the newest.
  TextUI::AddUnderLine("1|1|1");
  EXPECT_EQ(TextUI::GetUnderLineList(), (std::vector<std::string>{"2|2|2", "1|1|1"}));
  LogCapture log;
  TextUI::DeleteUnderLine("1|1|1");
  // The number logged is the list's length before the delete: 2 here, and 1 below, where nothing
  // is removed.
  EXPECT_TRUE(log.Contains("2underLine"));
  EXPECT_EQ(TextUI::GetUnderLineList(), std::vector<std::string>{"2|2|2"});
  EXPECT_FALSE(MarkStore::Get().CoversKey(MarkKind::Underline, "1|1|1"));
  TextUI::DeleteUnderLine("9|9|9");  // not there: the count is logged, the list stored as it was
  EXPECT_TRUE(log.Contains("1underLine"));
  EXPECT_EQ(TextUI::GetUnderLineList(), std::vector<std::string>{"2|2|2"});
  // An empty key is ignored by both calls; not even an empty list is written, so the preference
  // does not exist afterwards.
  TextUI::AddBookMark("");
  TextUI::DeleteBookMark("");
  EXPECT_FALSE(PlayerPrefs::HasKey("KeyForBookMark"));
}

TEST_F(MarksTest, ACorruptListIsOverwrittenByTheNextChange) {
  PlayerPrefs::SetString("KeyForBookMark", "abc|1|1|1");
  // The corrupt value reads as empty, so the new verse is added to an empty list and that list
  // replaces it; whatever the old value held is gone.
  TextUI::AddBookMark("3|3|3");
  EXPECT_EQ(PlayerPrefs::GetString("KeyForBookMark"), "AwU=|3|3|3");
}

TEST_F(MarksTest, ReadsSeeEveryWriteAtOnce) {
  TextUI::AddBookMark("1|1|1");
  EXPECT_TRUE(MarkSnapshot(kKeyForBookMark)->Contains("1|1|1"));
  PlayerPrefs::SetString("KeyForBookMark", "AwU=|2|2|2");  // written behind the marks store's back
  EXPECT_EQ(TextUI::GetBookMarkList(), std::vector<std::string>{"2|2|2"});
  PlayerPrefs::DeleteKey("KeyForBookMark");
  EXPECT_TRUE(TextUI::GetBookMarkList().empty());
}

TEST(MarksOnDisk, ChangesAreForcedToDiskAndSurviveARestart) {
  storetest::ScratchDir dir;
  const auto file = dir.path() / "prefs.sqlite";
  PlayerPrefs::Use(prefs::PreferenceStore::Open(file));
  TextUI::AddHightLight("12|3|4");
  TextUI::AddBookMark("1|1|1");
  TextUI::AddBookMark("2|1|1");
  TextUI::DeleteBookMark("1|1|1");
  // A second reader of the same file sees the forced values while the first is still open,
  // without anyone asking the first to save: the store's writer forces marks by itself.
  std::unique_ptr<prefs::PreferenceStore> other;
  // Up to 1000 tries 10 ms apart, so at least ten seconds before giving up. It waits for the
  // bookmark list as it is after the delete, the last change made; if that does not come, the
  // checks below fail.
  for (int tries = 0; tries < 1000; ++tries) {
    other = prefs::PreferenceStore::Open(file);
    if (StringArrayPrefs::GetStringArray(*other, kKeyForBookMark) == std::vector<std::string>{"2|1|1"}) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(StringArrayPrefs::GetStringArray(*other, kKeyForHightLight), std::vector<std::string>{"12|3|4"});
  EXPECT_EQ(StringArrayPrefs::GetStringArray(*other, kKeyForBookMark), std::vector<std::string>{"2|1|1"});
  // Lets go of the file store while the scratch directory is still in scope, and leaves later
  // tests an in-memory one.
  PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
}

}  // namespace
}  // namespace lectio
