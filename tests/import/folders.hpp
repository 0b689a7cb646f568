#pragma once
// A scratch tree standing in for the installed data folder and the persistent data folder,
// pointed at through the environment for the length of one test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/scoped_env.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::testing {

class AppFolders {
 public:
  AppFolders() : data_("LECTIO_ASSETS", (root_ / "data").string()), home_("XDG_DATA_HOME", (root_ / "home").string()) {}

  std::filesystem::path data() const { return root_ / "data"; }
  std::filesystem::path persistent() const { return root_ / "home" / "lectio"; }

  static void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  ScratchFolder root_;  // first: the environment overrides below point into it
  ScopedEnv data_;
  ScopedEnv home_;
};

}  // namespace lectio::testing
