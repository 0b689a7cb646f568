// Linked into every fuzz target.
#include <string_view>

#include "platform/engine/log.hpp"

namespace {

// Bad input logs a line per run; writing millions of them would be most of the work.
[[maybe_unused]] const bool kQuietLog = [] {
  lectio::engine::Log::SetSink([](lectio::engine::LogLevel, std::string_view) {});
  return true;
}();

}  // namespace
