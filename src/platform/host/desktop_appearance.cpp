/*
 * Finds out whether the desktop prefers dark colours, and watches for changes. DesktopPrefersDark
 * asks three sources in turn, the settings portal over D-Bus, the GTK 3 settings file and the
 * gsettings tool, and stops at the first with a usable answer. The lookups return nullopt when a
 * source has nothing to say, which differs from a portal stating no preference. ColorSchemeWatch
 * keeps its own bus connection on a background thread, so its callback runs on that thread and
 * must hand work over to the UI itself.
 */
#include "platform/host/desktop_appearance.hpp"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace lectio::host {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The session bus, only where one runs: libdbus would otherwise try to launch one.
DBusConnection* OpenSessionBus() {
  std::string address;
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) {
    address = a;
  } else if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    const std::filesystem::path socket = std::filesystem::path(run) / "bus";
    std::error_code ec;
    if (!std::filesystem::is_socket(socket, ec)) return nullptr;
    address = "unix:path=" + socket.string();
  } else {
    return nullptr;
  }
  DBusError err;
  dbus_error_init(&err);
  // A private connection belongs to its caller, who may close it; libdbus forbids closing a shared
  // one. Each caller here must both close and unref it.
  DBusConnection* c = dbus_connection_open_private(address.c_str(), &err);
  if (!c) {
    dbus_error_free(&err);
    return nullptr;
  }
  // Opening by address does not introduce the client to the bus. Registering does, and no other
  // message may be sent before it.
  if (!dbus_bus_register(c, &err)) {
    dbus_error_free(&err);
    dbus_connection_close(c);
    dbus_connection_unref(c);
    return nullptr;
  }
  // Losing the bus must not end the process, which libdbus can otherwise do by itself.
  dbus_connection_set_exit_on_disconnect(c, false);
  return c;
}

// The uint32 at `it` inside however many variants wrap it (ReadOne one, Read two).
std::optional<uint32_t> UintIn(DBusMessageIter it) {
  // The iterator is a copy, so unwrapping leaves the caller's position alone. The depth limit
  // bounds the work on an oddly nested reply.
  for (int depth = 0; depth < 4 && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT; ++depth) {
    DBusMessageIter inner;
    dbus_message_iter_recurse(&it, &inner);
    it = inner;
  }
  if (dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32) return std::nullopt;
  dbus_uint32_t v = 0;
  dbus_message_iter_get_basic(&it, &v);
  return v;
}

std::optional<uint32_t> ReadUint(DBusMessage* reply) {
  DBusMessageIter it;
  if (!dbus_message_iter_init(reply, &it)) return std::nullopt;
  return UintIn(it);
}

ColorScheme SchemeOf(uint32_t value) {
  switch (value) {
    case 1: return ColorScheme::Dark;
    case 2: return ColorScheme::Light;
    // 0 and values not known here both count as no preference.
    default: return ColorScheme::NoPreference;
  }
}

}  // namespace

std::optional<ColorScheme> PortalColorScheme(int timeoutMs) {
  DBusConnection* c = OpenSessionBus();
  if (!c) return std::nullopt;
  std::optional<uint32_t> value;
  for (const char* method : {"ReadOne", "Read"}) {
    DBusMessage* m = dbus_message_new_method_call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                  "org.freedesktop.portal.Settings", method);
    if (!m) break;
    const char* ns = "org.freedesktop.appearance";
    const char* key = "color-scheme";
    // libdbus wants the address of each string pointer, so ns and key have to be variables.
    dbus_message_append_args(m, DBUS_TYPE_STRING, &ns, DBUS_TYPE_STRING, &key, DBUS_TYPE_INVALID);
    DBusError err;
    dbus_error_init(&err);
    // The timeout applies to each call, so a portal that lacks ReadOne can take up to twice
    // timeoutMs in all.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, m, timeoutMs, &err);
    dbus_message_unref(m);
    if (reply) {
      value = ReadUint(reply);
      dbus_message_unref(reply);
      break;
    }
    // An older portal lacks ReadOne; anything else (no portal, a timeout) ends the question.
    const bool unknownMethod = dbus_error_has_name(&err, DBUS_ERROR_UNKNOWN_METHOD);
    dbus_error_free(&err);
    if (!unknownMethod) break;
  }
  dbus_connection_close(c);
  dbus_connection_unref(c);
  if (!value) return std::nullopt;
  return SchemeOf(*value);
}

ColorSchemeWatch::ColorSchemeWatch(std::function<void(ColorScheme)> changed) : changed_(std::move(changed)) {
  DBusConnection* c = OpenSessionBus();
  if (!c) return;
  DBusError err;
  dbus_error_init(&err);
  // Passing an error makes this wait for the bus to answer, so a refused rule is known before the
  // thread starts.
  dbus_bus_add_match(c,
                     "type='signal',interface='org.freedesktop.portal.Settings',member='SettingChanged',"
                     "arg0='org.freedesktop.appearance',arg1='color-scheme'",
                     &err);
  const bool matched = !dbus_error_is_set(&err);
  dbus_error_free(&err);
  // The eventfd gives the destructor something to wake poll with, as the thread otherwise sleeps
  // without a time limit.
  stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (!matched || stop_ < 0) {
    dbus_connection_close(c);
    dbus_connection_unref(c);
    return;
  }
  listening_ = true;
  // From here the thread owns the connection, and Run closes it on the way out.
  thread_ = std::thread([this, c] { Run(c); });
}

ColorSchemeWatch::~ColorSchemeWatch() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    // The counter stays nonzero because nobody reads it, so the stop is seen even if the thread is
    // busy when it is written. The descriptor may be closed only after the join.
    [[maybe_unused]] const ssize_t n = write(stop_, &one, sizeof one);
    thread_.join();
  }
  if (stop_ >= 0) close(stop_);
}

void ColorSchemeWatch::Run(void* connection) {
  auto* c = static_cast<DBusConnection*>(connection);
  int fd = -1;
  dbus_connection_get_unix_fd(c, &fd);
  for (;;) {
    // What was read already is handled before sleeping again.
    while (dbus_connection_get_dispatch_status(c) == DBUS_DISPATCH_DATA_REMAINS || dbus_connection_read_write(c, 0)) {
      DBusMessage* m = dbus_connection_pop_message(c);
      // dbus_connection_read_write stays true while connected, so an empty queue is what ends this
      // loop.
      if (!m) break;
      if (dbus_message_is_signal(m, "org.freedesktop.portal.Settings", "SettingChanged")) {
        DBusMessageIter it;
        const char *ns = nullptr, *key = nullptr;
        if (dbus_message_iter_init(m, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) {
          dbus_message_iter_get_basic(&it, &ns);
          if (dbus_message_iter_next(&it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&it, &key);
            // The value, the third argument, inside its variant.
            if (dbus_message_iter_next(&it) && ns && key && std::string_view(ns) == "org.freedesktop.appearance" &&
                std::string_view(key) == "color-scheme") {
              if (const auto v = UintIn(it); v && changed_) changed_(SchemeOf(*v));
            }
          }
        }
      }
      dbus_message_unref(m);
    }
    // Checked after the queue is drained, so signals that arrived before a disconnect are still
    // handled.
    if (!dbus_connection_get_is_connected(c)) break;
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_, POLLIN, 0}};
    // A signal interrupting poll is no reason to stop. The revents may then be stale, but they
    // started at 0, so the loop simply goes round again.
    if (poll(p, 2, -1) < 0 && errno != EINTR) break;
    if (p[1].revents) break;
  }
  dbus_connection_close(c);
  dbus_connection_unref(c);
}

std::optional<ColorScheme> GtkThemeColorScheme(std::string_view themeName) {
  const std::string name = Lower(Trim(themeName));
  if (name.empty()) return std::nullopt;
  auto endsWith = [&](std::string_view tail) {
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  // Covers both spellings of a dark variant, Adwaita-dark and Adwaita:dark. Every other name that
  // is not empty counts as light.
  return endsWith("-dark") || endsWith(":dark") ? ColorScheme::Dark : ColorScheme::Light;
}

std::filesystem::path GtkSettingsFile() {
  std::filesystem::path config;
  // A relative XDG_CONFIG_HOME is ignored, as the base directory specification asks, and HOME is
  // used instead.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') config = x;
  else if (const char* home = std::getenv("HOME"); home && *home) config = std::filesystem::path(home) / ".config";
  else return {};
  return config / "gtk-3.0" / "settings.ini";
}

std::optional<ColorScheme> GtkSettingsColorScheme(const std::filesystem::path& settingsIni) {
  std::error_code ec;
  if (settingsIni.empty() || !std::filesystem::is_regular_file(settingsIni, ec)) return std::nullopt;
  std::ifstream in(settingsIni);
  // Three states matter: absent, false and true. An explicit false is weaker than a theme name,
  // while true is stronger.
  std::optional<bool> preferDark;
  std::optional<ColorScheme> theme;
  bool inSettings = false;
  std::string line;
  // The line limit bounds the time spent on a huge file. If a key is repeated, the last one read
  // wins.
  for (int lines = 0; lines < 10000 && std::getline(in, line); ++lines) {
    std::string_view l = Trim(line);
    if (l.empty() || l.front() == '#' || l.front() == ';') continue;
    if (l.front() == '[') {
      inSettings = l == "[Settings]";
      continue;
    }
    const size_t eq = l.find('=');
    if (!inSettings || eq == std::string_view::npos) continue;
    const std::string_view key = Trim(l.substr(0, eq)), value = Trim(l.substr(eq + 1));
    if (key == "gtk-application-prefer-dark-theme") {
      const std::string v = Lower(value);
      preferDark = v == "1" || v == "true" || v == "yes";
    } else if (key == "gtk-theme-name") {
      theme = GtkThemeColorScheme(value);
    }
  }
  // With prefer-dark set to 0 and the theme Adwaita-dark the answer is Dark, since the theme is
  // asked before the false flag. The flag alone at 0 gives Light.
  if (preferDark && *preferDark) return ColorScheme::Dark;
  if (theme) return theme;
  if (preferDark) return ColorScheme::Light;
  return std::nullopt;
}

std::optional<std::string> GsettingsGtkTheme(int timeoutMs) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy that adddup2 makes as its stdout
  // does not carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  char* argv[] = {const_cast<char*>("gsettings"), const_cast<char*>("get"),
                  const_cast<char*>("org.gnome.desktop.interface"), const_cast<char*>("gtk-theme"), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "gsettings", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read would never report the end of the output.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool timedOut = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The time left is worked out anew on each round, so interruptions and small chunks of output
    // cannot stretch the limit.
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    // Past the cap the output is still read but thrown away, so the child does not block on a full
    // pipe. The text can reach 4351 bytes, 4095 plus one full buffer.
    if (out.size() < 4096) out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  // Killing comes before waiting, as waitpid would otherwise last as long as the hung child. The
  // wait is needed in both cases to leave no zombie.
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  std::string_view v = Trim(out);
  // gsettings prints strings in quotes, so 'Adwaita-dark' loses its first and last character. Left
  // in place, the closing quote would hide the -dark ending.
  if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (v.empty()) return std::nullopt;
  return std::string(v);
}

bool DesktopPrefersDark() {
  // A portal without a preference does not settle the matter, so the GTK sources are still asked.
  // If none of them answers, the result is light.
  if (auto portal = PortalColorScheme(); portal && *portal != ColorScheme::NoPreference)
    return *portal == ColorScheme::Dark;
  // The user's own GTK file says what they chose; the GNOME setting always answers, if only
  // with its default.
  if (auto file = GtkSettingsColorScheme(GtkSettingsFile())) return *file == ColorScheme::Dark;
  if (auto theme = GsettingsGtkTheme()) {
    if (auto scheme = GtkThemeColorScheme(*theme)) return *scheme == ColorScheme::Dark;
  }
  return false;
}

}  // namespace lectio::host
