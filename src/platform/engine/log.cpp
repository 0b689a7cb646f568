/*
 * Sends each log line that passes the minimum level to one process-wide sink, or to stderr while
 * that sink is empty. One mutex guards the sink and stays held while it runs, so lines from
 * several threads arrive one at a time. LogCapture puts its own sink in place and gives the
 * previous one back when destroyed, so nested captures must end in reverse order.
 */
#include "platform/engine/log.hpp"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace lectio::engine {
namespace {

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

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  // Checked before the lock, so a dropped line does not wait for a busy sink.
  if (static_cast<int>(level) < g_minimum.load()) return;
  std::lock_guard lock(SinkMutex());
  auto& sink = CurrentSink();
  if (sink) {
    // The mutex is held here and is not recursive: a sink must not log or call SetSink itself.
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
