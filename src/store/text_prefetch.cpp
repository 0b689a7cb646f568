#include "store/text_prefetch.hpp"

#include <malloc.h>

#include <mutex>
#include <utility>
#include <vector>

#include "store/base_loader.hpp"
#include "store/reader_settings.hpp"
#include "store/store_files.hpp"
#include "store/text_catalogue.hpp"

namespace lectio {
namespace {

std::mutex& SlotMutex() {
  static std::mutex m;
  return m;
}

std::vector<std::shared_ptr<TextPrefetch>>& Slots() {
  static std::vector<std::shared_ptr<TextPrefetch>> slots;
  return slots;
}

}  // namespace

TextPrefetch::Sets TextPrefetch::Sets::Of(const LanguageSets& sets) {
  return {std::string(sets.language), std::string(sets.menuSet), std::string(sets.verseSet),
          std::string(sets.bookNameSet)};
}

TextPrefetch::TextPrefetch(Sets sets, std::string archiveDir)
    : for_(std::move(sets)), archiveDir_(std::move(archiveDir)) {
  thread_ = std::thread([this] {
    // From the archives, as the loader would read them: the reader's texts then lie in memory
    // of its own (the mapped store the tools use made steps and searches slower to draw).
    std::shared_ptr<Data>* slots[] = {&sets_.menus, &sets_.verses, &sets_.bookNames};
    const std::string* names[] = {&for_.menuSet, &for_.verseSet, &for_.bookNameSet};
    std::string error;
    for (size_t i = 0; i < 3 && error.empty(); ++i)
      if (!names[i]->empty()) *slots[i] = ReadDataSet(archiveDir_, *names[i], &error);
    if (!error.empty()) sets_ = {};
    error_ = std::move(error);
    note_ = "decoded " + archiveDir_;
    // What the decode freed (the compressed archives, the decompressor's window) would stay in
    // this thread's malloc arena for the reader's life; its pages go back now.
    malloc_trim(0);
    done_.store(true, std::memory_order_release);
  });
}

TextPrefetch::~TextPrefetch() {
  if (thread_.joinable()) thread_.join();
}

void TextPrefetch::Start(LanguageCode code, std::string archiveDir) {
  auto prefetch = std::make_shared<TextPrefetch>(Sets::Of(LanguageSetsFor(code)), std::move(archiveDir));
  std::vector<std::shared_ptr<TextPrefetch>> old;  // waited for after the lock is let go
  std::lock_guard lock(SlotMutex());
  old = std::exchange(Slots(), {std::move(prefetch)});
}

void TextPrefetch::StartBeside(Sets sets, std::string archiveDir) {
  auto prefetch = std::make_shared<TextPrefetch>(std::move(sets), std::move(archiveDir));
  std::lock_guard lock(SlotMutex());
  Slots().push_back(std::move(prefetch));
}

void TextPrefetch::StartForLanguageInForce() {
  const LanguageCode code = ReaderSettings::Language();
  const std::string folder = ArchiveFolder(code);
  const LanguageSets& own = LanguageSetsFor(code);
  // The choice the loader makes from the same catalogue and settings (DBBibleManager).
  const std::vector<TextEntry> texts = ReadTextCatalogue(folder);
  const TextEntry* further = ChosenFurtherText(texts, own.language, ReaderSettings::FirstText());
  Sets first = Sets::Of(own);
  if (further) {
    first.verseSet = further->VerseSet();
    first.bookNameSet = further->BookNameSet();
  }
  {
    std::vector<std::shared_ptr<TextPrefetch>> old;
    auto prefetch = std::make_shared<TextPrefetch>(first, folder);
    std::lock_guard lock(SlotMutex());
    old = std::exchange(Slots(), {std::move(prefetch)});
  }
  const std::optional<LanguageCode> secondCode = ReaderSettings::SecondLanguage();
  const std::optional<std::string_view> secondLanguage =
      secondCode ? std::optional(LanguageSetsFor(*secondCode).language) : std::nullopt;
  if (const TextEntry* second = ChosenSecondText(texts, ReaderSettings::SecondText(), secondLanguage,
                                                 further ? further : FirstTextOf(texts, own.language))) {
    StartBeside({second->language, {}, second->VerseSet(), second->BookNameSet()}, folder);
  } else if (texts.empty() && secondCode && &LanguageSetsFor(*secondCode) != &own) {
    // Archives without a catalogue: one text a language.
    Sets beside = Sets::Of(LanguageSetsFor(*secondCode));
    beside.menuSet.clear();
    StartBeside(std::move(beside), folder);
  }
}

std::shared_ptr<TextPrefetch> TextPrefetch::Claim(const LanguageSets& sets, std::string_view baseLocation,
                                                  bool withMenus) {
  // The base location is "file://" + the archive folder + "/".
  std::string_view location = baseLocation;
  if (location.substr(0, 7) == "file://") location.remove_prefix(7);
  while (location.size() > 1 && location.back() == '/') location.remove_suffix(1);
  std::lock_guard lock(SlotMutex());
  for (const std::shared_ptr<TextPrefetch>& p : Slots()) {
    const Sets& f = p->for_;
    if (p->claimed_ || location != p->archiveDir_ || f.language != sets.language || f.verseSet != sets.verseSet ||
        f.bookNameSet != sets.bookNameSet)
      continue;
    if (withMenus && f.menuSet != sets.menuSet) continue;
    p->claimed_ = true;
    return p;
  }
  return nullptr;
}

void TextPrefetch::Forget() {
  std::vector<std::shared_ptr<TextPrefetch>> old;
  std::lock_guard lock(SlotMutex());
  old = std::exchange(Slots(), {});
}

}  // namespace lectio
