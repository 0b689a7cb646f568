#pragma once
// The command line of lectio-bundle-fetch, read apart from running it (the fuzz target reads
// it too).
#include <filesystem>
#include <string>

#include "delivery/download.hpp"

namespace lectio::fetch {

struct Options {
  std::string url;
  std::filesystem::path cache;  // empty: the archive cache's own folder
  delivery::DownloadLimits limits;
};

struct CommandLine {
  enum class Outcome { Run, Help, Usage } outcome = Outcome::Usage;
  Options options;  // Run
  std::string why;  // Usage: what is wrong, or empty when the usage text says it
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace lectio::fetch
