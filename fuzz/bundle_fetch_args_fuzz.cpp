// The command line of lectio-bundle-fetch (read, not run).
#include "command_line.hpp"
#include "fuzz_support.hpp"
#include "lectio-bundle-fetch/fetch_args.hpp"

using namespace lectio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Arguments args = fuzz::SplitArguments("lectio-bundle-fetch", data, size);
  const fetch::CommandLine line = fetch::ParseCommandLine(args.argc(), args.argv.data());
  if (line.outcome != fetch::CommandLine::Outcome::Run) return 0;
  const fetch::Options& o = line.options;
  FUZZ_CHECK(!o.url.empty() && !o.url.starts_with("--"));
  FUZZ_CHECK(o.limits.connectTimeoutSeconds > 0 && o.limits.lowSpeedSeconds > 0 && o.limits.totalSeconds > 0 &&
             o.limits.maxBodyBytes > 0);
  // Within what the transfer library can count: a week of seconds, 4 GB of body.
  FUZZ_CHECK(o.limits.connectTimeoutSeconds <= 604800 && o.limits.lowSpeedSeconds <= 604800 &&
             o.limits.totalSeconds <= 604800 && o.limits.maxBodyBytes <= (4ll << 30));
  return 0;
}
