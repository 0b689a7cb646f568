/*
 * Writes debug lines to the engine log, gated by g_debugBuild except in Assert, which reports in
 * every build. Log and PrintProfiler also ask the scene's DebugSetting, which Instance keeps in
 * g_setting once a search has found it. PrintProfiler gathers its figures into one text and sends
 * it through Log, so the category filter applies to it as well.
 */
#include "diagnostics/orv_debug.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "diagnostics/debug_setting.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"

namespace lectio {
namespace {

#ifdef LECTIO_DEBUG_BUILD
bool g_debugBuild = true;
#else
bool g_debugBuild = false;
#endif

engine::Ref<DebugSetting> g_setting;

// Resident set size: the one memory figure a Linux process can read about itself cheaply.
long ResidentBytes() {
  // The file's first two numbers are the total and the resident size in pages: 2560 resident pages
  // give 10485760 bytes. A file that can't be opened or parsed gives 0.
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4096;
}

}  // namespace

DebugSetting* DebugSetting::Instance() {
  if (DebugSetting* s = g_setting.get()) return s;
  if (engine::Engine::HasCurrent()) g_setting = engine::Engine::Current().FindObjectOfType<DebugSetting>(true);
  // Goes through DebugLog and not Log: Log asks for this instance, so the two would call each
  // other without end while the scene has no setting.
  if (!g_setting) OrvDebug::DebugLog("Fail to get DebugSetting Instance");
  return g_setting.get();
}

bool OrvDebug::IsDebugBuild() { return g_debugBuild; }
void OrvDebug::SetDebugBuildForTesting(bool debug) { g_debugBuild = debug; }

void OrvDebug::DebugLog(std::string_view msg) {
  if (g_debugBuild) engine::Log::Info(msg);
}
void OrvDebug::DebugLogWarning(std::string_view msg) {
  if (g_debugBuild) engine::Log::Warning(msg);
}
void OrvDebug::DebugLogError(std::string_view msg) {
  if (g_debugBuild) engine::Log::Error(msg);
}

void OrvDebug::Log(std::string_view logMsg, LogCat logCat) {
  if (!g_debugBuild) return;
  const long frame = engine::Engine::HasCurrent() ? engine::Engine::Current().time().frameCount : 0;
  // In frame 120 the message "x" becomes "[F120] x"; without an engine the number is 0.
  std::string line = "[F" + std::to_string(frame) + "] ";
  line.append(logMsg);
  // Outside a running engine there is no play mode, so nothing filters the line.
  DebugSetting* setting = engine::Engine::HasCurrent() ? DebugSetting::Instance() : nullptr;
  // With a setting, both its switch and its list must agree, so an empty _logCatList stops every
  // category. A running engine whose scene has no setting filters nothing.
  if (!setting || (setting->_printDebugLog && std::find(setting->_logCatList.begin(), setting->_logCatList.end(),
                                                        logCat) != setting->_logCatList.end())) {
    engine::Log::Info(line);
  }
}

void OrvDebug::ScreenLog(std::string_view logMsg) {
  if (!g_debugBuild || !engine::Engine::HasCurrent()) return;
  if (DebugSetting* s = DebugSetting::Instance()) {
    s->_screenLogMsg.append(logMsg);
    s->_screenLogMsg.append("\n");
  }
}

bool OrvDebug::Assert(bool assertCondition, std::string_view logMsg) {
  // Execution goes on after a failure; the condition is returned so that the caller can branch on
  // it.
  if (!assertCondition) engine::Log::Error("[ASSERT ERROR]" + std::string(logMsg));
  return assertCondition;
}

std::string OrvDebug::PrintProfiler_ObjList(const std::vector<std::pair<long, std::string>>& objects) {
  long sum = 0;
  for (const auto& o : objects) sum += o.first;
  // {100, "A"} and {50, "B"} give "memory: 150 Bytes, A \n"; an empty list gives 0 bytes and no
  // name.
  const std::string type = objects.empty() ? std::string() : objects.front().second;
  return "memory: " + std::to_string(sum) + " Bytes, " + type + " \n";
}

void OrvDebug::PrintProfiler(bool beforeGameGlobalLoading) {
  if (!g_debugBuild) return;
  // Passing true skips the _profilingMemory switch, but not the filter in the closing Log call.
  if (!beforeGameGlobalLoading) {
    DebugSetting* s = engine::Engine::HasCurrent() ? DebugSetting::Instance() : nullptr;
    if (!s || !s->_profilingMemory) return;
  }
  // The engine keeps no per-kind memory accounting; the process as a whole is the one kind
  // measured, and the scene objects and components are counted by their number.
  std::string report = PrintProfiler_ObjList({{ResidentBytes(), "Process"}});
  if (engine::Engine::HasCurrent()) {
    long objects = 0, components = 0;
    // A std::function because the lambda calls itself by name to descend into the children.
    std::function<void(const engine::GameObject&)> count = [&](const engine::GameObject& g) {
      ++objects;
      components += static_cast<long>(g.components().size());
      for (const auto& c : g.children()) count(*c);
    };
    for (const auto& r : engine::Engine::Current().roots()) count(*r);
    // Estimates from the counts: objects at the size of the class itself, without what they own,
    // and components at a flat 64 bytes, so 10 of them count as 640.
    report += PrintProfiler_ObjList({{objects * static_cast<long>(sizeof(engine::GameObject)), "GameObject"}});
    report += PrintProfiler_ObjList({{components * 64L, "Component"}});
  }
  Log(report, LogCat::PROFILING);
}

}  // namespace lectio
