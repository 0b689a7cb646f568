// A mark made in one text is on the same verse in a text numbered otherwise: the KJV's Psalm 23:1
// is the Russian Synodal's Psalm 22:1, in the pager, the chapter view and the bookmark list, and
// after a restart.
#include <gtest/gtest.h>

#include <string>

#include "e2e/reader_run.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;

TEST(MarksAcrossTextsE2E, AnEnglishMarkOnPsalm23ShowsOnTheSynodalsPsalm22) {
  LECTIO_REQUIRE(TextsImported("data_bible_english.lar") && TextsImported("data_bible_russian.lar"),
                 "the imported English and Russian texts");
  testing::ScratchFolder dir;
  const fs::path d = dir.path();
  for (const char* kind : {"bookmark", "highlight"}) {
    const auto added = RunCli(d, {"--lang", "10", "marks", "add", kind, "Ps 23:1"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
  }
  // The Russian chapter marks its verse 1, the verse the KJV numbers Psalm 23:1, and not its
  // Psalm 23:1 (the KJV's Psalm 24:1).
  const std::string ps22 = RunCli(d, {"--lang", "30", "--markup", "chapter", "19", "22"}).out;
  EXPECT_NE(ps22.find("[url=19|22|1][b][FF0000]"), std::string::npos) << ps22.substr(0, 300);
  const std::string ps23 = RunCli(d, {"--lang", "30", "--markup", "chapter", "19", "23"}).out;
  EXPECT_EQ(ps23.find("[b][FF0000]"), std::string::npos) << ps23.substr(0, 300);

  for (int run = 0; run < 2; ++run) {  // and again after a restart
    SCOPED_TRACE("run " + std::to_string(run));
    // To the Synodal's Psalm 22:1 through the field for a place, as a reader goes there.
    const std::string script =
        "wait 200\nkey Ctrl+L\nwait 5\ntext Пс 22:1\nwait 5\nkey Return\nwait 60\nkey Ctrl+B\nwait 20\n"
        "dump " +
        (d / "bookmarks.json").string() + "\nkey Escape\nwait 10\ndump " + (d / "pager.json").string() + "\n";
    const ReaderRun shown = RunReader(d, script, "--lang 30");
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_FALSE(DumpedLabel(ReadDump(d / "bookmarks.json"), "bookmark", "[Псалтирь 22 : 1]").is_null());
    const nlohmann::json marked = DumpedLabel(ReadDump(d / "pager.json"), "/lbText", "[url=19|22|1]");
    ASSERT_FALSE(marked.is_null());
    EXPECT_NE(marked["text"].get<std::string>().find("[FF0000]"), std::string::npos) << marked["text"];
  }
}

}  // namespace
}  // namespace lectio
