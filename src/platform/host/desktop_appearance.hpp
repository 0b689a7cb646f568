#pragma once
// Whether the desktop asks for dark windows: the freedesktop colour-scheme setting read from the
// settings portal over the session bus where a portal answers, else the GTK theme (the user's
// GTK 3 settings file, then the GNOME setting's theme name).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace lectio::host {

enum class ColorScheme { NoPreference, Dark, Light };

// org.freedesktop.appearance color-scheme from org.freedesktop.portal.Settings (ReadOne, else the
// older Read); nullopt when no bus or no portal answers within `timeoutMs`. Only a bus named by
// DBUS_SESSION_BUS_ADDRESS or $XDG_RUNTIME_DIR/bus is asked: none is started for the question.
std::optional<ColorScheme> PortalColorScheme(int timeoutMs = 500);

// A GTK 3 settings.ini: gtk-application-prefer-dark-theme, else a gtk-theme-name ending in
// "-dark"; nullopt when the file says neither.
std::optional<ColorScheme> GtkSettingsColorScheme(const std::filesystem::path& settingsIni);
// The user's file: $XDG_CONFIG_HOME/gtk-3.0/settings.ini (~/.config when unset).
std::filesystem::path GtkSettingsFile();

// Dark for a theme name ending in "-dark" or ":dark" (any case), else light; none for no name.
std::optional<ColorScheme> GtkThemeColorScheme(std::string_view themeName);
// `gsettings get org.gnome.desktop.interface gtk-theme`, unquoted; nullopt when it cannot say.
std::optional<std::string> GsettingsGtkTheme(int timeoutMs = 1000);

// The sources above in order, the first with a preference deciding; light when none has one.
bool DesktopPrefersDark();

// Hears the portal tell of a new colour scheme (SettingChanged), on a thread of its own that
// sleeps in the kernel between signals; `changed` runs on that thread. Nothing is heard where no
// session bus runs.
class ColorSchemeWatch {
 public:
  explicit ColorSchemeWatch(std::function<void(ColorScheme)> changed);
  ~ColorSchemeWatch();
  ColorSchemeWatch(const ColorSchemeWatch&) = delete;
  ColorSchemeWatch& operator=(const ColorSchemeWatch&) = delete;
  // Listening on a bus (the match for the signal is in place).
  bool listening() const { return listening_; }

 private:
  void Run(void* connection);
  std::function<void(ColorScheme)> changed_;
  int stop_ = -1;
  bool listening_ = false;
  std::thread thread_;
};

}  // namespace lectio::host
