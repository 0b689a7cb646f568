// lectio-cli marks: the same store for scripts, each failure an exit code and a line.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "faults/processes.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/verse_marks.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::faults {
namespace {

using testing::ChildProcess;

// Runs lectio-cli as a child process and checks its exit code, its output and what it leaves
// stored. Every call in a test gets the same preference file in the fixture's scratch folder, so a
// mark made by one call reaches the next only through that file, and the order of the calls
// matters. Each test has a fixture of its own and starts without marks.
class MarksCli : public ::testing::Test {
 protected:
  testing::ChildResult Cli(const std::vector<std::string>& args) {
    testing::ChildOptions options;
    options.env = {"LECTIO_PREFS=" + (dir_ / "prefs.sqlite").string()};
    return ChildProcess::Run(kCli, args, dir_.path(), options, 60);
  }
  lectio::testing::ScratchFolder dir_;
};

TEST_F(MarksCli, AddListRemoveExportAndImport) {
  const auto high = Cli({"marks", "add", "highlight", "John 3:16", "--colour", "green"});
  ASSERT_EQ(high.exitCode, 0) << high.err;
  // A successful add prints the new mark's id on its first line; the newline is cut off so that
  // the id can be passed to remove below.
  const std::string id = high.out.substr(0, high.out.find('\n'));
  ASSERT_EQ(Cli({"marks", "add", "note", "John 3:16-18", "--note", "For God so loved"}).exitCode, 0);
  ASSERT_EQ(Cli({"marks", "add", "bookmark", "Ps.23.1"}).exitCode, 0);

  // The plain lists are as they always were; the range is in none of them.
  const auto lists = Cli({"marks"});
  // Keys are book|chapter|verse, so John 3:16 is 43|3|16 and Psalm 23:1 is 19|23|1. A kind without
  // marks is still printed, as an empty array.
  EXPECT_EQ(
      nlohmann::json::parse(lists.out),
      (nlohmann::json{{"highlight", {"43|3|16"}}, {"underline", nlohmann::json::array()}, {"bookmark", {"19|23|1"}}}));

  const auto notes = Cli({"marks", "list", "--kind", "note"});
  EXPECT_NE(notes.out.find(R"("ref":"John.3.16-John.3.18")"), std::string::npos) << notes.out;
  EXPECT_NE(notes.out.find(R"("note":"For God so loved")"), std::string::npos) << notes.out;
  // One line per mark: the filter has left out the highlight and the bookmark.
  EXPECT_EQ(std::count(notes.out.begin(), notes.out.end(), '\n'), 1);

  const auto file = dir_ / "marks.jsonl";
  ASSERT_EQ(Cli({"marks", "export", file.string()}).exitCode, 0);
  EXPECT_EQ(Cli({"marks", "remove", id}).exitCode, 0);
  EXPECT_EQ(Cli({"marks", "list", "--kind", "highlight"}).out, "");
  // The file holds three marks. Only the highlight was removed since the export, so it is added
  // again, while the note and the bookmark are still stored and are merged.
  const auto import = Cli({"marks", "import", file.string()});
  EXPECT_EQ(import.exitCode, 0) << import.err;
  EXPECT_EQ(import.out, "added 1, merged 2, skipped 0\n");
  EXPECT_EQ(Cli({"marks", "list"}).out, ReadAll(file));
}

TEST_F(MarksCli, WhatCannotBeDoneIsAnErrorAndChangesNothing) {
  ASSERT_EQ(Cli({"marks", "add", "bookmark", "Gen 1:1"}).exitCode, 0);
  const auto hostile = dir_ / "hostile.xml";
  {
    // The inner block closes the stream, so the text is written out before the command reads the
    // file.
    std::ofstream out(hostile);
    out << "<SwordBookmarks><Bookmark key=\"John 3:16\"/>";  // never closed
  }
  // An unknown kind or subcommand exits with 2; the other failures, an unknown colour among them,
  // exit with 1.
  const struct {
    std::vector<std::string> args;
    int exit;
    std::string err;
  } cases[] = {
      {{"marks", "add", "bookmark", "Hezekiah 1:1"}, 1, "unknown book"},
      {{"marks", "add", "bookmark", "John 3:99"}, 1, "ends at verse 36"},
      {{"marks", "add", "scribble", "John 3:16"}, 2, "unknown kind"},
      {{"marks", "add", "highlight", "John 3:16", "--colour", "ultraviolet"}, 1, "unknown colour"},
      {{"marks", "remove", "no-such-id"}, 1, "no mark no-such-id"},
      {{"marks", "import", hostile.string()}, 1, "nothing was imported"},
      {{"marks", "import", (dir_ / "absent.jsonl").string()}, 1, "cannot open"},
      {{"marks", "list", "--kind", "scribble"}, 2, "unknown kind"},
      {{"marks", "frobnicate"}, 2, "unknown marks command"},
  };
  for (const auto& c : cases) {
    const auto r = Cli(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << c.args.back() << ": " << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  // Only the bookmark made at the start may remain.
  const std::string left = Cli({"marks", "list"}).out;
  EXPECT_EQ(std::count(left.begin(), left.end(), '\n'), 1) << left;
}

// A list that lost its last character: the entries before the damage are printed, and the
// damage is said.
TEST_F(MarksCli, ADamagedListPrintsEveryReadableEntry) {
  std::vector<std::string> list;
  for (int v = 1; v <= 99; ++v) list.push_back("1|1|" + std::to_string(v));
  {
    auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
    ASSERT_TRUE(StringArrayPrefs::SetStringArray(*store, kKeyForHightLight, list));
    std::string raw = store->GetString(kKeyForHightLight);
    // The cut falls in the last entry, 1|1|99, which must be dropped and not printed as a shorter
    // key.
    raw.pop_back();
    store->SetString(kKeyForHightLight, raw);
    ASSERT_TRUE(store->Save());
  }
  const auto r = Cli({"marks"});
  // Damage is a warning on stderr, not a failure, so the exit code stays 0.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  list.pop_back();
  EXPECT_EQ(nlohmann::json::parse(r.out)["highlight"], nlohmann::json(list));
  EXPECT_NE(r.err.find("damaged; 98 entries could be read"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lectio::faults
