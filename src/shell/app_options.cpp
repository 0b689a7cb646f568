/*
 * Turns the command-line arguments into an AppOptions and holds the usage and help texts. The
 * parser walks the arguments once, left to right; an option that takes a value consumes the
 * argument after it, and a repeated option keeps its last value. The first bad argument ends the
 * parse with nullopt and a reason in `error`, dropping what was read before it.
 */
#include "shell/app_options.hpp"

#include <charconv>

#include "store/language_sets.hpp"

namespace lectio {
namespace {

// The whole text must be the number: "12x" stops at the x, so `p` is not `end` and the result is
// false, though `*out` already holds 12. Empty text, a leading space or plus sign, and a value too
// large for int fail through `ec`.
bool ParseInt(const std::string& text, int* out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && p == end;
}

constexpr const char* kUsage =
    "usage: lectio [--lang CODE] [--text ABBR] [--headless] [--frames N] [--screenshot FILE.png] [--script FILE]\n";

}  // namespace

const char* AppUsage() { return kUsage; }

const char* AppHelp() {
  // Static, so the pointer returned stays valid after the call; the text is joined once, at the
  // first call.
  static const std::string help =
      std::string(kUsage) +
      "Lectio, a Bible reader: verse by verse or a chapter at a time, with pickers, keyword search,\n"
      "highlights, underlines and bookmarks. A click is a tap; Escape is the back key.\n"
      "  --lang CODE          read in this language (10 English, 23 Korean, 22 Japanese, 15 German,\n"
      "                       14 French, 30 Russian, 34 Spanish, 40 (or 6) Chinese simplified,\n"
      "                       41 Chinese traditional, 28 Portuguese, 21 Italian)\n"
      "  --text ABBR          read this installed text first (\"ASV\", by abbreviation or module),\n"
      "                       in its language; kept like a choice in the settings\n"
      "  --headless           run without a window\n"
      "  --frames N           quit after N frames; headless, print one JSON line at exit\n"
      "  --screenshot FILE    write the last frame drawn as PNG\n"
      "  --script FILE        replay input, one event a line: tap X Y, drag X1 Y1 X2 Y2 MS,\n"
      "                       key NAME, wait FRAMES, resize W H, shot FILE.png\n"
      "  -h, --help           print this help\n"
      "Texts are read from $LECTIO_ASSETS when set, else from the first of $XDG_DATA_HOME/lectio\n"
      "(~/.local/share/lectio), <prefix>/share/lectio beside the program and each of\n"
      "$XDG_DATA_DIRS/lectio that holds the language's archives (lectio-pack imports more).\n"
      "Settings and marks: $LECTIO_PREFS, else $XDG_CONFIG_HOME/lectio/prefs.sqlite.\n";
  return help.c_str();
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string* error) {
  AppOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moving `i` here makes the loop's own step skip the value. The next argument is taken
    // whatever it looks like: "--text --headless" asks for a text named "--headless".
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
      // Parsing goes on, so a bad argument after --help still fails.
      o.help = true;
    } else if (a == "--frames" || a == "--lang") {
      const std::string* v = value("a number");
      int n = 0;
      if (!v) return std::nullopt;
      // Zero passes, and --frames 0 runs no frame; -1 is refused, so running until quit comes only
      // from leaving --frames out.
      if (!ParseInt(*v, &n) || n < 0) {
        *error = a + ": not a number: " + *v;
        return std::nullopt;
      }
      // RunApp stores this code in the preferences without checking it again.
      if (a == "--lang" && !IsOfferedLanguage(n)) {
        *error = "--lang: not a language the reader offers: " + *v + " (one of " + OfferedLanguageList() + ")";
        return std::nullopt;
      }
      if (a == "--frames") o.frames = n;
      else o.language = n;
    } else if (a == "--text") {
      const std::string* v = value("a text's abbreviation");
      if (!v) return std::nullopt;
      if (v->empty()) {
        *error = "--text needs a text's abbreviation";
        return std::nullopt;
      }
      // Given with --lang, RunApp stores the text's language last, so that one wins.
      o.text = *v;
    } else if (a == "--screenshot" || a == "--script") {
      const std::string* v = value("a file name");
      if (!v) return std::nullopt;
      // An empty name would be dropped silently: no script run, no picture written.
      if (v->empty()) {
        *error = a + " needs a file name";
        return std::nullopt;
      }
      (a == "--screenshot" ? o.screenshot : o.script) = *v;
    } else {
      *error = "unknown argument: " + a;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace lectio
