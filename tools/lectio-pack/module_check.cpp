/*
 * Looks for damage in a module in two independent ways. DamagedModuleFiles turns a driver name
 * into a Layout, and CheckTestament then holds the index entries of each testament against the
 * sizes of the data they point into, without unpacking any text. ImplausibleText works on verses
 * already imported and compares their lengths with the median. Both return nullopt when they find
 * nothing, and otherwise a message about the first problem they meet.
 */
#include "module_check.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "books.hpp"

namespace lectio::pack {
namespace {

namespace fs = std::filesystem;

// Puts the lowest byte first on any host: 2C 01 gives 0x2C + (0x01 << 8) = 300. Nothing is bounds
// checked here, so callers first make sure that the index is a whole number of entries long.
uint64_t Le(const std::string& bytes, size_t at, size_t width) {
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return v;
}

// An index file, read whole: a module's indexes are a few hundred KB.
std::optional<std::string> ReadIndex(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  // The cap comes before the allocation below, so a huge file is refused rather than loaded. An
  // empty file passes and gives an empty string, which counts as an index without entries.
  if (ec || size > (64u << 20)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string bytes(size, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

struct Layout {
  bool compressed;
  size_t sizeWidth;  // of a verse entry's size field
};

std::optional<std::string> CheckTestament(const fs::path& dir, const std::string& t, const Layout& layout) {
  // The data file has to stay last and the block index first: the code below picks them by
  // names.back() and names[0].
  const std::vector<std::string> names = layout.compressed
                                             ? std::vector<std::string>{t + ".bzs", t + ".bzv", t + ".bzz"}
                                             : std::vector<std::string>{t + ".vss", t};
  std::error_code ec;
  size_t present = 0;
  for (const auto& n : names) present += fs::is_regular_file(dir / n, ec);
  if (present == 0) return std::nullopt;  // no such testament
  for (const auto& n : names)
    if (!fs::is_regular_file(dir / n, ec)) return n + " is missing";
  const fs::path dataFile = dir / names.back();
  const uint64_t dataSize = fs::file_size(dataFile, ec);
  if (ec) return names.back() + " cannot be read";
  // Uncompressed: each verse entry is a start and a size in the data file. Compressed: each
  // block entry a start and size in the data file and its size unpacked, and each verse entry a
  // block, a start and a size in the unpacked block.
  std::vector<uint64_t> blockSizes;
  if (layout.compressed) {
    const auto blocks = ReadIndex(dir / names[0]);
    if (!blocks || blocks->size() % 12) return names[0] + " is damaged";
    for (size_t at = 0; at < blocks->size(); at += 12) {
      const uint64_t start = Le(*blocks, at, 4), size = Le(*blocks, at + 4, 4);
      // Both fields are at most 32 bits wide, so their sum cannot overflow 64. With 1000 bytes of
      // data, a block at 900 of size 200 ends at 1100 and is reported.
      if (start + size > dataSize)
        return names.back() + " is cut short: its block " + std::to_string(at / 12) + " ends at byte " +
               std::to_string(start + size) + " of " + std::to_string(dataSize);
      blockSizes.push_back(Le(*blocks, at + 8, 4));
    }
  }
  const std::string& indexName = layout.compressed ? names[1] : names[0];
  const auto index = ReadIndex(dir / indexName);
  // Gives 10 bytes for zText, 12 for zText4, 6 for RawText and 8 for RawText4. The size field
  // closes the entry, hence the offset of entry - sizeWidth below.
  const size_t entry = (layout.compressed ? 8 : 4) + layout.sizeWidth;
  if (!index || index->size() % entry) return indexName + " is damaged";
  size_t bad = 0;
  for (size_t at = 0; at < index->size(); at += entry) {
    const uint64_t size = Le(*index, at + entry - layout.sizeWidth, layout.sizeWidth);
    // An entry of size 0 names no text, so its block and start are not checked.
    if (size == 0) continue;
    if (layout.compressed) {
      const uint64_t block = Le(*index, at, 4), start = Le(*index, at + 4, 4);
      // The block number is tested first, which keeps blockSizes[block] within the vector.
      bad += block >= blockSizes.size() || start + size > blockSizes[block];
    } else {
      bad += Le(*index, at, 4) + size > dataSize;
    }
  }
  if (bad) return std::to_string(bad) + " verses of " + indexName + " point past the text they index";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DamagedModuleFiles(const fs::path& dataPath, std::string_view driver) {
  // Driver names are compared with exact case; one that matches none leaves the layout unset.
  std::optional<Layout> layout;
  if (driver == "zText") layout = Layout{true, 2};
  if (driver == "zText4") layout = Layout{true, 4};
  if (driver == "RawText") layout = Layout{false, 2};
  if (driver == "RawText4") layout = Layout{false, 4};
  if (!layout) return std::nullopt;
  for (const char* t : {"ot", "nt"})
    if (auto why = CheckTestament(dataPath, t, *layout)) return why;
  return std::nullopt;
}

std::optional<std::string> ImplausibleText(const ImportedBible& bible) {
  std::vector<size_t> sizes;
  // Empty verses are left out, or a module with many gaps would pull the median down to 0.
  for (const VerseRecord& v : bible.verses)
    if (!v.text.empty()) sizes.push_back(v.text.size());
  if (sizes.empty()) return std::nullopt;
  // Only the middle element has to be in place, so a full sort is not needed. With an even count
  // it is the upper of the two middle ones: 100, 120, 150, 200 gives 150.
  std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
  const size_t median = sizes[sizes.size() / 2];
  // A median of 150 bytes gives 9600, so the fixed 12288 holds; a median of 300 raises the limit
  // to 19200. The two meet at 192.
  const size_t limit = std::max(kMaxPlausibleVerseBytes, median * kMaxVerseToMedian);
  for (const VerseRecord& v : bible.verses) {
    if (v.text.size() <= limit) continue;
    const auto books = CanonBooks();
    // Book numbers count from 1; one outside the canon is printed as a number instead of indexing
    // past the list.
    const bool known = v.book >= 1 && static_cast<size_t>(v.book) <= books.size();
    return (known ? std::string(books[static_cast<size_t>(v.book) - 1].osis) : "book " + std::to_string(v.book)) + " " +
           std::to_string(v.chapter) + ":" + std::to_string(v.verse) + " holds " + std::to_string(v.text.size()) +
           " bytes, more than a verse can; the median verse holds " + std::to_string(median);
  }
  return std::nullopt;
}

}  // namespace lectio::pack
