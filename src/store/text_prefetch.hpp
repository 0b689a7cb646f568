#pragma once
// The texts of the language in force, decoded from their archives on a thread of their own from
// the moment the program starts, while the window and the fonts come up. The loader takes the
// sets from here when they come from the folder it loads from, and through the archive manager
// otherwise (or when this read failed).
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/engine/async_operation.hpp"
#include "platform/engine/language_code.hpp"
#include "store/decoded_store.hpp"
#include "store/language_sets.hpp"

namespace lectio {

class TextPrefetch : public engine::AsyncOperation {
 public:
  // Starts reading the three sets of `code` from `archiveDir`; replaces an earlier prefetch.
  static void Start(LanguageCode code, std::string archiveDir);
  // Start for the language in force and the folder the loader will read it from.
  static void StartForLanguageInForce();
  // The prefetch of `sets` from the archives under `baseLocation` (the archive manager's base
  // location), handed out once; null when none was started for them.
  static std::shared_ptr<TextPrefetch> Claim(const LanguageSets& sets, std::string_view baseLocation);
  // Drops the prefetch (its thread is waited for).
  static void Forget();

  TextPrefetch(LanguageCode code, std::string archiveDir);
  ~TextPrefetch() override;
  TextPrefetch(const TextPrefetch&) = delete;
  TextPrefetch& operator=(const TextPrefetch&) = delete;

  bool IsDone() override { return done_.load(std::memory_order_acquire); }
  // Once done: the sets (empty pointers when the read failed, `error` says why).
  const DecodedSets& sets() const { return sets_; }
  bool ok() const { return sets_.menus && sets_.verses && sets_.bookNames; }
  const std::string& error() const { return error_; }
  const std::string& note() const { return note_; }

 private:
  const LanguageSets* for_;
  std::string archiveDir_;
  DecodedSets sets_;
  std::string error_, note_;
  std::atomic<bool> done_{false};
  bool claimed_ = false;  // under the slot's lock
  std::thread thread_;
};

}  // namespace lectio
