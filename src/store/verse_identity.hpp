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

// How a text stores a verse's reference places beside the verse, as one number (the verse
// table's "reference" field): 0 for the verse's own place (as in every text numbered like the
// reference, and in archives written before texts carried their numbering), -1 for none, else
// a run of `count` verses of one chapter of the same book, starting at chapter:verse (verse 0 is
// a psalm's title).
inline constexpr int32_t kOwnReference = 0;
inline constexpr int32_t kNoReference = -1;
inline constexpr int32_t kMaxReferenceRun = 255;
constexpr int32_t PackReference(int32_t chapter, int32_t verse, int32_t count) {
  return (chapter << 16) | (verse << 8) | count;
}
// False for a code no text writes (a run of 0, or a place out of range).
constexpr bool UnpackReference(int32_t code, int32_t* chapter, int32_t* verse, int32_t* count) {
  if (code <= 0) return false;
  *chapter = code >> 16;
  *verse = (code >> 8) & 0xFF;
  *count = code & 0xFF;
  return *chapter > 0 && *count > 0;
}
// Whether a chapter and verse fit the stored form.
constexpr bool FitsReference(int32_t chapter, int32_t verse) {
  return chapter > 0 && chapter < (1 << 15) && verse >= 0 && verse <= 0xFF;
}

// The reference places of a verse of `text`, in its own numbering: one for most verses, several
// where the text joins verses the reference numbering keeps apart, none where the reference
// numbering has no such verse. A verse the text does not have is read in the reference
// numbering ({own}), so a key kept from elsewhere still names a place. Ascending.
std::vector<VersePlace> ReferencePlaces(const DBBible::Info& text, const VersePlace& own);
// The verses of `text` (its own numbering) at a reference place, ascending: several where the
// text splits what the reference keeps as one; empty where the text lacks it.
std::vector<VersePlace> VersesAtReference(const DBBible::Info& text, const VersePlace& reference);

}  // namespace lectio
