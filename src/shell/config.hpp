#pragma once
// Reference layout sizes and the uniform UI scale that fits them into the screen.
#include "shell/single.hpp"

namespace lectio {

struct GameDefine {
  static constexpr int BASE_SCREEN_WIDTH_HOR = 1280;
  static constexpr int BASE_SCREEN_HEIGHT_HOR = 720;
  static constexpr int BASE_SCREEN_WIDTH_VER = 720;
  static constexpr int BASE_SCREEN_HEIGHT_VER = 1280;
};

class Config : public orv::ISingleton {
 public:
  // Which side decided the last scale: 0 height, 1 width.
  int scaleType = 0;
  float GetResizeScale();
  // The same rule for a given orientation preference and screen, without the preference store.
  float GetResizeScale(int screenOrientation, int width, int height);
  void OnCreate() override {}
};

}  // namespace lectio
