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
  // Screen pixels per design unit on a desktop at 96 dpi: the phone layouts' units were made for
  // a 720-pixel-wide phone of about twice that density.
  static constexpr float kDesktopUnitScale = 0.6f;
  // Smallest window, in design units, at which both screen sets keep every control at its
  // minimum size, so no caption shrinks (at the desktop scale none is drawn under 11 pixels).
  static constexpr int kMinWindowUnitsW = 1140, kMinWindowUnitsH = 660;

  // Which side decided the last scale: 0 height, 1 width.
  int scaleType = 0;
  // Pixels per design unit for the current screen: on a phone the reference layout fitted to the
  // screen; in a desktop window (the device knows the display's density) the density alone, so
  // a larger window shows more, not larger, text.
  float GetResizeScale();
  // The phone rule for a given orientation preference and screen, without the preference store.
  float GetResizeScale(int screenOrientation, int width, int height);
  // The desktop rule: the density in steps of an eighth of 96 dpi (a display that reports 97 dpi
  // draws as one of 96), 96 dpi when the density is unknown.
  static float DesktopScale(float displayDpi);
  void OnCreate() override {}
};

}  // namespace lectio
