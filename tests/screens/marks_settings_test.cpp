// The settings' marks section in a booted reader: export and import through a stand-in for the
// desktop's file chooser (a script on PATH named zenity), without any chooser through the
// documents folder, and the sync folder starting and stopping the sync.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "booted_reader.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/text_field.hpp"
#include "screens/setting/marks_settings.hpp"
#include "shell/mark_sync_service.hpp"
#include "store/mark_files.hpp"
#include "store/mark_store.hpp"
#include "store/mark_sync_run.hpp"
#include "support/scoped_env.hpp"

namespace lectio {
namespace {

namespace fs = std::filesystem;
using lectio::testing::ScopedEnv;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class MarksSettingsTest : public lectio::testing::BootedReader {
 protected:
  void SetUp() override {
    fs::create_directories(bin());
    fs::create_directories(docs());
    path_.emplace("PATH", bin().string());
    docsEnv_.emplace("XDG_DOCUMENTS_DIR", docs().string());
    syncEnv_.emplace(kSyncFolderVariable, std::nullopt);
    std::vector<storetest::Verse> verses;
    for (int v = 1; v <= 18; ++v) verses.push_back({43, 3, v, "A made-up verse " + std::to_string(v) + "."});
    Boot(verses, {{43, "John"}});
    ASSERT_TRUE(Loaded());
    marks_ = engine_.FindObjectOfType<MarksSettings>(true);
    ASSERT_NE(marks_, nullptr);
    MarksSettings::SetSyncRestart(&MarkSyncService::Restart);
  }
  void TearDown() override {
    MarkSyncService::Stop();
    MarksSettings::SetSyncRestart(nullptr);
  }
  fs::path bin() const { return tmp_.path() / "bin"; }
  fs::path docs() const { return tmp_.path() / "Documents"; }
  fs::path log() const { return tmp_.path() / "chooser.log"; }

  // A zenity that writes its arguments one a line to the log, then prints `answer` and exits
  // with `status`.
  void FakeZenity(const std::string& answer, int status = 0) {
    Write(tmp_.path() / "answer", answer);
    const fs::path script = bin() / "zenity";
    Write(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log().string() + "'; done\n/bin/cat '" +
                      (tmp_.path() / "answer").string() + "'\nexit " + std::to_string(status) + "\n");
    ::chmod(script.c_str(), 0755);
  }
  // Steps frames until the section's background work has ended and its answer is shown.
  void Settle() {
    for (int i = 0; i < 400; ++i) {
      Frames(1);
      if (!marks_->busy()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Frames(2);
  }
  static void AddMark(int verse, std::string note = {}) {
    Mark m;
    m.kind = note.empty() ? MarkKind::Bookmark : MarkKind::Note;
    m.first = m.last = {43, 3, verse};
    m.note = std::move(note);
    ASSERT_TRUE(MarkStore::Get().Add(m));
  }

  storetest::ScratchDir tmp_;
  std::optional<ScopedEnv> path_, docsEnv_, syncEnv_;
  MarksSettings* marks_ = nullptr;
};

TEST_F(MarksSettingsTest, ExportAndImportGoThroughTheChooserAndItsPathIsOnlyAPath) {
  AddMark(16);
  AddMark(17, "a note");
  // What a shell would run, in the chosen name: it must stay a name.
  const fs::path chosen = tmp_.path() / "out $(touch pwned); x.jsonl";
  FakeZenity(chosen.string() + "\n");
  marks_->OnClick_Export();
  Settle();
  EXPECT_EQ(marks_->notice(), "Marks exported to " + chosen.string());
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  EXPECT_FALSE(fs::exists(tmp_.path() / "pwned"));
  const MarkFileRead back = ReadMarksFile(chosen, {});
  ASSERT_TRUE(back.error.empty()) << back.error;
  EXPECT_EQ(back.marks, MarkStore::Get().List());
  const std::string args = Slurp(log());
  EXPECT_NE(args.find("--save\n"), std::string::npos) << args;
  EXPECT_NE(args.find("--filename=" + (docs() / "lectio-marks.jsonl").string() + "\n"), std::string::npos) << args;

  // An import of a made-up file: two marks (one already stored), and a line that names no book.
  const fs::path in = tmp_.path() / "in.xml";
  Write(in,
        "<SwordBookmarks>\n"
        "<Bookmark key=\"John 3:16\" modulename=\"KJV\"/>\n"
        "<Bookmark key=\"Hezekiah 9:9\" modulename=\"KJV\"/>\n"
        "<Folder caption=\"Loved\"><Bookmark key=\"Jn 3:17\" modulename=\"KJV\" description=\"why\"/></Folder>\n"
        "</SwordBookmarks>\n");
  fs::remove(log());
  FakeZenity(in.string() + "\n");
  marks_->OnClick_Import();
  Settle();
  EXPECT_TRUE(marks_->notice().starts_with("Marks imported: 1 added, 1 merged, 1 skipped\nLine 3 was refused: "))
      << marks_->notice();
  EXPECT_EQ(MarkStore::Get().Count(), 3u);
  EXPECT_EQ(Slurp(log()).find("--save"), std::string::npos);

  // Cancelled: nothing said, nothing changed.
  FakeZenity("", 1);
  const std::string before = marks_->notice();
  marks_->OnClick_Import();
  Settle();
  EXPECT_EQ(marks_->notice(), before);
  EXPECT_EQ(MarkStore::Get().Count(), 3u);
}

TEST_F(MarksSettingsTest, WithoutAChooserTheDocumentsFolderHoldsTheFiles) {
  // Nothing to import yet: the notice says where to put a file.
  marks_->OnClick_Import();
  Settle();
  EXPECT_EQ(marks_->notice(), "No marks file found: put lectio-marks.jsonl or lectio-marks.xml in " + docs().string());

  AddMark(16, "kept");
  marks_->OnClick_Export();
  Settle();
  const fs::path written = NewestMarksFile(docs());
  ASSERT_FALSE(written.empty());
  EXPECT_TRUE(written.filename().string().starts_with("lectio-marks-"));
  EXPECT_EQ(marks_->notice(), "Marks exported to " + written.string());
  // A second export names a new file; the first stays.
  marks_->OnClick_Export();
  Settle();
  EXPECT_EQ(std::distance(fs::directory_iterator(docs()), fs::directory_iterator()), 2);
  EXPECT_TRUE(fs::exists(written));

  // The newest marks file is the one imported.
  Write(docs() / "lectio-marks-zzz.jsonl", "not json\n");
  fs::last_write_time(docs() / "lectio-marks-zzz.jsonl", fs::file_time_type::clock::now() + std::chrono::hours(1));
  marks_->OnClick_Import();
  Settle();
  EXPECT_TRUE(marks_->notice().starts_with("Marks imported: 0 added, 0 merged, 1 skipped\nLine 1 was refused: "))
      << marks_->notice();
}

TEST_F(MarksSettingsTest, TheSyncFolderStartsAndStopsTheSyncAtOnce) {
  const fs::path shared = tmp_.path() / "shared";
  fs::create_directories(shared);
  AddMark(16);
  FakeZenity(shared.string() + "\n");
  marks_->OnClick_ChooseFolder();
  Settle();
  EXPECT_NE(Slurp(log()).find("--directory\n"), std::string::npos);
  EXPECT_EQ(prefs::PlayerPrefs::GetString(kKeyForSyncFolder), shared.string());
  EXPECT_NE(marks_->lbSyncFolder->text().find(shared.string()), std::string::npos);
  // The sync runs without a restart: this device's log appears in the folder.
  const fs::path device = shared / kSyncSubfolder / SyncDeviceId(prefs::PlayerPrefs::Store());
  auto logSize = [&] {
    uintmax_t size = 0;
    std::error_code ec;
    for (fs::directory_iterator it(device, ec), end; !ec && it != end; it.increment(ec))
      size += fs::file_size(it->path(), ec);
    return size;
  };
  for (int i = 0; i < 300 && logSize() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(logSize(), 0u);

  // Off: stored as none, and a mark made now is not written there.
  marks_->OnClick_SyncOff();
  EXPECT_EQ(prefs::PlayerPrefs::GetString(kKeyForSyncFolder), "");
  EXPECT_EQ(marks_->lbSyncFolder->text(), "Sync folder: Off");
  const uintmax_t before = logSize();
  AddMark(17);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(logSize(), before);

  // Without a chooser the path is typed; what is no folder is refused and nothing is stored.
  fs::remove(bin() / "zenity");
  marks_->OnClick_ChooseFolder();
  ASSERT_TRUE(marks_->folderFieldRow->activeSelf());
  marks_->folderField->SetText((tmp_.path() / "missing").string());
  marks_->OnClick_UseTypedFolder();
  EXPECT_EQ(marks_->notice(), (tmp_.path() / "missing").string() + " is not a folder");
  EXPECT_EQ(prefs::PlayerPrefs::GetString(kKeyForSyncFolder), "");
  marks_->folderField->SetText(shared.string() + "/");
  marks_->OnClick_UseTypedFolder();
  EXPECT_EQ(prefs::PlayerPrefs::GetString(kKeyForSyncFolder), shared.string());
  EXPECT_FALSE(marks_->folderFieldRow->activeSelf());
  // Started again: the mark made while it was off reaches the folder.
  for (int i = 0; i < 300 && logSize() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(logSize(), before);
}

}  // namespace
}  // namespace lectio
