/*
 * Filters and delivers log lines, and makes quoted text fit for a terminal. Write drops a line
 * below the atomic minimum level without locking, then takes one mutex to pass it to the installed
 * sink, or to stderr when none is set. LogCapture works by swapping its own sink in through
 * SetSink and putting the old one back on destruction. Write does not call Printable, so a caller
 * quoting outside input has to escape it first.
 */
#include "platform/engine/log.hpp"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace lectio::engine {
namespace {

// Built on first use, so a line logged while other statics are still being initialised finds a
// ready mutex and sink.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

std::atomic<int> g_minimum{static_cast<int>(LogLevel::Info)};

void WriteStderr(LogLevel level, std::string_view text) {
  const char* tag = level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "I ";
  std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
}

void AppendEscaped(std::string& out, unsigned char c) {
  static const char* digits = "0123456789abcdef";
  out += "\\x";
  out += digits[c >> 4];
  out += digits[c & 15];
}

// The length of the UTF-8 sequence at `s` that is valid and not a C1 control; 0 otherwise.
size_t PrintableSequence(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  size_t n = 0;
  uint32_t cp = 0;
  // C0, C1 and F5 to FF never start valid UTF-8, so they fall through to 0 and get escaped.
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
  else return 0;
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  // The shortest form is required: E0 80 AF decodes to 0x2F, which is below 0x800, so it is
  // refused. Two-byte forms need no check, as C2 80 already gives 0x80.
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF || (cp >= 0x80 && cp <= 0x9F)) return 0;
  return n;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else if (const size_t n = c >= 0x80 ? PrintableSequence(text.substr(i)) : 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      // Only one byte is escaped before the scan resumes at the next, so valid text after a broken
      // sequence survives; a lone 0x1B becomes \x1b.
      AppendEscaped(out, c);
      ++i;
    }
  }
  return out;
}

void Log::Write(LogLevel level, std::string_view text) {
  if (static_cast<int>(level) < g_minimum.load()) return;
  // The lock is held while the sink runs, which keeps lines whole and in order. The mutex is not
  // recursive, so a sink must not log or call SetSink itself.
  std::lock_guard lock(SinkMutex());
  auto& sink = CurrentSink();
  if (sink) {
    sink(level, text);
  } else {
    WriteStderr(level, text);
  }
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetMinimumLevel(LogLevel level) { g_minimum.store(static_cast<int>(level)); }

LogCapture::LogCapture() {
  // The sink holds this, which is why the class cannot be copied. Nested captures must end in
  // reverse order, or a restored sink would point at a dead one.
  previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& l : lines_) {
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  }
  return false;
}

size_t LogCapture::Count(std::string_view text) const {
  size_t n = 0;
  for (const auto& l : lines_) {
    if (l.text.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace lectio::engine
