#pragma once
// What the application asks of the device: screen, orientation, language, platform and date.
#include <cstdint>
#include <functional>
#include <string>

namespace lectio::engine {

// Platform screen orientation numbering.
enum class ScreenOrientation : int {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

// Running-platform codes of the archive layer's platform table.
enum class RuntimePlatform : int {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
};

struct LocalDate {
  int year = 2000, month = 1, day = 1;
};

// Never: the screen is kept from dimming while the application runs.
inline constexpr int kSleepTimeoutNever = -1;

struct Device {
  // Screen in pixels; the desktop shell keeps this equal to the window's drawable size.
  int screenWidth = 720;
  int screenHeight = 1280;
  // Orientation the device is held in now (the shell derives it from the window's shape).
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  // Orientation last requested by the application (AutoRotation lets the device decide).
  ScreenOrientation requestedOrientation = ScreenOrientation::AutoRotation;
  bool autorotateToPortrait = true;
  bool autorotateToPortraitUpsideDown = true;
  bool autorotateToLandscapeLeft = true;
  bool autorotateToLandscapeRight = true;
  // The display's density in dots per inch as the desktop reports it (on X11 that is the font
  // setting Xft.dpi where one is made); 0 on a screen that is not a desktop window's (a phone, a
  // test without a window).
  float displayDpi = 0;
  // Smallest drawable size the window may be given, in pixels; 0 leaves it free.
  int minScreenWidth = 0, minScreenHeight = 0;
  int sleepTimeout = 0;
  bool fullScreen = false;
  // What the desktop window's title says; empty: the program's name.
  std::string title;
  int statusBarState = 0;
  int systemLanguage = 10;  // a LanguageCode
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  // Local date; tests replace it.
  std::function<LocalDate()> today = LocalToday;

  static LocalDate LocalToday();
  // LanguageCode of the locale environment (LC_ALL, then LC_MESSAGES, then LANG).
  static int LanguageFromEnvironment();
  // LanguageCode of one locale name such as "ko_KR.UTF-8", "zh_TW", "zh-Hant", "pt_BR".
  static int LanguageFromLocale(const std::string& locale);
};

}  // namespace lectio::engine
