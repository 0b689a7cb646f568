/*
 * Reads a command line strictly as pairs, handing each value to the handler of the option with
 * that name and stopping at the first problem. Handlers run as their pairs are met, so values
 * taken before a refusal or --help stay stored.
 */
#include "tool_options.hpp"

#include <ostream>
#include <sstream>

namespace lectio::pack {

ParseOutcome ParseToolOptions(const std::string& program, const std::string& usage,
                              const std::vector<ToolOption>& options, const std::vector<std::string>& args,
                              std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") return ParseOutcome::Help;
    if (i + 1 >= args.size()) {
      err << program << ": " << arg << " needs a value\n" << usage;
      return ParseOutcome::Refused;
    }
    // The value is taken unseen: in "--out --help" the second word is the value of --out, not a
    // call for help.
    const std::string& value = args[++i];
    const ToolOption* option = nullptr;
    for (const ToolOption& o : options) {
      if (o.name == arg) option = &o;
    }
    if (!option) {
      err << program << ": unknown option " << arg << "\n" << usage;
      return ParseOutcome::Refused;
    }
    if (const std::string error = option->take(value); !error.empty()) {
      err << program << ": " << error << "\n";
      return ParseOutcome::Refused;
    }
  }
  return ParseOutcome::Run;
}

// The handler keeps a reference, so `out` must outlive the option.
ToolOption PathOption(std::string name, std::filesystem::path& out) {
  return {std::move(name), [&out](const std::string& value) {
            out = value;
            return std::string();
          }};
}

// The set sorts and merges: "b,a,,b" gives a and b. Spaces around items are kept.
std::set<std::string> SplitList(const std::string& list) {
  std::set<std::string> items;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) items.insert(item);
  }
  return items;
}

std::vector<std::string> ArgsOf(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

}  // namespace lectio::pack
