#pragma once
// The texts the reader will show, decoded from their archives from the moment the program
// starts, while the window and the fonts come up: the first text and the one beside it, each on
// a thread of its own at once. The loader takes the sets from here when they are the ones it
// loads and come from the folder it loads from, and through the archive manager otherwise (or
// when this read failed).
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/engine/async_operation.hpp"
#include "platform/engine/language_code.hpp"
#include "store/decoded_store.hpp"
#include "store/language_sets.hpp"

namespace lectio {

class TextPrefetch : public engine::AsyncOperation {
 public:
  // The sets read: a language's, or a further text's (its own verse and book-name sets); no
  // menus for an empty `menuSet` (a text shown beside the first reads none).
  struct Sets {
    std::string language, menuSet, verseSet, bookNameSet;
    static Sets Of(const LanguageSets& sets);
  };

  // Starts reading the three sets of `code` from `archiveDir`; replaces every earlier prefetch.
  static void Start(LanguageCode code, std::string archiveDir);
  // Starts reading `sets` from `archiveDir` beside the prefetches already started.
  static void StartBeside(Sets sets, std::string archiveDir);
  // Start for the texts in force, from the folder the loader will read them from: the first
  // text the settings choose (a further one of the language in place of its first, when
  // chosen) and the text chosen beside it, which the loader reads through the same folder.
  static void StartForLanguageInForce();
  // The prefetch of `sets` (their menus too when `withMenus`) from the archives under
  // `baseLocation` (the archive manager's base location), handed out once; null when none
  // was started for them.
  static std::shared_ptr<TextPrefetch> Claim(const LanguageSets& sets, std::string_view baseLocation,
                                             bool withMenus = true);
  // Drops every prefetch (their threads are waited for).
  static void Forget();

  TextPrefetch(Sets sets, std::string archiveDir);
  ~TextPrefetch() override;
  TextPrefetch(const TextPrefetch&) = delete;
  TextPrefetch& operator=(const TextPrefetch&) = delete;

  bool IsDone() override { return done_.load(std::memory_order_acquire); }
  // Once done: the sets (empty pointers when the read failed, `error` says why).
  const DecodedSets& sets() const { return sets_; }
  // The sets read, handed over: this prefetch keeps none of them afterwards.
  DecodedSets TakeSets() { return std::exchange(sets_, {}); }
  bool ok() const { return (sets_.menus || for_.menuSet.empty()) && sets_.verses && sets_.bookNames; }
  const std::string& error() const { return error_; }
  const std::string& note() const { return note_; }

 private:
  const Sets for_;
  std::string archiveDir_;
  DecodedSets sets_;
  std::string error_, note_;
  std::atomic<bool> done_{false};
  bool claimed_ = false;  // under the slots' lock
  std::thread thread_;
};

}  // namespace lectio
