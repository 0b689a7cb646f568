// The keyboard's shortcuts as a German reader meets them: F1 lists them under the names their
// keyboard prints, and Ctrl+G, Ctrl+comma and Enter open what the list says.
#include <gtest/gtest.h>

#include <string>

#include "e2e/reader_run.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;

TEST(ShortcutsE2E, F1ListsThemInTheReadersLanguageAndEachOpensWhatItNames) {
  LECTIO_REQUIRE(TextsImported("data_bible_german.lar"), "the imported German text");
  testing::ScratchFolder dir;
  const fs::path d = dir.path();
  auto dump = [&](const char* name) { return "dump " + (d / name).string() + "\n"; };
  const std::string script = "wait 200\nkey F1\nwait 20\n" + dump("help.json") + "key Escape\nwait 10\n" +
                             dump("closed.json") + "key Ctrl+G\nwait 20\n" + dump("picker.json") +
                             "key Escape\nwait 10\nkey Ctrl+,\nwait 20\n" + dump("settings.json") +
                             "key Escape\nwait 10\nkey Right\nwait 60\nkey Return\nwait 20\n" + dump("panel.json");
  const ReaderRun run = RunReader(d, script, "--lang 15");
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const nlohmann::json help = ReadDump(d / "help.json");
  EXPECT_FALSE(DumpedLabel(help, "_help/", "Tastenkürzel").is_null());
  EXPECT_FALSE(DumpedLabel(help, "/lbKeys", "Strg+F").is_null()) << "the German keyboard's name of Ctrl";
  EXPECT_FALSE(DumpedLabel(help, "/lbAction", "Im Text suchen").is_null());
  EXPECT_TRUE(help["layout"].empty()) << help["layout"].dump(1);
  EXPECT_TRUE(DumpedLabel(ReadDump(d / "closed.json"), "_help/").is_null()) << "Escape closes it";

  EXPECT_FALSE(DumpedLabel(ReadDump(d / "picker.json"), "_select/", "1. Mose").is_null());
  EXPECT_FALSE(DumpedLabel(ReadDump(d / "settings.json"), "_setting/", "Deutsch").is_null());
  // Enter opens the panel of the verse the reader shows.
  EXPECT_FALSE(DumpedLabel(ReadDump(d / "panel.json"), "TextUI/", "1. Mose 1:2").is_null());
}

}  // namespace
}  // namespace lectio
