#pragma once
// The language in force and the reading mode, read from the preference store at every ask so a
// settings change is seen by the next query (the keys are reader_keys'; the reader's screens ask
// its ReaderModel instead). `User` in the shell answers with these; the layers
// below it ask here.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/language_code.hpp"
#include "store/reader_keys.hpp"

namespace lectio {

struct ReaderSettings {
  static LanguageCode Language();
  // The language the device reports now (the platform's locale).
  static LanguageCode DeviceLanguage();
  static int MenuType();
  static void SetMenuType(int menuType);

  // The text shown beside the first one ("SecondLang"; none when absent or negative). A second
  // text that reads the same sets as the first is none.
  static std::optional<LanguageCode> SecondLanguage();
  // Stores the choice and forces it to disk; nullopt stores none.
  static void SetSecondLanguage(std::optional<LanguageCode> code);
  static constexpr const char* kSecondLanguageKey = reader_keys::kSecondLanguage.name.data();

  // The installed text chosen by its module name ("ASV"), where the catalogue of texts offers
  // more than one a language: the first text within the language in force ("FirstText") and
  // the second from all ("SecondText"). Empty when none is chosen; then the first text of the
  // language, and "SecondLang", decide.
  static std::string FirstText();
  static void SetFirstText(std::string_view module);
  static std::string SecondText();
  // Stores the second text by module and, for readers that know only languages, its language
  // in "SecondLang"; an empty module stores none in both. Forced to disk.
  static void SetSecondText(std::string_view module, std::optional<LanguageCode> language);
  static constexpr const char* kFirstTextKey = reader_keys::kFirstText.data();
  static constexpr const char* kSecondTextKey = reader_keys::kSecondText.data();
};

}  // namespace lectio
