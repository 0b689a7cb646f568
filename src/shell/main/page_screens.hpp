#pragma once
// Scene data of the two paged text screens of a reader set, written as code: the keyword search
// and the bookmark list. Each is a card over a scrim: title and close, (search) the keyword
// field and its button, the scrolling page label, and the page buttons around the page label.
#include <functional>
#include <string>

#include "platform/engine/engine.hpp"

namespace lectio {

class MainUI;

// Opens the verse action panel for a verse key tapped in a page.
using OpenVerse = std::function<void(const std::string& key)>;

engine::GameObject* BuildSearchScreen(engine::Engine& e, engine::GameObject* set, const char* name, bool portrait,
                                      MainUI* mainUI, int depth, OpenVerse openVerse);
engine::GameObject* BuildBookMarkScreen(engine::Engine& e, engine::GameObject* set, const char* name, bool portrait,
                                        MainUI* mainUI, int depth, OpenVerse openVerse);

}  // namespace lectio
