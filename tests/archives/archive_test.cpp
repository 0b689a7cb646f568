#include "platform/archives/archive.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "archives/test_util.hpp"
#include "support/archive_bomb.hpp"

namespace lectio::archives {
namespace {

using testing::Reseal;
using testing::ScratchDir;

constexpr size_t kHeader = 32;

std::vector<uint8_t> SomeBytes(size_t n) {
  std::vector<uint8_t> v(n);
  uint32_t x = 12345;
  for (auto& b : v) {
    x = x * 1103515245 + 12345;
    b = static_cast<uint8_t>(x >> 16);
  }
  return v;
}

// One asset "a" holding "hello hello hello": the frame starts right after its 21-byte index entry.
std::vector<uint8_t> SmallArchive() {
  ArchiveWriter w;
  w.Add("a", std::string_view("hello hello hello"));
  return w.Bytes(3);
}
constexpr size_t kSmallFrame = kHeader + 4 + 1 + 8 + 8;

void PutU64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(Archive, RoundTripInMemoryAndThroughAFile) {
  const auto big = SomeBytes(300000);
  ArchiveWriter w;
  w.Add("Data_Bible_English", big);
  w.Add("empty", std::vector<uint8_t>{});
  w.Add("text", std::string_view("A small made-up text for the test."));
  w.Add("text", std::string_view("replaced"));

  std::string error;
  auto archive = Archive::FromBytes(w.Bytes(), &error);
  ASSERT_TRUE(archive) << error;
  EXPECT_EQ(archive->AssetNames(), (std::vector<std::string>{"Data_Bible_English", "empty", "text"}));
  EXPECT_EQ(*archive->Find("Data_Bible_English"), big);
  EXPECT_EQ(archive->Load("empty"), std::vector<uint8_t>{});
  const std::string text = "replaced";
  EXPECT_EQ(archive->Load("text"), std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_FALSE(archive->Contains("data_bible_english"));
  EXPECT_EQ(archive->Load("missing"), std::nullopt);

  ScratchDir dir;
  const auto file = dir.path() / "new" / "folder" / "data_bible_english.lar";
  ASSERT_TRUE(w.WriteFile(file, &error)) << error;
  auto fromFile = Archive::FromFile(file, &error);
  ASSERT_TRUE(fromFile) << error;
  EXPECT_EQ(fromFile->name(), "data_bible_english.lar");
  EXPECT_EQ(*fromFile->Find("Data_Bible_English"), big);
  // Only the archive itself is left: the temporary file was renamed into place.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST(Archive, WriteFileReplacesAnExistingArchiveAndReportsFailure) {
  ScratchDir dir;
  const auto file = dir.path() / "x.lar";
  std::string error;
  ArchiveWriter first;
  first.Add("v", std::string_view("1"));
  ASSERT_TRUE(first.WriteFile(file, &error));
  ArchiveWriter second;
  second.Add("v", std::string_view("2"));
  ASSERT_TRUE(second.WriteFile(file, &error));
  EXPECT_EQ(Archive::FromFile(file, &error)->Load("v"), std::vector<uint8_t>{'2'});

  // A folder in the way: the write fails, names the file and leaves no temporary behind.
  const auto blocked = dir.path() / "blocked.lar";
  std::filesystem::create_directories(blocked / "inside");
  EXPECT_FALSE(second.WriteFile(blocked, &error));
  EXPECT_NE(error.find(blocked.string()), std::string::npos) << error;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(Archive, RefusesTruncatedFiles) {
  const auto bytes = SmallArchive();
  for (size_t cut : {size_t{0}, size_t{7}, size_t{12}, size_t{31}, size_t{32}, size_t{40}, kSmallFrame, kSmallFrame + 3,
                     bytes.size() - 1}) {
    std::string error;
    auto archive = Archive::FromBytes(std::span(bytes).first(cut), &error);
    EXPECT_FALSE(archive) << cut;
    EXPECT_NE(error.find("truncated"), std::string::npos) << cut << ": " << error;
  }
}

TEST(Archive, RefusesEveryFlippedByte) {
  const auto bytes = SmallArchive();
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto copy = bytes;
    copy[i] ^= 0x20;
    std::string error;
    EXPECT_FALSE(Archive::FromBytes(copy, &error)) << "byte " << i;
    EXPECT_FALSE(error.empty()) << "byte " << i;
  }
  auto longer = bytes;
  longer.push_back(0);
  std::string error;
  EXPECT_FALSE(Archive::FromBytes(longer, &error));
}

TEST(Archive, RefusesAnotherFormatVersion) {
  auto bytes = SmallArchive();
  bytes[8] = static_cast<uint8_t>(kFormatVersion + 1);
  Reseal(bytes);
  std::string error;
  EXPECT_FALSE(Archive::FromBytes(bytes, &error));
  EXPECT_EQ(error, "unsupported format version 2 (expected 1)");
}

// Edits that keep the checksum right, as a hostile or badly written file could: the index and
// the frames are still checked on their own.
TEST(Archive, RefusesBadContentBehindAValidChecksum) {
  struct Case {
    const char* name;
    void (*edit)(std::vector<uint8_t>&);
    const char* expect;
  };
  const Case cases[] = {
      {"garbled zstd data", [](auto& b) { b[b.size() - 6] ^= 0xff; }, "does not decompress"},
      {"not a zstd frame", [](auto& b) { b[kSmallFrame] ^= 0xff; }, "not a valid zstd frame"},
      {"wrong decompressed size", [](auto& b) { PutU64(b, kHeader + 5, 3); }, "not a valid zstd frame"},
      {"oversized asset", [](auto& b) { PutU64(b, kHeader + 5, uint64_t{1} << 40); }, "larger than"},
      {"compressed size past the end", [](auto& b) { PutU64(b, kHeader + 13, 1000); }, "runs past the end"},
      {"name past the end", [](auto& b) { b[kHeader + 3] = 0x7f; }, "name runs past the end"},
      {"huge asset count", [](auto& b) { b[15] = 0x7f; }, "asset count"},
  };
  for (const Case& c : cases) {
    auto bytes = SmallArchive();
    c.edit(bytes);
    Reseal(bytes);
    std::string error;
    EXPECT_FALSE(Archive::FromBytes(bytes, &error)) << c.name;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Archive, FromFileNamesTheFileInItsError) {
  ScratchDir dir;
  const auto missing = dir.path() / "missing.lar";
  std::string error;
  EXPECT_FALSE(Archive::FromFile(missing, &error));
  EXPECT_EQ(error, "Cannot open asset archive " + missing.string() + ": no such file");

  const auto corrupt = dir.path() / "corrupt.lar";
  auto bytes = SmallArchive();
  bytes[40] ^= 1;
  std::ofstream(corrupt, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_FALSE(Archive::FromFile(corrupt, &error));
  EXPECT_EQ(error, "Cannot open asset archive " + corrupt.string() + ": checksum mismatch (the file is corrupt)");
}

// Small archives whose assets declare more than one archive may hold in all: refused by the
// declared sizes alone, before any asset is unpacked, with one line; one just inside passes.
TEST(Archive, DeclaredSizesBeyondTheBudgetAreRefusedBeforeUnpacking) {
  struct Case {
    int count;
    uint64_t each;
    bool ok;
  } cases[] = {
      {8, 512ull << 20, false},              // 4 GB of zeros in a few hundred KB
      {2, kMaxArchiveBytes / 2 + 1, false},  // just over, in two
      {1, kMaxArchiveBytes, true},           // the budget itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.each));
    const auto bytes = lectio::testing::ZeroBombArchive(c.count, c.each);
    EXPECT_LT(bytes.size(), 4u << 20);
    std::string error;
    auto archive = Archive::FromBytes(bytes, &error);
    EXPECT_EQ(archive != nullptr, c.ok) << error;
    if (!c.ok) {
      EXPECT_NE(error.find("an archive may hold"), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
}

// A file far larger than any archive (a sparse 100 GB one costs no disk) is refused by its size
// before anything is read or allocated.
TEST(Archive, AFileLargerThanAnArchiveCanBeIsRefusedByItsSize) {
  ScratchDir dir;
  const auto huge = dir.path() / "huge.lar";
  std::ofstream(huge, std::ios::binary) << "LECTIOAR";
  std::error_code ec;
  std::filesystem::resize_file(huge, 100ull << 30, ec);
  if (ec) GTEST_SKIP() << "no sparse files here: " << ec.message();
  std::string error;
  EXPECT_FALSE(Archive::FromFile(huge, &error));
  EXPECT_NE(error.find("larger than an archive can be"), std::string::npos) << error;
}

}  // namespace
}  // namespace lectio::archives
