/*
 * Filters 16 start positions at a time on two bytes of the needle, compares the survivors whole,
 * and leaves the last stretch, or the whole text without SSE2, to memmem.
 */
#include "store/byte_search.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lectio {

const char* FindBytes(const char* hay, size_t size, std::string_view needle) {
  const size_t m = needle.size();
  if (m == 0) return hay;
  if (m > size) return nullptr;
  if (m == 1) return static_cast<const char*>(std::memchr(hay, needle[0], size));
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(needle[0]), last = _mm_set1_epi8(needle[m - 1]);
  // Positions i .. i + 15 while the last byte's block stays inside the text.
  for (; i + m - 1 + 16 <= size; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + m - 1));
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    // The lowest set bit is the earliest candidate, so the first full match is the answer. Both
    // end bytes are already known to be equal, hence m - 2, which is 0 for a two-byte needle.
    while (mask) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (std::memcmp(hay + at + 1, needle.data() + 1, m - 2) == 0) return hay + at;
      mask &= mask - 1;
    }
  }
#endif
  const void* rest = memmem(hay + i, size - i, needle.data(), m);
  return static_cast<const char*>(rest);
}

}  // namespace lectio
