/*
 * Reads the arguments in one pass from left to right, checking each option's value as it meets it.
 * The outcome starts as Usage, so an early return other than the one for help reports a usage
 * error; Run is set only once the whole line is read and a URL found.
 */
#include "fetch_args.hpp"

#include <charconv>
#include <optional>

namespace lectio::fetch {
namespace {

// A whole number from 1 to `max`, or nothing.
std::optional<long long> InRange(const std::string& text, long long max) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Overflow sets ec, and the end check refuses text with a tail such as "20s", where parsing
  // stops after the 20.
  if (ec != std::errc() || end != text.data() + text.size() || v <= 0 || v > max) return std::nullopt;
  return v;
}

// Past these a value means no limit at all, or one the transfer library cannot count to.
constexpr long long kMaxSeconds = 7LL * 24 * 3600;
constexpr long long kMaxBodyBytes = 4ll << 30;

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
    if (arg == "--connect-timeout" || arg == "--low-speed-time" || arg == "--max-time" || arg == "--max-body") {
      const long long max = arg == "--max-body" ? kMaxBodyBytes : kMaxSeconds;
      const auto value = i + 1 < argc ? InRange(argv[i + 1], max) : std::nullopt;
      if (!value) {
        out.why = arg + " needs a whole number from 1 to " + std::to_string(max);
        return out;
      }
      ++i;
      // The cast loses nothing: InRange has capped the seconds at 604800, which fits even a 32-bit
      // long.
      if (arg == "--connect-timeout") o.limits.connectTimeoutSeconds = static_cast<long>(*value);
      if (arg == "--low-speed-time") o.limits.lowSpeedSeconds = static_cast<long>(*value);
      if (arg == "--max-time") o.limits.totalSeconds = static_cast<long>(*value);
      if (arg == "--max-body") o.limits.maxBodyBytes = *value;
    } else if (arg == "--cache") {
      // An empty name is refused because an empty cache path stands for the default folder.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        out.why = "--cache needs a folder";
        return out;
      }
      o.cache = argv[++i];
    } else if (o.url.empty() && !arg.starts_with("--")) {
      o.url = arg;
    } else {
      // An unknown option or a second URL ends here with why left empty, so main prints the usage
      // text alone.
      return out;
    }
  }
  if (o.url.empty()) return out;
  out.outcome = CommandLine::Outcome::Run;
  return out;
}

}  // namespace lectio::fetch
