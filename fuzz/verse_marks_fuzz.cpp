// The stored mark lists: the string-array codec of the preference values.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/markup.hpp"
#include "store/verse_marks.hpp"

using namespace lectio;

namespace {

bool ValidUtf8(const std::string& s) { return ui::EncodeUtf8(ui::DecodeUtf8(s)) == s; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  prefs::PreferenceStore& store = prefs::PlayerPrefs::Store();
  const std::string key(kKeyForBookMark);
  if (in.ConsumeBool()) {
    // A stored value as it may be found in a preference file.
    const std::string raw = in.ConsumeRemainingBytesAsString();
    store.SetString(key, raw);
    const std::vector<std::string> list = StringArrayPrefs::GetStringArray(store, key);
    const std::shared_ptr<const MarkList> snapshot = MarkSnapshot(key);
    FUZZ_CHECK(snapshot && snapshot->entries() == list);
    for (const std::string& e : list) FUZZ_CHECK(snapshot->Contains(e));
    // What was read is written back the same way.
    FUZZ_CHECK(StringArrayPrefs::SetStringArray(store, key, list));
    FUZZ_CHECK(StringArrayPrefs::GetStringArray(store, key) == list);
    std::vector<uint8_t> bytes;
    if (Base64Decode(raw, &bytes)) FUZZ_CHECK(Base64Encode(bytes).size() == raw.size());
  } else {
    // A list as the reader builds it: entries of valid UTF-8, one a line, survive a store.
    std::vector<std::string> list;
    while (in.remaining_bytes() > 0 && list.size() < kMaxMarks) {
      std::string e = in.ConsumeRandomLengthString(300);
      if (!ValidUtf8(e)) return 0;
      list.push_back(std::move(e));
    }
    const bool stored = StringArrayPrefs::SetStringArray(store, key, list);
    bool fits = true;
    for (const std::string& e : list) fits = fits && Utf16Length(e) <= 255;
    FUZZ_CHECK(stored == fits);
    if (stored) FUZZ_CHECK(StringArrayPrefs::GetStringArray(store, key) == list);
    if (!list.empty()) {
      const std::vector<uint8_t> bytes(list[0].begin(), list[0].end());
      std::vector<uint8_t> back;
      FUZZ_CHECK(Base64Decode(Base64Encode(bytes), &back) && back == bytes);
    }
  }
  return 0;
}
