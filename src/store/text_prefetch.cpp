#include "store/text_prefetch.hpp"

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
    std::string error, note;
    // Decoded from the archives, the sets are handed over before the store is written.
    auto handOver = [this](const DecodedSets& sets) {
      sets_ = sets;
      note_ = "decoded the archives; the decoded store is written next";
      done_.store(true, std::memory_order_release);
    };
    auto read = ReadSetsMapped(archiveDir_, code, &error, &note, false, handOver);
    if (IsDone()) return;
    if (read) sets_ = std::move(*read);
    error_ = std::move(error);
    note_ = std::move(note);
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
  // Kept in the slot: a store still being written is waited for at exit, not by the loader.
  slot->claimed_ = true;
  return slot;
}

void TextPrefetch::Forget() {
  std::shared_ptr<TextPrefetch> old;
  std::lock_guard lock(SlotMutex());
  old = std::exchange(Slot(), nullptr);
}

}  // namespace lectio
