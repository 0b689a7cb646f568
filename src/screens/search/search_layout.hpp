#pragma once
// The keyword search screen of one reader set, on the paged card.
#include "screens/kit/page_card.hpp"

namespace lectio {

engine::GameObject* BuildSearchScreen(engine::Engine& e, engine::GameObject* set, const char* name, bool portrait,
                                      MainUI* mainUI, int depth, const OpenVerse& openVerse);

}  // namespace lectio
