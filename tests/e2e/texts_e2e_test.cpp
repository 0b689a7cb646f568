// Every installed text on the imported texts: lectio-cli chooses one by its abbreviation, and the
// settings offer the second text among all of them and the first among the language's own, each
// by name and abbreviation, the choice kept across a restart.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "e2e/reader_run.hpp"
#include "platform/prefs/preference_store.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;
using nlohmann::json;

constexpr const char* kLoad = "wait 200\n";
constexpr const char* kLandscape = "resize 1280 720\nwait 20\n";

class TextsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    LECTIO_REQUIRE(TextsImported("data_bible_english_2.lar") && TextsImported("data_bible_texts.lar"),
                   "the imported texts with a second English one");
  }
  ReaderRun Play(const std::string& script) {
    ReaderRun run = RunReader(dir_.path(), script, "--lang 10");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run;
  }
  json DumpAfter(const std::string& script, const std::string& name) {
    const fs::path file = dir_.path() / (name + ".json");
    Play(std::string(kLoad) + kLandscape + script + "wait 5\ndump " + file.string() + "\n");
    return ReadDump(file);
  }
  std::string Stored(const char* key) {
    return prefs::PreferenceStore::Open(dir_.path() / "prefs.sqlite")->GetString(key, "?");
  }
  lectio::testing::ScratchFolder dir_;
};

TEST_F(TextsE2E, TheCommandLineChoosesATextByItsAbbreviationAndRefusesAnUnknownOne) {
  const struct {
    const char* text;
    const char* abbreviation;
    const char* language;
  } cases[] = {{"ASV", "ASV", "English"},
               {"asv", "ASV", "English"},
               {"KJV", "KJV", "English"},
               {"GerBoLut", "Bolsinger Luther", "German"},
               {"Synodal", "Synodal", "Russian"}};
  for (const auto& c : cases) {
    const auto r = RunCli(dir_.path(), {"--lang", "10", "--text", c.text, "info"});
    ASSERT_EQ(r.exitCode, 0) << c.text << ": " << r.err;
    const json info = json::parse(r.out);
    EXPECT_EQ(info["text"], c.abbreviation) << c.text;
    EXPECT_EQ(info["texts"], c.language) << c.text;
    EXPECT_GT(info["verses"].get<int>(), 31000) << c.text;
  }
  const auto asv = RunCli(dir_.path(), {"--lang", "10", "--text", "ASV", "verse", "43", "3", "16"});
  const auto kjv = RunCli(dir_.path(), {"--lang", "10", "--text", "KJV", "verse", "43", "3", "16"});
  EXPECT_TRUE(asv.out.starts_with("[John 3 : 16] ")) << asv.out;
  EXPECT_NE(asv.out, kjv.out);

  const auto unknown = RunCli(dir_.path(), {"--lang", "10", "--text", "NOPE", "info"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("unknown text NOPE; installed: KJV, "), std::string::npos) << unknown.err;
  EXPECT_NE(unknown.err.find(", ASV"), std::string::npos) << unknown.err;
  // A name that could be a path is only ever a name to look up.
  EXPECT_EQ(RunCli(dir_.path(), {"--lang", "10", "--text", "../Linux", "info"}).exitCode, 2);
}

// The reader's --text chooses the text to read first, in its language, and keeps the choice; an
// unknown one is a usage error.
TEST_F(TextsE2E, TheReadersTextOptionChoosesTheFirstText) {
  const ReaderRun kjv = RunReader(dir_.path(), kLoad, "--text KJV");
  const ReaderRun asv = RunReader(dir_.path(), kLoad, "--text asv");
  ASSERT_EQ(asv.exitCode, 0) << asv.err;
  EXPECT_EQ(asv.summary["texts"], "English");
  EXPECT_NE(asv.summary["verses"], kjv.summary["verses"]);  // the two count their verses apart
  EXPECT_EQ(Stored("FirstText"), "ASV");
  EXPECT_EQ(RunReader(dir_.path(), kLoad).summary["verses"], asv.summary["verses"]);
  const ReaderRun russian = RunReader(dir_.path(), kLoad, "--text Synodal");
  EXPECT_EQ(russian.summary["language"], 30);
  const ReaderRun unknown = RunReader(dir_.path(), kLoad, "--text NOPE");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("lectio: unknown text NOPE; installed: "), std::string::npos) << unknown.err;
}

TEST_F(TextsE2E, TheSettingsOfferEveryTextByNameAndAbbreviationAndKeepTheChoice) {
  const json reader = DumpAfter("", "reader");
  const std::string openSettings = TapOnLabel(reader, "btSetting/Label");
  const json settings = DumpAfter(openSettings, "settings");
  const std::string openSecond = TapOnLabel(settings, "/SecondText/Row/btSelect/Label", "_HOR_");
  const json sheet = DumpAfter(openSettings + "wait 10\n" + openSecond, "sheet");
  EXPECT_EQ(DumpedLabel(sheet, "/Second_10_2/Label")["text"], "American Standard Version (1901) — ASV");
  EXPECT_TRUE(DumpedLabel(sheet, "/Second_30/Label").is_object());
  EXPECT_NE(DumpedLabel(sheet, "/Second_15_2/Label")["text"].get<std::string>().find(" — Bolsinger Luther"),
            std::string::npos);
  EXPECT_TRUE(DumpedLabel(sheet, "/Second_10/Label").is_null());  // the first text itself
  EXPECT_TRUE(sheet["layout"].empty()) << sheet["layout"];

  // ASV beside the KJV: stored by module, its language for readers that know only languages.
  const json chosen =
      DumpAfter(openSettings + "wait 10\n" + openSecond + "wait 10\n" + TapOnLabel(sheet, "/Second_10_2/Label") + kLoad,
                "chosen");
  EXPECT_EQ(Stored("SecondText"), "ASV");
  EXPECT_EQ(StoredInt(dir_.path(), "SecondLang", -99), 10);
  const json restarted = DumpAfter("", "restarted");
  for (const json* dump : {&chosen, &restarted}) {
    const json partner = DumpedLabel(*dump, "/lbSecond", "[url=1|1|1]");
    ASSERT_TRUE(partner.is_object());
    EXPECT_NE(partner["text"], DumpedLabel(*dump, "/lbText", "[url=1|1|1]")["text"]);
  }
  EXPECT_EQ(DumpedLabel(DumpAfter(openSettings, "settings-again"), "/SecondText/Row/Names/lbName")["text"],
            "[FF6333]S[-]econd text: English (ASV)");
  // The search says which of the two English texts it looks in.
  const json search = DumpAfter("key Ctrl+F\nwait 5\n", "search");
  const json searchIn = DumpedLabel(search, "btSearchText", "English (KJV)");
  ASSERT_TRUE(searchIn.is_object()) << search;
  const json searchSecond =
      DumpAfter("key Ctrl+F\nwait 5\n" + TapOnLabel(search, "btSearchText/Label") + "wait 5\n", "search-second");
  EXPECT_TRUE(DumpedLabel(searchSecond, "btSearchText", "English (ASV)").is_object());

  // The first text among English's own two: both offered, no "none"; the choice is stored.
  const std::string openFirst = TapOnLabel(settings, "/FirstText/Row/btSelect/Label", "_HOR_");
  const json firstSheet = DumpAfter(openSettings + "wait 10\n" + openFirst, "first");
  EXPECT_EQ(DumpedLabel(firstSheet, "/Second_10/Label")["text"], "King James Version — KJV");
  EXPECT_TRUE(DumpedLabel(firstSheet, "/Second_10_2/Label").is_object());
  EXPECT_TRUE(DumpedLabel(firstSheet, "/Second_None/Label").is_null());
  EXPECT_TRUE(DumpedLabel(firstSheet, "/Second_30/Label").is_null());
  DumpAfter(openSettings + "wait 10\n" + openFirst + "wait 10\n" + TapOnLabel(firstSheet, "/Second_10_2/Label") + kLoad,
            "asv-first");
  EXPECT_EQ(Stored("FirstText"), "ASV");
  const json asvFirst = DumpAfter(openSettings, "asv-first-restarted");
  EXPECT_EQ(DumpedLabel(asvFirst, "/FirstText/Row/Names/lbName")["text"], "Translation : ASV");
  // ASV read first, the second text chosen as ASV is none: a text is never beside itself.
  EXPECT_TRUE(DumpedLabel(asvFirst, "/lbSecond").is_null());
}

}  // namespace
}  // namespace lectio
