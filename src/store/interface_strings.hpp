#pragma once
// Interface strings as data: one gettext catalog per language (data/po/<name>.po, compiled by
// the build to locale/<name>.mo in the data folder). The English string is the key: what the log
// writes and what a missing translation falls back to.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/language_code.hpp"

namespace lectio {

class MessageCatalog;

// The catalog file stem of a language ("de", "zh_CN"); "en" for a code without strings of its own.
std::string_view CatalogName(LanguageCode code);
// The languages with interface strings of their own, one code each (simplified Chinese as 40).
const std::vector<LanguageCode>& InterfaceLanguages();

// The folder holding locale/<name>.mo: $LECTIO_STRINGS alone when set, else the data folders.
std::filesystem::path StringsFolder();
// The catalog of a language, loaded once; null when it is missing or damaged (said once in the log).
const MessageCatalog* CatalogFor(LanguageCode code);

// The text shown for `key` in the language in force: its translation, else the English one,
// else the key itself. The overload with a context tells apart one key shown in two roles.
std::string Tr(std::string_view key);
std::string Tr(std::string_view context, std::string_view key);
std::string TrIn(LanguageCode code, std::string_view key);
// The form of a plural entry for the count `n` in the language in force (its own plural rule);
// without a translation, English's: `key` for one, `plural` for any other count.
std::string TrN(std::string_view key, std::string_view plural, unsigned long n);
std::string TrNIn(LanguageCode code, std::string_view key, std::string_view plural, unsigned long n);

// A caption and the value in effect, joined as the language joins them ("Language: English",
// "Langue : français", "言語：日本語").
std::string CaptionAndValue(std::string_view caption, std::string_view value);

// A decimal number with `digits` digits after the separator, written as the language in force
// writes numbers ("0.07" in English, "0,07" in German).
std::string FormatDecimal(double value, int digits);

// A line that lower layers composed in English from a key with placeholders (the preference
// store's notices), shown in the language in force with the same values; unchanged when no key
// of the English catalog makes it. A plural entry takes the form its {count} asks for.
std::string TrLine(const std::string& line);

// `text` with each "{name}" replaced by its value.
std::string FillIn(std::string text, std::initializer_list<std::pair<std::string_view, std::string>> values);

}  // namespace lectio
