// What the desktop asks for: the portal's colour scheme where one answers, else the GTK theme.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/host/desktop_appearance.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::host {
namespace {

using lectio::testing::ScopedEnv;
using lectio::testing::ScratchFolder;

TEST(DesktopAppearance, GtkSettingsFileAndThemeNames) {
  ScratchFolder dir;
  const struct {
    const char* ini;
    std::optional<ColorScheme> expected;
  } cases[] = {
      {"[Settings]\ngtk-application-prefer-dark-theme=1\n", ColorScheme::Dark},
      {"[Settings]\ngtk-application-prefer-dark-theme = true\ngtk-theme-name=Adwaita\n", ColorScheme::Dark},
      {"[Settings]\ngtk-theme-name=Arc-Dark\n", ColorScheme::Dark},
      {"[Settings]\ngtk-theme-name = Adwaita\n", ColorScheme::Light},
      {"[Settings]\ngtk-application-prefer-dark-theme=0\n", ColorScheme::Light},
      {"[Settings]\ngtk-font-name=Cantarell 11\n", std::nullopt},
      {"[Other]\ngtk-application-prefer-dark-theme=1\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    std::ofstream(dir / "settings.ini") << c.ini;
    EXPECT_EQ(GtkSettingsColorScheme(dir / "settings.ini"), c.expected);
  }
  EXPECT_EQ(GtkSettingsColorScheme(dir / "absent.ini"), std::nullopt);
  EXPECT_EQ(GtkThemeColorScheme("Adwaita-dark"), ColorScheme::Dark);
  EXPECT_EQ(GtkThemeColorScheme("Yaru:DARK"), ColorScheme::Dark);
  EXPECT_EQ(GtkThemeColorScheme("Darkish"), ColorScheme::Light);
  EXPECT_EQ(GtkThemeColorScheme("  "), std::nullopt);
}

// No portal to ask (a bus address where none listens): the user's GTK file decides.
TEST(DesktopAppearance, WithoutAPortalTheGtkSettingDecides) {
  ScratchFolder home;
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home / "no-bus").string());
  ScopedEnv homeVar("HOME", home.path().string());
  ScopedEnv config("XDG_CONFIG_HOME", (home / "config").string());
  ScopedEnv backend("GSETTINGS_BACKEND", std::string("memory"));
  EXPECT_EQ(PortalColorScheme(), std::nullopt);
  EXPECT_EQ(GtkSettingsFile(), home / "config" / "gtk-3.0" / "settings.ini");

  std::filesystem::create_directories(home / "config" / "gtk-3.0");
  std::ofstream(home / "config" / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-theme-name=Adwaita-dark\n";
  EXPECT_TRUE(DesktopPrefersDark());
  std::ofstream(home / "config" / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-application-prefer-dark-theme=false\n";
  EXPECT_FALSE(DesktopPrefersDark());
  // Without XDG_CONFIG_HOME the file is under ~/.config.
  ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(GtkSettingsFile(), home / ".config" / "gtk-3.0" / "settings.ini");
}

}  // namespace
}  // namespace lectio::host
