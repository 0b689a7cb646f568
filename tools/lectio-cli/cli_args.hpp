#pragma once
// The command line of lectio-cli, read apart from running it (the fuzz target reads it too).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lectio::cli {

struct Command {
  std::optional<int> lang;
  std::optional<std::string> text;  // an installed text by abbreviation or module ("ASV")
  bool markup = false;
  bool matchCase = false;    // search only: exact characters, as typed
  bool wholeWords = false;   // search only: terms as whole words
  bool anyPart = false;      // search only: terms anywhere, inside words too
  std::optional<int> page;   // search only, from 1
  std::string name;          // info, books, verse, chapter, search, ref, marks or sync
  std::vector<int> numbers;  // verse: B C V; chapter: B C
  std::string keyword;       // search: the query; ref: the reference
  // marks: the subcommand (empty for the plain lists) and its arguments; its options.
  std::vector<std::string> marks;
  std::optional<std::string> colour, note, kind;
};

struct CommandLine {
  enum class Outcome { Run, Help, Usage } outcome = Outcome::Usage;
  Command command;  // Run
  std::string why;  // Usage: what is wrong
};

// A whole number in the int range, or nothing.
std::optional<int> ParseInt(std::string_view s);

CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace lectio::cli
