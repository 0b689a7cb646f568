// The marks files: Lectio's JSON Lines and the bookmarks XML, read as they come from outside.
#include <string_view>

#include "fuzz_support.hpp"
#include "store/mark_files.hpp"

using namespace lectio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  MarkFileFormat format{};
  const MarkFileRead read = ReadMarks(text, {}, &format);
  if (!read.error.empty()) {
    FUZZ_CHECK(read.marks.empty() && read.refused.empty());
    return 0;
  }
  FUZZ_CHECK(read.lines.size() == read.marks.size());
  for (const Mark& m : read.marks) FUZZ_CHECK(CheckMark(m).empty());
  for (const auto& refused : read.refused) FUZZ_CHECK(!refused.reason.empty() && refused.line >= 1);
  // What was read is written and read again as the same marks.
  const MarkFileRead again = ReadMarksLectio(WriteMarksLectio(read.marks), {});
  FUZZ_CHECK(again.error.empty() && again.refused.empty());
  FUZZ_CHECK(again.marks.size() == read.marks.size());
  for (size_t i = 0; i < again.marks.size() && i < read.marks.size(); ++i) {
    const Mark& a = read.marks[i];
    const Mark& b = again.marks[i];
    FUZZ_CHECK(a.kind == b.kind && a.first == b.first && a.last == b.last && a.note == b.note && a.id == b.id);
  }
  return 0;
}
