#pragma once
// The JSON targets' common check: what the guarded reader accepts is written and read back to
// the same JSON.
#include <optional>
#include <string_view>

#include "fuzz_support.hpp"
#include "import/orv_json.hpp"

namespace lectio::fuzz {

template <typename T>
std::optional<T> ReadAndRoundTrip(std::string_view text) {
  std::optional<T> value = OrvJson::Deserialize<T>(text);
  if (!value) return value;
  const std::optional<std::string> written = OrvJson::Serialize(*value);
  FUZZ_CHECK(written);
  const std::optional<T> again = OrvJson::Deserialize<T>(*written);
  FUZZ_CHECK(again);
  FUZZ_CHECK(OrvJson::Serialize(*again) == written);
  return value;
}

}  // namespace lectio::fuzz
