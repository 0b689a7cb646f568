#pragma once
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/engine/language_code.hpp"

namespace lectio {

// Every stored key the reader's settings use, with each integer's default and the range it is
// read within; the names are on users' disks.
namespace reader_keys {
struct IntKey {
  std::string_view name;
  int32_t fallback;
  int32_t min = std::numeric_limits<int32_t>::min();
  int32_t max = std::numeric_limits<int32_t>::max();
};
inline constexpr IntKey kMenuType{"MenuType", 0, 0, 1};
// Until "FontSize" is first stored the verse rows and the chapter text both show 45, so the
// first A+ (to 50) shows.
inline constexpr IntKey kFontSize{"FontSize", 45, 25, 70};
inline constexpr IntKey kBook{"BookIndex", 1}, kChapter{"ChapterIndex", 1}, kVerse{"VerseIndex", 1};
// Whether the language follows the device (exactly 1), the chosen one, and the device's as
// last recorded.
inline constexpr IntKey kLangAuto{"Lang_Auto", 1}, kLang{"Lang", language::English, 0, 42},
    kDeviceLanguage{"Language", 0, 0, 42};
inline constexpr IntKey kSecondLanguage{"SecondLang", -1};
inline constexpr std::string_view kFirstText = "FirstText", kSecondText = "SecondText";
}  // namespace reader_keys

}  // namespace lectio
