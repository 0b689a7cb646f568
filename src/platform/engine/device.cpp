/*
 * Reads the local date and turns locale names into LanguageCode numbers. The environment lookup
 * only picks a variable; the name is lower-cased, cut to its language part and matched in
 * LanguageFromLocale.
 */
#include "platform/engine/device.hpp"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string_view>

namespace lectio::engine {

LocalDate Device::LocalToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int Device::LanguageFromLocale(const std::string& locale) {
  std::string lower;
  for (char c : locale) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // No locale and the plain C locale count as English, unlike an unlisted language, which gives
  // 42.
  if (lower.empty() || lower == "c" || lower == "posix" || lower.rfind("c.", 0) == 0) return 10;
  // "pt_BR" is now "pt_br" and gives "pt", hence 28; a name without a separator stays whole.
  const std::string lang = lower.substr(0, lower.find_first_of("_-.@"));
  if (lang == "zh") {
    // The whole name is searched, as script or region may follow: "zh-Hant" gives 41, "zh_CN" 40.
    const bool traditional = lower.find("tw") != std::string::npos || lower.find("hk") != std::string::npos ||
                             lower.find("mo") != std::string::npos || lower.find("hant") != std::string::npos;
    return traditional ? 41 : 40;
  }
  // ISO 639-1 -> LanguageCode numbering.
  static const std::map<std::string_view, int> kCodes = {
      {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"cs", 7},  {"da", 8},  {"nl", 9},
      {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17},
      {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25},
      {"nb", 26}, {"nn", 26}, {"no", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sh", 31}, {"hr", 31},
      {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
  };
  auto it = kCodes.find(lang);
  return it != kCodes.end() ? it->second : 42;  // 42: unknown
}

int Device::LanguageFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // An empty variable counts as unset and the next one is tried.
    if (v && *v) return LanguageFromLocale(v);
  }
  return 10;
}

}  // namespace lectio::engine
