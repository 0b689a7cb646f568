#pragma once
// The reader's settings as the screens see them: the place, the reading mode, the font size, the
// language and the texts. Read from the preference store when the reader is built, and again in
// the frame after anything changed the store's values (a settings screen, a late read of the file):
// a frame in which nothing changed reads nothing. Each setter writes the same stored key at once
// and tells the listeners. The screens get the model by reference and never ask the store.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/engine/language_code.hpp"
#include "store/reader_keys.hpp"

namespace lectio {

class ReaderModel : public engine::Component {
 public:
  enum class Setting { Place, ReadingMode, FontSize, Language, Texts };
  struct Place {
    int book = 1, chapter = 1, verse = 1;
    bool operator==(const Place&) const = default;
  };

  // Reads every setting from the store; the listeners hear each one that changed.
  void Load();
  // Loads again when the store's values changed since the last load, so the listeners hear
  // of a change made behind the model within a frame; an answer asked before that is loaded
  // first, so it is never older than the store.
  void Update() override;

  const Place& place() const { return Fresh().place_; }
  // Each stores one number without saving: the caller saves once for the whole verse.
  void SetBook(int value);
  void SetChapter(int value);
  void SetVerse(int value);

  // 0: the verse pager, 1: the chapter view ("MenuType").
  int menuType() const { return Fresh().menuType_; }
  bool chapterReading() const { return menuType() == 1; }
  void SetMenuType(int menuType);

  int fontSize() const { return Fresh().fontSize_; }
  // Stores and saves soon.
  void SetFontSize(int size);

  LanguageCode language() const { return Fresh().language_; }
  std::optional<LanguageCode> secondLanguage() const { return Fresh().secondLanguage_; }
  const std::string& firstText() const { return Fresh().firstText_; }
  const std::string& secondText() const { return Fresh().secondText_; }

  // `listener` hears each change until Forget(id) or the model's end.
  using Listener = std::function<void(Setting)>;
  int Listen(Listener listener);
  void Forget(int id);

 private:
  void Tell(Setting setting);
  bool Stale() const;
  const ReaderModel& Fresh() const;

  bool loaded_ = false;
  uint64_t storeSerial_ = 0, storeRevision_ = 0;  // the store and its values as last loaded
  Place place_;
  int menuType_ = reader_keys::kMenuType.fallback;
  int fontSize_ = reader_keys::kFontSize.fallback;
  LanguageCode language_ = 0;
  std::optional<LanguageCode> secondLanguage_;
  std::string firstText_, secondText_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

}  // namespace lectio
