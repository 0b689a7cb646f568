#pragma once
// The debug log front every subsystem writes through. Plain lines reach the engine log only in
// debug builds; category lines carry the frame number and pass the DebugSetting filter.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/log_cat.hpp"

namespace lectio {

class OrvDebug {
 public:
  static void DebugLog(std::string_view msg);
  static void DebugLogWarning(std::string_view msg);
  static void DebugLogError(std::string_view msg);
  static void Log(std::string_view logMsg, LogCat logCat);
  static void ScreenLog(std::string_view logMsg);
  static bool Assert(bool assertCondition, std::string_view logMsg);
  static void PrintProfiler(bool beforeGameGlobalLoading);
  // One report line: the summed size in bytes and the type name of the first entry.
  static std::string PrintProfiler_ObjList(const std::vector<std::pair<long, std::string>>& objects);

  // Whether this is a debug build; tests may switch it to exercise both behaviours.
  static bool IsDebugBuild();
  static void SetDebugBuildForTesting(bool debug);
};

}  // namespace lectio
