#pragma once
// Identifiers of the dialogs the dialog manager knows.
#include <cstdint>

namespace lectio {

enum class eUI : int32_t {
  None = 0,  // no dialog; never found
  Quit = 1,
};

}  // namespace lectio
