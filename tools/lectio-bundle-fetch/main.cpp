// lectio-bundle-fetch: downloads a server's bundle table and its archives through the archive
// cache, the way a host's BundleManager does, printing progress until every download has ended
// or failed, then one JSON line with the outcome.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "fetch_args.hpp"

#include "delivery/archive_cache.hpp"
#include "delivery/bundle_manager.hpp"
#include "delivery/bundle_table.hpp"
#include "diagnostics/debug_setting.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"

namespace {

constexpr const char* kUsage =
    "usage: lectio-bundle-fetch URL [--cache DIR] [--connect-timeout S] [--low-speed-time S] [--max-time S]\n"
    "                           [--max-body BYTES]\n"
    "Downloads the archives a server's bundle table lists into the archive cache, printing\n"
    "progress, then one JSON line with how each download ended.\n"
    "  URL                  server address; the table is read from URL/BundleTable.txt\n"
    "  --cache DIR          archive cache folder (default: $XDG_CACHE_HOME/lectio/bundles)\n"
    "  --connect-timeout S  give up a connection after S seconds (default 20)\n"
    "  --low-speed-time S   end a transfer that stalls for S seconds (default 30)\n"
    "  --max-time S         end a download that takes longer than S seconds in all (default 900)\n"
    "  --max-body BYTES     largest table or archive accepted (default 536870912); a table\n"
    "                       never passes 1048576 bytes, an archive never 88735744\n"
    "Exits 0 only when the table and every archive it lists arrived and were stored.\n";

static_assert(lectio::archives::kMaxArchiveFileBytes == 88735744 && lectio::kMaxBundleTableBytes == 1048576,
              "the usage text names the budgets");

std::string Percent(float progress) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", progress * 100.0f);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write fails like a full disk and is reported; it does not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  const lectio::fetch::CommandLine line = lectio::fetch::ParseCommandLine(argc, argv);
  if (line.outcome == lectio::fetch::CommandLine::Outcome::Help) {
    std::cout << kUsage;
    return 0;
  }
  if (line.outcome == lectio::fetch::CommandLine::Outcome::Usage) {
    if (!line.why.empty()) std::cerr << "lectio-bundle-fetch: " << line.why << "\n";
    std::cerr << kUsage;
    return 2;
  }
  const std::string& url = line.options.url;
  const std::filesystem::path& cache = line.options.cache;
  const lectio::delivery::DownloadLimits& limits = line.options.limits;
  if (!cache.empty()) lectio::delivery::ArchiveCache::Default().SetFolder(cache);
  lectio::delivery::Download::SetLimits(limits);

  lectio::engine::Engine engine;
  // A setting with no categories keeps the loader's own category lines out of the output; this
  // tool prints the progress itself.
  engine.CreateObject("debug")->AddComponent<lectio::DebugSetting>();
  auto* holder = engine.CreateObject("bundles");
  auto* manager = holder->AddComponent<lectio::BundleManager>();
  auto* loader = holder->AddComponent<lectio::BundleLoader>();
  manager->_bundleLoader = loader;
  manager->Init(url);

  struct Seen {
    std::shared_ptr<lectio::BundleLoader::WWWInfo> info;
    std::string shown;  // last progress printed
    bool ended = false;
  };
  // One entry per download, not per name: a table may list one name many times, and each
  // download of it ends on its own.
  std::vector<Seen> seen;
  std::set<const lectio::BundleLoader::WWWInfo*> known;
  auto report = [&] {
    for (const auto& entry : loader->_processingWWWList)
      if (known.insert(entry.get()).second) seen.push_back(Seen{entry, {}, false});
    for (auto& s : seen) {
      if (s.ended) continue;
      // Names and errors come from the server: never raw to the terminal.
      const std::string name = lectio::engine::Printable(s.info->_bundleName);
      using lectio::engine::Printable;
      lectio::delivery::Download& www = *s.info->_www;
      if (www.IsDone()) {
        s.ended = true;
        if (!www.error().empty()) {
          std::cout << name << ", failed: " << Printable(www.error()) << "\n";
        } else if (!www.archive()) {
          std::cout << name << ", no archive: " << Printable(www.archiveProblem()) << "\n";
        } else if (!www.storeError().empty()) {
          std::cout << name << ", not stored: " << Printable(www.storeError()) << "\n";
        } else {
          std::cout << name << ", 100%" << (www.fromCache() ? " (cached)" : "") << "\n";
        }
      } else if (const std::string pct = Percent(www.Progress()); pct != s.shown) {
        s.shown = pct;
        std::cout << name << ", " << pct << "%\n";
      }
    }
    std::cout << std::flush;
  };
  while (loader->Busy()) {
    engine.Step(1.0 / 60);
    report();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  report();

  const nlohmann::ordered_json outcome = {{"initialized", loader->Initialized()},
                                          {"allLoaded", loader->_allBundleLoaded},
                                          {"downloaded", loader->_downloadedBundleCount},
                                          {"failed", loader->_failedBundleCount}};
  std::cout << outcome.dump() << "\n";
  return loader->Initialized() && loader->_allBundleLoaded ? 0 : 1;
}
