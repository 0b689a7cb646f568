#pragma once
// Switches of the debug build, set on a component placed in the scene.
#include <string>
#include <vector>

#include "diagnostics/log_cat.hpp"
#include "platform/engine/game_object.hpp"

namespace lectio {

class DebugSetting : public engine::Component {
 public:
  // Searched in the loaded scene on every use until one is found, then remembered.
  static DebugSetting* Instance();

  std::vector<LogCat> _logCatList;
  std::string _screenLogMsg;
  bool _printDebugLog = true;
  bool _showScreenLog = false;
  bool _showBattleIntro = false;
  bool _profilingMemory = false;
  bool _loadBundleFromServer = true;
};

}  // namespace lectio
