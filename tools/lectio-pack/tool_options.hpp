#pragma once
// The command lines of the importer's programs: "--name value" pairs and --help (or -h).
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace lectio::pack {

// The items of a comma separated list, empty ones left out.
std::set<std::string> SplitList(const std::string& list);

struct ToolOption {
  std::string name;  // with its dashes, "--out"
  // Takes the option's value; answers an error text ("" when the value was taken).
  std::function<std::string(const std::string& value)> take;
};

// An option whose value is a path, or a comma separated list, stored as it comes.
ToolOption PathOption(std::string name, std::filesystem::path& out);
template <typename List>
ToolOption ListOption(std::string name, List& out) {
  return {std::move(name), [&out](const std::string& value) {
            out = SplitList(value);
            return std::string();
          }};
}

enum class ParseOutcome { Run, Help, Refused };

// Hands each option's value to its handler in order. An unknown option, a missing value or a
// refused value is said on `err` as "<program>: ..." (with the usage where the command line was
// the fault) and refuses the whole line; --help stops at once with Help.
ParseOutcome ParseToolOptions(const std::string& program, const std::string& usage,
                              const std::vector<ToolOption>& options, const std::vector<std::string>& args,
                              std::ostream& err);

// The arguments after the program's name.
std::vector<std::string> ArgsOf(int argc, char** argv);

}  // namespace lectio::pack
