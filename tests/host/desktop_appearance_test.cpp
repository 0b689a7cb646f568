// What the desktop asks for: the portal's colour scheme where one answers, else the GTK theme.
#include <gtest/gtest.h>

#include <dbus/dbus.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/host/desktop_appearance.hpp"
#include "support/child_process.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::host {
namespace {

using lectio::testing::ScopedEnv;
using lectio::testing::ScratchFolder;

// Each row rewrites one file and expects Dark, Light or no answer. The dark flag does not count
// under [Other], and a file with neither the flag nor a theme name gives nullopt, which keeps "not
// said" apart from Light.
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
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the next one reads the file; opening it also empties what the previous row wrote.
    std::ofstream(dir / "settings.ini") << c.ini;
    EXPECT_EQ(GtkSettingsColorScheme(dir / "settings.ini"), c.expected);
  }
  EXPECT_EQ(GtkSettingsColorScheme(dir / "absent.ini"), std::nullopt);
  EXPECT_EQ(GtkThemeColorScheme("Adwaita-dark"), ColorScheme::Dark);
  EXPECT_EQ(GtkThemeColorScheme("Yaru:DARK"), ColorScheme::Dark);
  // In these names dark counts in any letter case after a hyphen or colon, but not as the start of
  // a longer word; a name of blanks gives no answer rather than Light.
  EXPECT_EQ(GtkThemeColorScheme("Darkish"), ColorScheme::Light);
  EXPECT_EQ(GtkThemeColorScheme("  "), std::nullopt);
}

// No portal to ask (a bus address where none listens): the user's GTK file decides.
TEST(DesktopAppearance, WithoutAPortalTheGtkSettingDecides) {
  ScratchFolder home;
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home / "no-bus").string());
  ScopedEnv homeVar("HOME", home.path().string());
  ScopedEnv config("XDG_CONFIG_HOME", (home / "config").string());
  // GIO's memory backend leaves the user's stored settings unread, so the desktop of the machine
  // running the test cannot sway the answer.
  ScopedEnv backend("GSETTINGS_BACKEND", std::string("memory"));
  EXPECT_EQ(PortalColorScheme(), std::nullopt);
  EXPECT_EQ(GtkSettingsFile(), home / "config" / "gtk-3.0" / "settings.ini");

  std::filesystem::create_directories(home / "config" / "gtk-3.0");
  std::ofstream(home / "config" / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-theme-name=Adwaita-dark\n";
  EXPECT_TRUE(DesktopPrefersDark());
  std::ofstream(home / "config" / "gtk-3.0" / "settings.ini")
      << "[Settings]\ngtk-application-prefer-dark-theme=false\n";
  EXPECT_FALSE(DesktopPrefersDark());
  // Without XDG_CONFIG_HOME the file is under ~/.config.
  ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(GtkSettingsFile(), home / ".config" / "gtk-3.0" / "settings.ini");
}

// A session bus of its own with a settings portal that answers as told: ReadOne with one
// variant (or not at all: an older portal), Read with two.
class FakePortal {
 public:
  // Starts the daemon, connects, registers, claims the portal's name and only then starts the
  // serving thread. If a libdbus step fails the thread is just not started, which ok() reports, so
  // tests check ok() first.
  FakePortal(const std::filesystem::path& dir, bool hasReadOne, uint32_t scheme)
      : address_("unix:path=" + (dir / "bus").string()), hasReadOne_(hasReadOne), scheme_(scheme) {
    daemon_.emplace("/usr/bin/dbus-daemon",
                    std::vector<std::string>{"--session", "--nofork", "--nopidfile", "--address=" + address_});
    DBusError err;
    dbus_error_init(&err);
    // The daemon listens a moment after it starts.
    for (int i = 0; i < 300 && !conn_; ++i) {
      // A private connection is not shared with the code under test, which uses the same address
      // from this process, and its owner may close it. Up to 300 tries 10 ms apart give the daemon
      // about three seconds; freeing the error also resets it for the next call.
      conn_ = dbus_connection_open_private(address_.c_str(), &err);
      dbus_error_free(&err);
      if (!conn_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Registering comes first because the bus takes no other request from a connection that has
    // not said hello. The thread starts last, so Serve cannot take the replies these two blocking
    // calls wait for.
    if (conn_ && dbus_bus_register(conn_, &err) &&
        dbus_bus_request_name(conn_, "org.freedesktop.portal.Desktop", 0, &err) ==
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
      thread_ = std::thread([this] { Serve(); });
    dbus_error_free(&err);
  }
  // The thread goes first because Serve uses conn_; it sees stop_ after a wait of at most 20 ms. A
  // private connection has to be closed before its last reference is dropped. daemon_, a member,
  // is destroyed only after this body.
  ~FakePortal() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (conn_) {
      dbus_connection_close(conn_);
      dbus_connection_unref(conn_);
    }
  }
  bool ok() const { return thread_.joinable(); }
  // The portal's signal of a changed setting.
  void Emit(const char* ns, const char* key, dbus_uint32_t value) {
    DBusMessage* m =
        dbus_message_new_signal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
    DBusMessageIter it, v;
    dbus_message_iter_init_append(m, &it);
    // The arguments are string, string, variant of uint32. append_basic takes the address of the
    // value, which for a string is the address of the pointer.
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &ns);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "u", &v);
    dbus_message_iter_append_basic(&v, DBUS_TYPE_UINT32, &value);
    dbus_message_iter_close_container(&it, &v);
    dbus_connection_send(conn_, m, nullptr);
    dbus_connection_flush(conn_);
    dbus_message_unref(m);
  }
  const std::string& address() const { return address_; }

 private:
  // Runs on thread_. The 20 ms limit lets the loop look at stop_ even when nobody calls;
  // read_write only moves bytes, so messages are popped by hand until the queue is empty.
  void Serve() {
    while (!stop_) {
      dbus_connection_read_write(conn_, 20);
      while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
        const bool readOne = dbus_message_is_method_call(m, "org.freedesktop.portal.Settings", "ReadOne");
        const bool read = dbus_message_is_method_call(m, "org.freedesktop.portal.Settings", "Read");
        DBusMessage* reply = nullptr;
        if ((readOne && hasReadOne_) || read) {
          reply = dbus_message_new_method_return(m);
          DBusMessageIter it, outer, inner;
          dbus_message_iter_init_append(reply, &it);
          // With scheme_ 1, ReadOne answers variant(uint32 1) and Read answers
          // variant(variant(uint32 1)); the signature names what the outer variant holds.
          dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, read ? "v" : "u", &outer);
          if (read) {
            dbus_message_iter_open_container(&outer, DBUS_TYPE_VARIANT, "u", &inner);
            dbus_message_iter_append_basic(&inner, DBUS_TYPE_UINT32, &scheme_);
            dbus_message_iter_close_container(&outer, &inner);
          } else {
            dbus_message_iter_append_basic(&outer, DBUS_TYPE_UINT32, &scheme_);
          }
          dbus_message_iter_close_container(&it, &outer);
        } else if (readOne) {
          // An error reply lets the caller turn to Read at once; with no reply it would wait until
          // its timeout.
          reply = dbus_message_new_error(m, DBUS_ERROR_UNKNOWN_METHOD, "no ReadOne here");
        }
        if (reply) {
          dbus_connection_send(conn_, reply, nullptr);
          dbus_connection_flush(conn_);
          dbus_message_unref(reply);
        }
        dbus_message_unref(m);
      }
    }
  }

  std::string address_;
  bool hasReadOne_;
  dbus_uint32_t scheme_;
  std::optional<lectio::testing::ChildProcess> daemon_;
  DBusConnection* conn_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

// Where a portal answers, its colour scheme decides over the GTK setting; "no preference"
// leaves it to the GTK setting.
TEST(DesktopAppearance, APortalsColourSchemeDecidesWhereOneAnswers) {
  const struct {
    bool hasReadOne;
    uint32_t scheme;
    ColorScheme portal;
    bool dark;  // with a GTK file asking for light
  } cases[] = {
      {true, 1, ColorScheme::Dark, true},
      {true, 2, ColorScheme::Light, false},
      {false, 1, ColorScheme::Dark, true},  // an older portal: Read
      {true, 0, ColorScheme::NoPreference, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scheme) + (c.hasReadOne ? " ReadOne" : " Read"));
    ScratchFolder home;
    FakePortal portal(home.path(), c.hasReadOne, c.scheme);
    ASSERT_TRUE(portal.ok());
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", portal.address());
    ScopedEnv config("XDG_CONFIG_HOME", (home / "config").string());
    ScopedEnv backend("GSETTINGS_BACKEND", std::string("memory"));
    std::filesystem::create_directories(home / "config" / "gtk-3.0");
    // Adwaita alone reads as Light, so a true answer can only come from the portal's scheme 1,
    // while scheme 0 falls through to this file and gives false.
    std::ofstream(home / "config" / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-theme-name=Adwaita\n";
    EXPECT_EQ(PortalColorScheme(2000), c.portal);
    EXPECT_EQ(DesktopPrefersDark(), c.dark);
  }
}

// A change of the desktop's colour scheme is heard as it happens, and only that setting's.
TEST(DesktopAppearance, TheWatchHearsTheColourSchemeChange) {
  ScratchFolder home;
  FakePortal portal(home.path(), true, 0);
  ASSERT_TRUE(portal.ok());
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", portal.address());
  std::atomic<int> heard{-1}, count{0};
  {
    ColorSchemeWatch watch([&](ColorScheme s) {
      heard = static_cast<int>(s);
      // Counted after heard is stored, so whoever sees the new count also sees a value at least as
      // new.
      ++count;
    });
    // A signal is not kept for late listeners, so the watch has to be listening before the first
    // Emit.
    ASSERT_TRUE(watch.listening());
    auto waitFor = [&](int n) {
      for (int i = 0; i < 300 && count < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return count.load();
    };
    portal.Emit("org.freedesktop.appearance", "color-scheme", 1);
    EXPECT_EQ(waitFor(1), 1);
    EXPECT_EQ(heard, static_cast<int>(ColorScheme::Dark));
    // The right namespace with another key, then the right key in another namespace: both parts
    // have to match for the callback to run.
    portal.Emit("org.freedesktop.appearance", "accent-color", 2);
    portal.Emit("org.gnome.desktop.interface", "color-scheme", 2);
    portal.Emit("org.freedesktop.appearance", "color-scheme", 2);
    EXPECT_EQ(waitFor(2), 2) << "other settings are not heard";
    EXPECT_EQ(heard, static_cast<int>(ColorScheme::Light));
  }
  // Without a bus nothing is heard, and the reader goes on.
  ScopedEnv none("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home / "none").string());
  EXPECT_FALSE(ColorSchemeWatch([](ColorScheme) {}).listening());
}

}  // namespace
}  // namespace lectio::host
