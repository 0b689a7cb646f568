#pragma once
// The keyboard's shortcuts in a card of their own (F1), in the reader's language.
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"

namespace lectio {

struct Shortcut {
  std::string keys;    // as the reader's keyboard names them: "Strg+F", "← / →"
  std::string action;  // what they do
};
// The shortcuts the reader knows, in the language in force.
std::vector<Shortcut> Shortcuts();

// The card, built hidden inside `set`; showing its object opens it, the back key closes it.
engine::GameObject* BuildHelpCard(engine::Engine& e, engine::GameObject* set, const std::string& name, int depth);

}  // namespace lectio
