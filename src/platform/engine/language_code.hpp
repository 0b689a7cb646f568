#pragma once
// The platform's numbering of languages (what the device reports and the settings store).

namespace lectio {

using LanguageCode = int;

namespace language {
inline constexpr LanguageCode Arabic = 1, Chinese = 6, English = 10, French = 14, German = 15, Italian = 21,
                              Japanese = 22, Korean = 23, Portuguese = 28, Russian = 30, Spanish = 34,
                              ChineseSimplified = 40, ChineseTraditional = 41;
}

}  // namespace lectio
