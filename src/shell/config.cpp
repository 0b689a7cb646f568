#include "shell/config.hpp"

#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"

namespace lectio {

float Config::GetResizeScale() {
  const int orientation = prefs::PlayerPrefs::GetIntInRange("ScreenOrientation", 5, 1, 5);
  const auto& d = engine::Engine::Current().device();
  return GetResizeScale(orientation, d.screenWidth, d.screenHeight);
}

float Config::GetResizeScale(int orientation, int width, int height) {
  bool portrait = orientation == 1 || orientation == 2 || (height > width && orientation != 3 && orientation != 4);
  const float refW = portrait ? GameDefine::BASE_SCREEN_WIDTH_VER : GameDefine::BASE_SCREEN_WIDTH_HOR;
  const float refH = portrait ? GameDefine::BASE_SCREEN_HEIGHT_VER : GameDefine::BASE_SCREEN_HEIGHT_HOR;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (w / h >= refW / refH) {
    scaleType = 0;
    return h / refH;
  }
  scaleType = 1;
  return w / refW;
}

}  // namespace lectio
