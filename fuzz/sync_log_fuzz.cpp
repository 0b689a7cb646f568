// A device's log of mark changes as another machine's sync engine hands it over: every line
// that reads as a change writes back to a line that reads as the same change, and a change taken
// in twice changes nothing the second time.
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "store/mark_sync.hpp"

using namespace lectio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  MergedMarks merged;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    std::string why;
    const std::optional<MarkChange> change = DecodeChange(line, &why);
    if (!change) {
      FUZZ_CHECK(!why.empty());
      continue;
    }
    const std::optional<MarkChange> again = DecodeChange(EncodeChange(*change), &why);
    FUZZ_CHECK(again && *again == *change);
    merged.Apply(*change);
    FUZZ_CHECK(!merged.Apply(*change));
    FUZZ_CHECK(merged.winners().count(change->mark.id) == 1);
  }
  return 0;
}
