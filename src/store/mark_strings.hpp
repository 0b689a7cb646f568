#pragma once
// The captions of the marks list and of the settings' marks section, in the language in force.
#include <optional>
#include <string>
#include <string_view>

#include "store/mark_store.hpp"

namespace lectio {

// "Highlight", "Underline", "Bookmark", "Note".
std::string MarkKindCaption(MarkKind kind);
// The list's kind filter: "All marks" (none), "Highlights", ...
std::string MarkFilterCaption(std::optional<MarkKind> kind);
// A highlight colour by its stored name; "Any colour" for none.
std::string ColourCaption(std::string_view name);
// "Oldest first" (the order added), "By place", "Newest first".
std::string MarkOrderCaption(MarkOrder order);

}  // namespace lectio
