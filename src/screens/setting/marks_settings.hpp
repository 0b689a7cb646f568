#pragma once
// The settings' marks section: export and import through the desktop's file chooser (else a
// file in the documents folder), and the sync folder (the folder chooser, else a typed path),
// stored as "SyncFolder"; a change starts or stops the sync at once. The chooser and the file
// work run on a thread of their own; what came of them is shown on the UI thread.
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/engine/game_object.hpp"

namespace lectio {

namespace ui {
class Label;
class TextField;
}  // namespace ui

class MarksSettings : public engine::Component {
 public:
  engine::Ref<engine::GameObject> sheet;  // the section's card, opened from the settings
  engine::Ref<ui::Label> lbTitle, lbExport, lbImport, lbSyncFolder, lbChooseFolder, lbSyncOff, lbUseFolder, lbNotice;
  engine::Ref<ui::TextField> folderField;  // the path typed where no folder chooser is
  engine::Ref<engine::GameObject> folderFieldRow;

  // Run after the sync folder changed, to start or stop the sync (set by the shell).
  static void SetSyncRestart(std::function<void()> restart);

  void Open();
  void OnClick_Export();
  void OnClick_Import();
  void OnClick_ChooseFolder();
  void OnClick_UseTypedFolder();
  void OnClick_SyncOff();
  // Stores the folder (empty: off) and restarts the sync; false with a notice when it is no folder.
  bool SetSyncFolder(const std::filesystem::path& folder);
  // Whether a chooser or the file work is running.
  bool busy() const { return busy_; }
  const std::string& notice() const { return notice_; }
  // Says `text` in the section and in a toast.
  void ShowNotice(const std::string& text);

  void Start() override;
  void OnDestroy() override;
  ~MarksSettings() override;

 private:
  void ShowCaptions();
  std::thread worker_;
  std::atomic<bool> busy_{false};
  std::atomic<int> chooser_{0};
  std::string notice_;
};

// The newest file named lectio-marks*.jsonl or lectio-marks*.xml in `folder`; empty for none.
std::filesystem::path NewestMarksFile(const std::filesystem::path& folder);
// A new file name for an export into `folder` that names no file there yet:
// lectio-marks-YYYY-MM-DD.jsonl, then -2, -3...
std::filesystem::path ExportFileIn(const std::filesystem::path& folder);

}  // namespace lectio
