#pragma once
// The one gateway to the language in force and the reading mode. Holds no state: every answer
// is read from the preference store when asked, so a settings change is seen by the next query.
#include "platform/engine/game_object.hpp"

namespace lectio {

using LanguageCode = int;

namespace language {
inline constexpr LanguageCode Arabic = 1, Chinese = 6, English = 10, French = 14, German = 15, Italian = 21,
                              Japanese = 22, Korean = 23, Portuguese = 28, Russian = 30, Spanish = 34,
                              ChineseSimplified = 40, ChineseTraditional = 41;
}

class User : public engine::Component {
 public:
  // The User of the running scene, looked up among live objects and remembered; null (and logged)
  // when the scene has none.
  static User* Instance();

  static LanguageCode GetLanguage();
  static int GetMenuType();
  static void SetMenuType(int menuType_);
  // The language the device reports now (the platform's locale).
  static LanguageCode DeviceLanguage();

  void Initialize() {}
};

}  // namespace lectio
