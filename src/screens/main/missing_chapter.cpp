/*
 * Builds the sentence shown in place of a chapter that is blank in the main text; an empty result
 * tells the caller to show the text itself.
 */
#include "screens/main/missing_chapter.hpp"

#include "store/db_bible_manager.hpp"
#include "store/interface_strings.hpp"

namespace lectio {

std::string MissingChapterNote(const DBBibleManager& store, int b, int c, bool chapterView) {
  if (!store.info.ChapterIsBlank(b, c)) return {};
  // Books count from 1 but their names from 0, so book 1 takes name 0.
  std::string note = FillIn(Tr("This text does not have {book} {chapter}."),
                            {{"book", store.info.GetBookName(b - 1)}, {"chapter", std::to_string(c)}});
  const DBBible::Info& second = store.secondInfo;
  // The second text is offered only if it lists verses for the chapter and they are not blank too.
  if (store.hasSecond() && !second.ChapterVerseNumbers(b, c).empty() && !second.ChapterIsBlank(b, c)) {
    // Chinese and Japanese sentences follow a full stop without a space.
    if (!note.ends_with("。")) note += ' ';
    note += chapterView ? Tr("Here it is from the second text.")
                        : Tr("Switch to Whole Chapter to read it in the second text.");
  }
  return note;
}

}  // namespace lectio
