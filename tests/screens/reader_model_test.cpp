// The reader at rest asks the preference store nothing: what it shows comes from the shell's
// reader model, which reads the store when a setting changes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "booted_reader.hpp"
#include "store/reader_model.hpp"

namespace lectio {
namespace {

using prefs::PreferenceStore;

// An in-memory store that counts the reads of stored values while asked to.
class CountingStore : public PreferenceStore {
 public:
  // Off by default, so the many reads of a starting reader leave no trace until a test switches
  // this on.
  bool counting = false;
  // Mutable because the getters that add to it are const.
  mutable std::map<std::string, int> reads;

  // The key is counted even when the store has no value for it and the default comes back.
  int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
    Count(key);
    return inner_->GetInt(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    Count(key);
    return inner_->GetString(key, defaultValue);
  }
  bool HasKey(std::string_view key) const override {
    Count(key);
    return inner_->HasKey(key);
  }
  // Writes and everything else below go straight to the inner store uncounted; only GetInt,
  // GetString and HasKey count as reads.
  void SetInt(std::string_view key, int32_t value) override { inner_->SetInt(key, value); }
  void SetString(std::string_view key, std::string_view value) override { inner_->SetString(key, value); }
  void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
  void EditString(std::string_view key, TextEdit edit) override { inner_->EditString(key, std::move(edit)); }
  bool Save() override { return inner_->Save(); }
  void SaveInBackground(Urgency urgency) override { inner_->SaveInBackground(urgency); }
  bool Flush(double seconds) override { return inner_->Flush(seconds); }
  std::string readProblem() const override { return inner_->readProblem(); }
  bool WaitUntilRead(double seconds) override { return inner_->WaitUntilRead(seconds); }
  uint64_t lateReads() const override { return inner_->lateReads(); }
  uint64_t revision() const override { return inner_->revision(); }
  void HoldWritesAfterLateRead() override { inner_->HoldWritesAfterLateRead(); }
  void ReleaseLateRead() override { inner_->ReleaseLateRead(); }
  std::vector<std::string> TakeNotices() override { return inner_->TakeNotices(); }
  void EditTables(TableWork work) override { inner_->EditTables(std::move(work)); }
  bool ReadTables(const std::function<bool(sqlite3* db)>& read) override { return inner_->ReadTables(read); }
  std::string saveProblem() const override { return inner_->saveProblem(); }
  uint64_t serial() const override { return inner_->serial(); }
  bool readOnly() const override { return inner_->readOnly(); }
  const std::filesystem::path& path() const override { return inner_->path(); }

 private:
  void Count(std::string_view key) const {
    // The key is copied into a string, since the view may not outlive the call while the map keeps
    // its entry.
    if (counting) ++reads[std::string(key)];
  }
  std::unique_ptr<PreferenceStore> inner_ = PreferenceStore::InMemory();
};

class ReaderModelTest : public testing::BootedReader {
 protected:
  // The plain pointer is taken before ownership passes to the caller. Each call points counter_ at
  // the store just made, so it is good only while that store lives.
  std::unique_ptr<PreferenceStore> MakeStore() override {
    auto store = std::make_unique<CountingStore>();
    counter_ = store.get();
    return store;
  }
  CountingStore* counter_ = nullptr;
};

// Turns the counts into a failure message in key order: two reads of FontSize and one of MenuType
// give "FontSize x2 MenuType x1 ".
std::string Keys(const std::map<std::string, int>& reads) {
  std::string keys;
  for (const auto& [key, n] : reads) keys += key + " x" + std::to_string(n) + " ";
  return keys;
}

TEST_F(ReaderModelTest, IdleFramesReadNoPreference) {
  const struct {
    const char* name;
    int menuType;
  } cases[] = {{"verse pager", 0}, {"chapter view", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each view gets its own boot, with its settings handed in as stored values.
    Boot({{1, 1, 1, "In the beginning."}, {1, 1, 2, "And the earth."}, {1, 2, 1, "Thus."}}, {{1, "Gen"}},
         {{"MenuType", c.menuType}, {"FontSize", 40}});
    ASSERT_TRUE(Loaded());
    Frames(30);  // let the start settle
    counter_->counting = true;
    // Over a hundred frames a read made in every frame shows up as x100, and one made only now and
    // then still has a chance to appear.
    Frames(100);
    counter_->counting = false;
    EXPECT_TRUE(counter_->reads.empty()) << Keys(counter_->reads);
  }
}

// The model reads the stored keys as every reader of them does, writes them back under the same
// names, and tells a listener once per change, also of one made behind it in the store.
TEST(ReaderModelUnit, ReadsWritesAndTellsUnderTheStoredKeys) {
  using prefs::PlayerPrefs;
  // The first two rows hold values that are kept, 70 among them. In the others a menu type of -3
  // becomes 0 and 7 becomes 1, the nearer end, while font sizes 10 and 71 both fall back to 45.
  const struct {
    int storedMenuType, storedFontSize;
    int menuType, fontSize;
  } cases[] = {{0, 45, 0, 45}, {1, 70, 1, 70}, {-3, 10, 0, 45}, {7, 71, 1, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedMenuType);
    PlayerPrefs::Use(PreferenceStore::InMemory());
    PlayerPrefs::SetInt("MenuType", c.storedMenuType);
    PlayerPrefs::SetInt("FontSize", c.storedFontSize);
    // Only the book is stored, so the place expected below has chapter and verse at 1.
    PlayerPrefs::SetInt("BookIndex", 3);
    engine::Engine engine;
    auto* model = engine.CreateObject("ReaderModel")->AddComponent<ReaderModel>();
    model->Load();
    EXPECT_EQ(model->menuType(), c.menuType);
    EXPECT_EQ(model->fontSize(), c.fontSize);
    EXPECT_EQ(model->place(), (ReaderModel::Place{3, 1, 1}));

    // The listener holds a reference to this list, which is destroyed before the engine and its
    // model because it is declared later; Forget has to come before the end of the loop body.
    std::vector<ReaderModel::Setting> heard;
    const int id = model->Listen([&heard](ReaderModel::Setting s) { heard.push_back(s); });
    // One minus the current type flips 0 and 1, so this is a real change in every row, the
    // corrected ones included.
    model->SetMenuType(1 - c.menuType);
    model->SetMenuType(1 - c.menuType);  // no change: not told again
    model->SetFontSize(50);
    model->SetVerse(9);
    EXPECT_EQ(PlayerPrefs::GetInt("MenuType"), 1 - c.menuType);
    EXPECT_EQ(PlayerPrefs::GetInt("FontSize"), 50);
    EXPECT_EQ(PlayerPrefs::GetInt("VerseIndex"), 9);
    // Behind the model's back: told in the next frame, and asked before that, already answered.
    PlayerPrefs::SetInt("ChapterIndex", 4);
    // No frame has run since the write to the store, so the model has to notice it when asked.
    EXPECT_EQ(model->place().chapter, 4);
    // The model holds the flipped type by now, so writing the first one back is again a change.
    PlayerPrefs::SetInt("MenuType", c.menuType);
    engine.Step(1.0 / 60);
    using S = ReaderModel::Setting;
    // In order: the first flip, size 50, verse 9, chapter 4 and the type written back. The
    // repeated SetMenuType adds nothing.
    EXPECT_EQ(heard, (std::vector<S>{S::ReadingMode, S::FontSize, S::Place, S::Place, S::ReadingMode}));
    model->Forget(id);
    // Another real change, so a listener still registered would make the count six.
    model->SetMenuType(1 - c.menuType);
    EXPECT_EQ(heard.size(), 5u);
  }
  // Leaves later tests an empty store instead of the last row's settings.
  PlayerPrefs::Use(PreferenceStore::InMemory());
}

}  // namespace
}  // namespace lectio
