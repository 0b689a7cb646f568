#include "shell/app_options.hpp"

#include <charconv>

namespace lectio {
namespace {

bool ParseInt(const std::string& text, int* out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && p == end;
}

}  // namespace

const char* AppUsage() {
  return "usage: lectio [--lang CODE] [--headless] [--frames N] [--screenshot FILE.png] [--script FILE]\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string* error) {
  AppOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        *error = a + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames" || a == "--lang") {
      const std::string* v = value("a number");
      int n = 0;
      if (!v) return std::nullopt;
      if (!ParseInt(*v, &n) || n < 0) {
        *error = a + ": not a number: " + *v;
        return std::nullopt;
      }
      if (a == "--frames") o.frames = n;
      else o.language = n;
    } else if (a == "--screenshot" || a == "--script") {
      const std::string* v = value("a file name");
      if (!v) return std::nullopt;
      (a == "--screenshot" ? o.screenshot : o.script) = *v;
    } else {
      *error = "unknown argument: " + a;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace lectio
