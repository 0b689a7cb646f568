#pragma once
// Module zips read through libzip: no program is run, nothing prompts, and every entry is read
// under a budget of its own and of the whole zip (counted as it is unpacked, not as the zip
// claims), so a small zip that unpacks to gigabytes is refused early. Encrypted entries, links
// and names that would lead outside the folder are refused with one line.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lectio::pack {

struct ZipBudget {
  uint64_t entryBytes = 64ull << 20;  // the largest real module file is a few MB
  uint64_t totalBytes = 256ull << 20;
  uint64_t entries = 1000;  // a module zip holds a handful
};

// Calls `take` with each file entry `wanted` accepts (its name as stored, its bytes) in zip
// order; a `take` that returns false ends the reading with `error` as it set it. False with
// one line in `error` when the zip cannot be read or breaks a rule above.
bool ReadModuleZip(const std::filesystem::path& zip, const std::function<bool(std::string_view name)>& wanted,
                   const std::function<bool(const std::string& name, const std::string& bytes)>& take,
                   std::string* error, const ZipBudget& budget = {});

}  // namespace lectio::pack
