/*
 * Works out how many pixels a design unit takes, by fitting a reference layout to the screen or
 * from the display's density. The fit runs even when the density decides, and records scaleType
 * either way.
 */
#include "shell/config.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"

namespace lectio {

float Config::GetResizeScale() {
  const int orientation = prefs::PlayerPrefs::GetIntInRange("ScreenOrientation", 5, 1, 5);
  const auto& d = engine::Engine::Current().device();
  const float fitted = GetResizeScale(orientation, d.screenWidth, d.screenHeight);
  return d.displayDpi > 0 ? DesktopScale(d.displayDpi) : fitted;
}

float Config::DesktopScale(float displayDpi) {
  float density = displayDpi > 0 ? displayDpi / 96.0f : 1.0f;
  // For example, 110 dpi gives 1.146, rounded to 1.125, so the scale is 0.675.
  density = std::clamp(std::round(density * 8.0f) / 8.0f, 0.5f, 5.0f);
  return kDesktopUnitScale * density;
}

float Config::GetResizeScale(int orientation, int width, int height) {
  // Under other preferences the shape decides, and a square counts as landscape.
  bool portrait = orientation == 1 || orientation == 2 || (height > width && orientation != 3 && orientation != 4);
  const float refW = portrait ? GameDefine::BASE_SCREEN_WIDTH_VER : GameDefine::BASE_SCREEN_WIDTH_HOR;
  const float refH = portrait ? GameDefine::BASE_SCREEN_HEIGHT_VER : GameDefine::BASE_SCREEN_HEIGHT_HOR;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Takes the smaller ratio, so both sides fit: landscape 1920x1200 gives 1920/1280 = 1.5, not
  // 1200/720 = 1.67.
  if (w / h >= refW / refH) {
    scaleType = 0;
    return h / refH;
  }
  scaleType = 1;
  return w / refW;
}

}  // namespace lectio
