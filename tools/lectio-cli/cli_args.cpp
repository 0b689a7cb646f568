/*
 * Parses the arguments in two stages. The first loop stores options in the Command and gathers the
 * remaining words; then the first word picks the command, and its argument count and the options
 * given are checked against it. Run is set only after those checks, so main can index numbers and
 * marks without counting them again.
 */
#include "cli_args.hpp"

#include "store/language_sets.hpp"

namespace lectio::cli {

std::optional<int> ParseInt(std::string_view s) {
  if (s.empty()) return std::nullopt;
  size_t i = s[0] == '-' ? 1 : 0;
  // A lone "-" has no digits and is refused.
  if (i == s.size()) return std::nullopt;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    // Checking after each digit keeps v small enough that the next multiplication cannot overflow,
    // however long the input. The bound is one above the int maximum so that "-2147483648" gets
    // through; a positive 2147483648 is refused after the loop.
    if (v > 2147483648LL) return std::nullopt;
  }
  if (s[0] == '-') v = -v;
  if (v > 2147483647LL) return std::nullopt;
  return static_cast<int>(v);
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine out;
  // Returns a copy of out, so a failing check can record its reason and leave in one statement.
  auto usage = [&](std::string why) {
    out.outcome = CommandLine::Outcome::Usage;
    out.why = std::move(why);
    return out;
  };
  Command& cmd = out.command;
  std::vector<std::string> args;
  bool positionalOnly = false;  // after "--", so a keyword may begin with "--"
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (positionalOnly) {
      args.emplace_back(a);
    } else if (a == "--") {
      positionalOnly = true;
    } else if (a == "--help" || a == "-h") {
      // Help wins over whatever follows it, but an error earlier on the line has already returned.
      out.outcome = CommandLine::Outcome::Help;
      return out;
    } else if (a == "--markup") {
      cmd.markup = true;
    } else if (a == "--match-case") {
      cmd.matchCase = true;
    } else if (a == "--whole-words") {
      cmd.wholeWords = true;
    } else if (a == "--any-part") {
      cmd.anyPart = true;
    } else if (a == "--lang" || a == "--page") {
      if (i + 1 >= argc) return usage(std::string(a) + " needs a number");
      auto n = ParseInt(argv[++i]);
      // The increment above has consumed the value, so argv[i] now names the bad text itself.
      if (!n) return usage(std::string(a) + " needs a number, not " + argv[i]);
      if (a == "--lang" && !IsOfferedLanguage(*n))
        return usage("--lang " + std::string(argv[i]) + " is not a language the reader offers (one of " +
                     OfferedLanguageList() + ")");
      (a == "--lang" ? cmd.lang : cmd.page) = *n;
    } else if (a == "--colour" || a == "--note" || a == "--kind") {
      // The value is taken as it stands, even if it is empty or begins with "--"; an empty note
      // still counts as given in the checks below.
      if (i + 1 >= argc) return usage(std::string(a) + " needs a value");
      (a == "--colour" ? cmd.colour : a == "--note" ? cmd.note : cmd.kind) = std::string(argv[++i]);
    } else if (a == "--text") {
      if (i + 1 >= argc || !*argv[i + 1]) return usage("--text needs a text's abbreviation");
      cmd.text = argv[++i];
    } else if (a.size() > 2 && a.substr(0, 2) == "--") {
      // Only a double dash makes an unknown option. A word like "-5" falls through to the
      // arguments, where ParseInt can read it as a negative number.
      return usage("unknown option " + std::string(a));
    } else {
      args.emplace_back(a);
    }
  }
  if (args.empty()) return usage("no command");
  cmd.name = args[0];
  // args[0] is the command's own name, hence the one extra.
  auto expectArgs = [&](size_t n) { return args.size() == n + 1; };

  if (cmd.name == "marks") {
    cmd.marks.assign(args.begin() + 1, args.end());
    const std::string sub = cmd.marks.empty() ? std::string() : cmd.marks[0];
    // Each subcommand with its count of arguments after it.
    const size_t want = sub.empty() || sub == "list" ? 0 : sub == "add" ? 2 : 1;
    // This comes before the count check because an unknown subcommand also gets a want of 1 and
    // would otherwise be told a wrong count.
    if (!sub.empty() && sub != "add" && sub != "remove" && sub != "list" && sub != "export" && sub != "import")
      return usage("unknown marks command " + sub);
    // marks holds the subcommand too: "add note REF" gives size 3 against a want of 2 plus 1.
    // RunMarks relies on this when it reads marks[1] and marks[2].
    if (cmd.marks.size() != (sub.empty() ? 0 : want + 1))
      return usage(sub.empty() ? "marks takes add, remove, list, export or import"
                               : "marks " + sub + " takes " + std::to_string(want) + " arguments");
    if ((cmd.colour || cmd.note) && sub != "add") return usage("--colour and --note belong to marks add");
    if (cmd.kind && sub != "list") return usage("--kind belongs to marks list");
    if (cmd.markup || cmd.page || cmd.matchCase) return usage("marks takes no --markup, --page or --match-case");
    out.outcome = CommandLine::Outcome::Run;
    return out;
  }
  if (cmd.colour || cmd.note || cmd.kind) return usage("--colour, --note and --kind belong to marks");
  if (cmd.name == "books" || cmd.name == "sync") {
    if (!expectArgs(0)) return usage(cmd.name + " takes no arguments");
  } else if (cmd.name == "info" || cmd.name == "verse" || cmd.name == "chapter") {
    // main reads numbers by position, so the count must be exact; whether such a verse or chapter
    // exists is left to main.
    const size_t want = cmd.name == "info" ? 0 : cmd.name == "verse" ? 3 : 2;
    if (!expectArgs(want)) return usage(cmd.name + " takes " + std::to_string(want) + " numbers");
    for (size_t i = 1; i < args.size(); ++i) {
      auto n = ParseInt(args[i]);
      if (!n) return usage("not a number: " + args[i]);
      cmd.numbers.push_back(*n);
    }
  } else if (cmd.name == "search") {
    if (!expectArgs(1)) return usage("search takes one keyword");
    // main subtracts 1 to get a page index from 0, so page 1 becomes index 0.
    if (cmd.page && *cmd.page < 1) return usage("pages count from 1");
    cmd.keyword = args[1];
  } else if (cmd.name == "ref") {
    // The reference may come as several words: "ref John 3:16".
    if (args.size() < 2) return usage("ref takes a reference");
    // Words are joined by single spaces: "John" and "3:16" become "John 3:16".
    for (size_t i = 1; i < args.size(); ++i) cmd.keyword += (i > 1 ? " " : "") + args[i];
  } else {
    return usage("unknown command " + cmd.name);
  }
  if (cmd.page && cmd.name != "search") return usage("--page belongs to search");
  if (cmd.matchCase && cmd.name != "search") return usage("--match-case belongs to search");
  if ((cmd.wholeWords || cmd.anyPart) && cmd.name != "search")
    return usage(std::string(cmd.wholeWords ? "--whole-words" : "--any-part") + " belongs to search");
  // main tests wholeWords first, so without this check anyPart would be dropped silently.
  if (cmd.wholeWords && cmd.anyPart) return usage("--whole-words and --any-part exclude each other");
  out.outcome = CommandLine::Outcome::Run;
  return out;
}

}  // namespace lectio::cli
