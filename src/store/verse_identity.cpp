#include "store/verse_identity.hpp"

namespace lectio {

// Until texts carry their numbering, every text is read in the reference numbering.
std::vector<VersePlace> ReferencePlaces(const DBBible::Info&, const VersePlace& own) { return {own}; }

std::vector<VersePlace> VersesAtReference(const DBBible::Info&, const VersePlace& reference) { return {reference}; }

}  // namespace lectio
