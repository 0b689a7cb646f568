#pragma once
// The built programs the fault tests start, as child processes with their own environment and
// output kept in files.
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace lectio::faults {

namespace fs = std::filesystem;

inline const fs::path kBuild = LECTIO_TEST_BINARY_DIR;
inline const fs::path kReader = kBuild / "lectio";
inline const fs::path kCli = kBuild / "tools" / "lectio-cli" / "lectio-cli";
inline const fs::path kFetch = kBuild / "tools" / "lectio-bundle-fetch" / "lectio-bundle-fetch";
inline const fs::path kArchives = fs::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux";

inline std::string ReadAll(const fs::path& file) { return testing::ReadFileText(file); }

// A built program with the test's environment plus `env` ("NAME=value"), stdout and stderr into
// `out` and `err`. A file-size limit in bytes applies to the child alone.
class Child : public testing::ChildProcess {
 public:
  Child(const fs::path& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
        const fs::path& out, const fs::path& err, long fileSizeLimit = -1)
      : ChildProcess(program, args, {env, out, err, {}, fileSizeLimit}) {}
};

// Exit code of a run to its end, or -1 when a signal ended it.
inline int ExitCode(int status) { return testing::ChildProcess::ExitCode(status); }

}  // namespace lectio::faults
