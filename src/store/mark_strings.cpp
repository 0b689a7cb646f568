/*
 * Passes fixed English strings for mark kinds, colours and list orders to Tr and returns the
 * caption it gives. In the switches one kind or order breaks out to the return at the end, so a
 * value outside the enum still gets a caption.
 */
#include "store/mark_strings.hpp"

#include "store/interface_strings.hpp"

namespace lectio {

std::string MarkKindCaption(MarkKind kind) {
  switch (kind) {
    case MarkKind::Underline: return Tr("mark", "Underline");
    case MarkKind::Bookmark: return Tr("mark", "Bookmark");
    case MarkKind::Note: return Tr("mark", "Note");
    case MarkKind::Highlight: break;
  }
  return Tr("mark", "Highlight");
}

std::string MarkFilterCaption(std::optional<MarkKind> kind) {
  // Answered first, since an empty optional must not be dereferenced below.
  if (!kind) return Tr("All marks");
  switch (*kind) {
    case MarkKind::Underline: return Tr("Underlines");
    case MarkKind::Bookmark: return Tr("Bookmarks");
    case MarkKind::Note: return Tr("Notes");
    case MarkKind::Highlight: break;
  }
  return Tr("Highlights");
}

std::string ColourCaption(std::string_view name) {
  if (name == "yellow") return Tr("colour", "yellow");
  if (name == "green") return Tr("colour", "green");
  if (name == "blue") return Tr("colour", "blue");
  if (name == "pink") return Tr("colour", "pink");
  if (name == "orange") return Tr("colour", "orange");
  if (name == "purple") return Tr("colour", "purple");
  if (name.empty()) return Tr("Any colour");
  // A name with no line above is shown as stored, untranslated, so a new colour needs its line
  // here.
  return std::string(name);
}

std::string MarkOrderCaption(MarkOrder order) {
  switch (order) {
    case MarkOrder::Place: return Tr("By place");
    case MarkOrder::Newest: return Tr("Newest first");
    case MarkOrder::Added: break;
  }
  return Tr("Oldest first");
}

}  // namespace lectio
