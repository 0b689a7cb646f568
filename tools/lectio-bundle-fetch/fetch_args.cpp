#include "fetch_args.hpp"

#include <charconv>
#include <optional>

namespace lectio::fetch {
namespace {

// A whole positive number, or nothing.
std::optional<long long> Positive(const std::string& text) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v <= 0) return std::nullopt;
  return v;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine out;
  Options& o = out.options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      out.outcome = CommandLine::Outcome::Help;
      return out;
    }
    if (arg == "--connect-timeout" || arg == "--low-speed-time" || arg == "--max-body") {
      const auto value = i + 1 < argc ? Positive(argv[i + 1]) : std::nullopt;
      if (!value) {
        out.why = arg + " needs a whole number above 0";
        return out;
      }
      ++i;
      if (arg == "--connect-timeout") o.limits.connectTimeoutSeconds = static_cast<long>(*value);
      if (arg == "--low-speed-time") o.limits.lowSpeedSeconds = static_cast<long>(*value);
      if (arg == "--max-body") o.limits.maxBodyBytes = *value;
    } else if (arg == "--cache" && i + 1 < argc) {
      o.cache = argv[++i];
    } else if (o.url.empty() && !arg.starts_with("--")) {
      o.url = arg;
    } else {
      return out;
    }
  }
  if (o.url.empty()) return out;
  out.outcome = CommandLine::Outcome::Run;
  return out;
}

}  // namespace lectio::fetch
