#pragma once
// A verse's identity across texts. A text numbers its verses its own way (the Synodal Psalm 22 is
// the KJV's Psalm 23); a key `book|chapter|verse` names a verse in the text it was made in, and a
// reference place names it in one reference numbering (the KJV's). Marks, the second text and
// anything else that joins two texts join on reference places.
#include <compare>
#include <cstdint>
#include <vector>

namespace lectio {

namespace DBBible {
class Info;
}

struct VersePlace {
  int32_t book = 0;
  int32_t chapter = 0;
  int32_t verse = 0;
  auto operator<=>(const VersePlace&) const = default;
};

// The reference places of a verse of `text`, in its own numbering: one for most verses, several
// where the text joins verses the reference numbering keeps apart, none where the reference
// numbering has no such verse.
std::vector<VersePlace> ReferencePlaces(const DBBible::Info& text, const VersePlace& own);
// The verses of `text` (its own numbering) at a reference place; empty where the text lacks it.
std::vector<VersePlace> VersesAtReference(const DBBible::Info& text, const VersePlace& reference);

}  // namespace lectio
