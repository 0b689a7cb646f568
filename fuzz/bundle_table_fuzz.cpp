// The bundle table a server sends ("/BundleTable.txt"), read by the guarded JSON reader.
#include <string>

#include "delivery/bundle_table.hpp"
#include "json_round_trip.hpp"

using namespace lectio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto table = fuzz::ReadAndRoundTrip<BundleTable>(text);
  if (!table) return 0;
  // Nothing is downloaded yet: every lookup finds nothing, whatever the names.
  for (const BundleInfo& info : table->_bundleInfoList) {
    FUZZ_CHECK(!info._bundle);
    FUZZ_CHECK(!table->LoadWithType(info._bundleURL, info._bundleURL, AssetType::Any));
  }
  FUZZ_CHECK(!table->FindBundle(table->_subFolder));
  FUZZ_CHECK(!table->LoadWithType(table->_subFolder, AssetType::Table));
  return 0;
}
