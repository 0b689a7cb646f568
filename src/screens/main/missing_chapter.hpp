#pragma once
// A chapter the reader's text lacks is kept as one empty verse so every later chapter keeps its
// number; in its place the reader says so, and where the second text has the chapter, where it
// can be read.
#include <string>

namespace lectio {

class DBBibleManager;

// The note for chapter b:c in the chapter view (`chapterView`, which shows the second text beside
// the first) or the one-verse pager; empty when the first text has the chapter.
std::string MissingChapterNote(const DBBibleManager& store, int b, int c, bool chapterView);

}  // namespace lectio
