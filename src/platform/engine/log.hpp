#pragma once
// The engine log: every subsystem's lines end up here, at one of three levels.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lectio::engine {

enum class LogLevel { Info, Warning, Error };

// `text` with every control character (C0, DEL, C1) and every byte that is not UTF-8 written as
// \xHH, so a line quoting outside input cannot move, retitle or clear the terminal it reaches.
std::string Printable(std::string_view text);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Replaces the sink (stderr by default); returns the previous one. An empty sink restores stderr.
  static Sink SetSink(Sink sink);
  // Lines below this level are dropped before reaching the sink.
  static void SetMinimumLevel(LogLevel level);
};

// Captures every log line while alive (tests read them back); restores the previous sink after.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  Log::Sink previous_;
};

}  // namespace lectio::engine
