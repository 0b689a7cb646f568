#pragma once
// The one gateway to the language in force and the reading mode. Holds no state: every answer
// is read from the preference store when asked (`ReaderSettings`), so a settings change is seen
// by the next query.
#include "platform/engine/game_object.hpp"
#include "store/reader_settings.hpp"

namespace lectio {

class User : public engine::Component {
 public:
  // The User of the running scene, looked up among live objects and remembered; null (and logged)
  // when the scene has none.
  static User* Instance();

  static LanguageCode GetLanguage() { return ReaderSettings::Language(); }
  static int GetMenuType() { return ReaderSettings::MenuType(); }
  static void SetMenuType(int menuType_) { ReaderSettings::SetMenuType(menuType_); }
  static LanguageCode DeviceLanguage() { return ReaderSettings::DeviceLanguage(); }

  void Initialize() {}
};

}  // namespace lectio
