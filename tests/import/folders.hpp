#pragma once
// A scratch tree standing in for the installed data folder and the persistent data folder,
// pointed at through the environment for the length of one test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace lectio::testing {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* v = getenv(name)) old_ = v;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class AppFolders {
 public:
  AppFolders()
      : root_(MakeRoot()), data_("LECTIO_ASSETS", (root_ / "data").string()),
        home_("XDG_DATA_HOME", (root_ / "home").string()) {}
  ~AppFolders() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  AppFolders(const AppFolders&) = delete;
  AppFolders& operator=(const AppFolders&) = delete;

  std::filesystem::path data() const { return root_ / "data"; }
  std::filesystem::path persistent() const { return root_ / "home" / "lectio"; }

  static void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  static std::filesystem::path MakeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lectio-import-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    return pattern;
  }
  std::filesystem::path root_;
  ScopedEnv data_;
  ScopedEnv home_;
};

}  // namespace lectio::testing
