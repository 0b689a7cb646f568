// The importer programs' command lines: values reach their options in order, and a line that
// cannot be read is refused whole with one line saying why.
#include <gtest/gtest.h>

#include <sstream>

#include "tool_options.hpp"

namespace lectio::pack {
namespace {

struct Seen {
  std::vector<std::string> taken;
  std::vector<ToolOption> Table() {
    return {{"--out",
             [this](const std::string& v) {
               taken.push_back("out=" + v);
               return std::string();
             }},
            {"--level", [this](const std::string& v) {
               taken.push_back("level=" + v);
               return v == "0" ? std::string("--level must be a number from 1 to 22") : std::string();
             }}};
  }
};

TEST(ToolOptions, ValuesReachTheirOptionsAndFaultsRefuseTheLine) {
  struct Case {
    std::vector<std::string> args;
    ParseOutcome outcome;
    std::vector<std::string> taken;
    std::string err;
  };
  const Case cases[] = {
      {{}, ParseOutcome::Run, {}, ""},
      {{"--out", "a", "--level", "3", "--out", "b"}, ParseOutcome::Run, {"out=a", "level=3", "out=b"}, ""},
      {{"--out", "a", "--help", "--bogus"}, ParseOutcome::Help, {"out=a"}, ""},
      {{"-h"}, ParseOutcome::Help, {}, ""},
      {{"--out"}, ParseOutcome::Refused, {}, "tool: --out needs a value\nUSAGE"},
      {{"--bogus", "x", "--out", "a"}, ParseOutcome::Refused, {}, "tool: unknown option --bogus\nUSAGE"},
      // A refused value says why without the usage, and nothing after it is read.
      {{"--level", "0", "--out", "a"},
       ParseOutcome::Refused,
       {"level=0"},
       "tool: --level must be a number from 1 to 22\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Seen seen;
    std::ostringstream err;
    EXPECT_EQ(ParseToolOptions("tool", "USAGE", seen.Table(), c.args, err), c.outcome);
    EXPECT_EQ(seen.taken, c.taken);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(ToolOptions, ListsDropEmptyItems) {
  EXPECT_EQ(SplitList("English,,Korean,English,"), (std::set<std::string>{"English", "Korean"}));
  EXPECT_TRUE(SplitList("").empty());
}

}  // namespace
}  // namespace lectio::pack
