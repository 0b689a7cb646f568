// The command line of lectio-cli (read, not run).
#include "command_line.hpp"
#include "fuzz_support.hpp"
#include "lectio-cli/cli_args.hpp"

using namespace lectio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Arguments args = fuzz::SplitArguments("lectio-cli", data, size);
  const cli::CommandLine line = cli::ParseCommandLine(args.argc(), args.argv.data());
  // A usage outcome must carry a reason to show the user.
  if (line.outcome == cli::CommandLine::Outcome::Usage) FUZZ_CHECK(!line.why.empty());
  if (line.outcome != cli::CommandLine::Outcome::Run) return 0;
  const cli::Command& c = line.command;
  // Book, chapter and verse for "verse", book and chapter for "chapter", none for the other
  // commands; "marks" is left out of the count check below.
  const size_t numbers = c.name == "verse" ? 3 : c.name == "chapter" ? 2 : 0;
  FUZZ_CHECK(c.name == "info" || c.name == "verse" || c.name == "chapter" || c.name == "search" || c.name == "marks" ||
             c.name == "books" || c.name == "ref" || c.name == "sync");
  if (c.name != "marks") FUZZ_CHECK(c.numbers.size() == numbers);
  if (c.name != "search" && c.name != "marks") FUZZ_CHECK(!c.page);
  // Pages count from 1 in a search, so 0 and negative numbers must be refused while parsing; for
  // "marks" the value is not checked here.
  if (c.page && c.name == "search") FUZZ_CHECK(*c.page >= 1);
  // A number read back is the text it was read from.
  for (int n : c.numbers) FUZZ_CHECK(cli::ParseInt(std::to_string(n)) == n);
  return 0;
}
