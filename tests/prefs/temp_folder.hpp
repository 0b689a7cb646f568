#pragma once
// A scratch folder removed with everything in it when the test ends.
#include "support/scratch_folder.hpp"

namespace lectio::prefs {
using TempFolder = lectio::testing::ScratchFolder;
}  // namespace lectio::prefs
