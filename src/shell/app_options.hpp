#pragma once
// Command line of the reader.
#include <optional>
#include <string>
#include <vector>

namespace lectio {

struct AppOptions {
  bool headless = false;
  int frames = -1;                  // -1: run until quit
  std::optional<int> language;      // --lang CODE
  std::optional<std::string> text;  // --text ABBR: an installed text, looked up when the reader starts
  std::string screenshot;           // written after the last frame
  std::string script;               // input events replayed one a line
  bool help = false;
};

// Parses argv; on a bad argument returns nullopt with the reason in `error`.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string* error);
// The usage line, printed after a bad argument.
const char* AppUsage();
// The whole --help text: the usage line, the options and the folders the reader uses.
const char* AppHelp();

}  // namespace lectio
