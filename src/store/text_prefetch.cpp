#include "store/text_prefetch.hpp"

#include <malloc.h>

#include <mutex>
#include <utility>

#include "store/base_loader.hpp"
#include "store/reader_settings.hpp"
#include "store/store_files.hpp"

namespace lectio {
namespace {

std::mutex& SlotMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<TextPrefetch>& Slot() {
  static std::shared_ptr<TextPrefetch> slot;
  return slot;
}

}  // namespace

TextPrefetch::TextPrefetch(LanguageCode code, std::string archiveDir)
    : for_(&LanguageSetsFor(code)), archiveDir_(std::move(archiveDir)) {
  thread_ = std::thread([this, code] {
    // From the archives, as the loader would read them: the reader's texts then lie in memory
    // of its own (the mapped store the tools use made steps and searches slower to draw).
    const LanguageSets& sets = LanguageSetsFor(code);
    std::shared_ptr<Data>* slots[] = {&sets_.menus, &sets_.verses, &sets_.bookNames};
    const std::string_view names[] = {sets.menuSet, sets.verseSet, sets.bookNameSet};
    std::string error;
    for (size_t i = 0; i < 3 && error.empty(); ++i) *slots[i] = ReadDataSet(archiveDir_, names[i], &error);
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
  auto prefetch = std::make_shared<TextPrefetch>(code, std::move(archiveDir));
  std::shared_ptr<TextPrefetch> old;  // waited for after the lock is let go
  std::lock_guard lock(SlotMutex());
  old = std::exchange(Slot(), std::move(prefetch));
}

void TextPrefetch::StartForLanguageInForce() {
  const LanguageCode code = ReaderSettings::Language();
  Start(code, ArchiveFolder(code));
}

std::shared_ptr<TextPrefetch> TextPrefetch::Claim(const LanguageSets& sets, std::string_view baseLocation) {
  std::lock_guard lock(SlotMutex());
  std::shared_ptr<TextPrefetch>& slot = Slot();
  if (!slot || slot->for_ != &sets) return nullptr;
  // The base location is "file://" + the archive folder + "/".
  std::string_view location = baseLocation;
  if (location.substr(0, 7) == "file://") location.remove_prefix(7);
  while (location.size() > 1 && location.back() == '/') location.remove_suffix(1);
  if (location != slot->archiveDir_ || slot->claimed_) return nullptr;
  slot->claimed_ = true;
  return slot;
}

void TextPrefetch::Forget() {
  std::shared_ptr<TextPrefetch> old;
  std::lock_guard lock(SlotMutex());
  old = std::exchange(Slot(), nullptr);
}

}  // namespace lectio
