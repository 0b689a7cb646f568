#pragma once
// Every verse of one book of a module's versification, in order, as the importer and the verse
// check read them: the key and the module set to the verse, and the key of the verse before it
// in the chapter (null for the first), by which a verse bridged with that one is told apart.
#include <memory>

#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

namespace lectio::pack {

template <typename Fn>
void ForEachVerseOfBook(sword::SWModule& module, sword::VerseKey& key, const sword::VersificationMgr::Book& book,
                        Fn&& fn) {
  for (int c = 1; c <= book.getChapterMax(); ++c) {
    std::unique_ptr<sword::VerseKey> previous;
    for (int v = 1; v <= book.getVerseMax(c); ++v) {
      key.setBookName(book.getOSISName());
      key.setChapter(c);
      key.setVerse(v);
      module.setKey(key);
      fn(c, v, previous.get());
      previous = std::make_unique<sword::VerseKey>(key);
    }
  }
}

}  // namespace lectio::pack
