// Compiled interface string catalogs (.mo files found in the data folders): any bytes give a
// catalog or a reason, never a read outside them; every entry read back is found again.
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "store/interface_strings.hpp"
#include "store/message_catalog.hpp"

using namespace lectio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto catalog = MessageCatalog::Parse(bytes, &error);
  if (!catalog) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  for (const auto& [key, text] : catalog->entries()) {
    FUZZ_CHECK(!key.empty());
    const std::string* found = catalog->Find(key);
    FUZZ_CHECK(text.empty() ? found == nullptr : found && *found == text);
    (void)FillIn(text, {{"n", "1"}, {"language", key}});
  }
  return 0;
}
