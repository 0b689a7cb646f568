/*
 * Runs export, import and the folder chooser on a worker thread, and applies the sync folder
 * setting. Each click hands Launch the work, which returns a Said, and a show step, which gets
 * that Said's text on the UI thread. An empty Said means there is nothing to tell, as when no file
 * was chosen and no error came back. busy_ admits one piece of work at a time, and chooser_ gives
 * OnDestroy the process to end before it joins the worker. Chosen folders, typed folders and
 * turning sync off all go through SetSyncFolder.
 */
#include "screens/setting/marks_settings.hpp"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <system_error>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/host/activity.hpp"
#include "platform/host/file_chooser.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/toast.hpp"
#include "store/base_loader.hpp"
#include "store/db_bible.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "store/interface_strings.hpp"
#include "store/mark_files.hpp"
#include "store/mark_store.hpp"
#include "store/mark_sync_run.hpp"
#include "store/store_files.hpp"

namespace lectio {
namespace fs = std::filesystem;
using prefs::PlayerPrefs;

namespace {

// One callback for all instances, built at the first call, so it can be set however early. It is
// empty until then, which SetSyncFolder checks before calling it.
std::function<void()>& SyncRestart() {
  static std::function<void()> restart;
  return restart;
}

// Outside text (a path, a reason) in a label: a bracket followed by a zero-width space starts no tag.
std::string Plain(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    out += ch;
    if (ch == '[') out += "\u200B";
  }
  return out;
}

// What a piece of background work ends in: composed on the UI thread, in the language in force.
using Said = std::function<std::string()>;

// The file work is done here, on the worker; the returned function only words the outcome, from
// its own copies.
Said Exported(const fs::path& path) {
  const std::vector<Mark> all = MarkStore::Get().List();
  // The file name alone picks the format: what FormatForName does not take for SwordBookmarks is
  // written by WriteMarksLectio.
  const bool xml = FormatForName(path) == MarkFileFormat::SwordBookmarks;
  std::string error;
  if (!WriteMarksFile(path, xml ? WriteMarksSword(all) : WriteMarksLectio(all), &error))
    return [error] { return FillIn(Tr("The marks could not be exported: {error}"), {{"error", Plain(error)}}); };
  engine::Log::Info("Marks exported to " + path.string());
  return [path] { return FillIn(Tr("Marks exported to {path}"), {{"path", Plain(path.string())}}); };
}

Said Imported(const fs::path& path) {
  // Ranges are checked against the English text (the reference numbering) when it is installed.
  DBBible::Info english;
  // Points into the local `english` once that has loaded, so the read must finish within this
  // function. A failed load does not stop the import; the bounds then go without the text.
  MarkBounds bounds;
  std::string loadError;
  if (LoadStoreMapped(ArchiveFolder(language::English), language::English, english, &loadError, nullptr, false,
                      std::nullopt))
    bounds.text = &english;
  const MarkFileRead read = ReadMarksFile(path, bounds);
  if (!read.error.empty())
    return [path, error = read.error] {
      return FillIn(Tr("Nothing was imported from {path}: {error}"),
                    {{"path", Plain(path.string())}, {"error", Plain(error)}});
    };
  const MarkImportSummary s = ImportMarks(MarkStore::Get(), read);
  engine::Log::Info("Marks imported from " + path.string() + ": added " + std::to_string(s.added) + ", merged " +
                    std::to_string(s.merged) + ", skipped " + std::to_string(s.skipped));
  // However many lines were refused, the notice names only the first.
  std::optional<MarkFileRead::Refused> first;
  if (!s.refused.empty()) first = s.refused.front();
  return [s, first] {
    std::string text = FillIn(Tr("Marks imported: {added} added, {merged} merged, {skipped} skipped"),
                              {{"added", std::to_string(s.added)},
                               {"merged", std::to_string(s.merged)},
                               {"skipped", std::to_string(s.skipped)}});
    if (first)
      text += "\n" + FillIn(Tr("Line {line} was refused: {reason}"),
                            {{"line", std::to_string(first->line)}, {"reason", Plain(first->reason)}});
    return text;
  };
}

Said ChooserFailed(const std::string& error) {
  return [error] { return FillIn(Tr("The file chooser failed: {error}"), {{"error", Plain(error)}}); };
}

// Made on the UI thread (the captions); the worker sets where it starts.
host::ChooserRequest MarksFileRequest(host::ChooserMode mode) {
  host::ChooserRequest r;
  r.mode = mode;
  r.title = mode == host::ChooserMode::Save ? Tr("Export marks") : Tr("Import marks");
  r.filterName = Tr("Marks");
  r.patterns = {"*.jsonl", "*.xml"};
  return r;
}

}  // namespace

fs::path NewestMarksFile(const fs::path& folder) {
  fs::path best;
  fs::file_time_type bestTime{};
  std::error_code ec;
  // `ec` ends the walk, so a folder that cannot be opened gives an empty path; `fileEc` below
  // skips just the one file.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string ext = it->path().extension().string();
    if (!name.starts_with("lectio-marks") || (ext != ".jsonl" && ext != ".xml")) continue;
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const auto time = it->last_write_time(fileEc);
    if (fileEc) continue;
    // The first file is taken whatever its time, as a default file time may lie later than real
    // ones. Equal times go to the greater path, so the order of the listing does not matter:
    // lectio-marks.xml wins over lectio-marks.jsonl.
    if (best.empty() || time > bestTime || (time == bestTime && it->path() > best)) {
      best = it->path();
      bestTime = time;
    }
  }
  return best;
}

fs::path ExportFileIn(const fs::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // The reentrant form, since exports call this on the worker thread; the date is the local one.
  localtime_r(&now, &tm);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
  const std::string stem = std::string("lectio-marks-") + date;
  std::error_code ec;
  for (int n = 1;; ++n) {
    fs::path candidate = folder / (stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".jsonl");
    // symlink_status looks at the link itself, so a link whose target is gone still counts as a
    // taken name. With two exports made that day, the third pass returns the name ending in -3.
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

void MarksSettings::SetSyncRestart(std::function<void()> restart) { SyncRestart() = std::move(restart); }

void MarksSettings::Start() { ShowCaptions(); }

// A chooser still open is ended: the worker must not outlive the section.
void MarksSettings::OnDestroy() {
  // Ending the chooser lets the worker return; otherwise the join would wait until the user closed
  // it. The test for a positive id matters, because kill with 0 signals the program's own process
  // group.
  if (const int pid = chooser_.load(); pid > 0) ::kill(pid, SIGTERM);
  if (worker_.joinable()) worker_.join();
}

// Covers a section destroyed without OnDestroy, as destroying a joinable thread terminates the
// program. A second call finds nothing to join.
MarksSettings::~MarksSettings() { OnDestroy(); }

void MarksSettings::Open() {
  ShowCaptions();
  if (folderFieldRow) folderFieldRow->SetActive(false);
  if (sheet) sheet->SetActive(true);
}

void MarksSettings::ShowCaptions() {
  const auto set = [](engine::Ref<ui::Label>& label, const std::string& text) {
    if (label) label->SetText(text);
  };
  set(lbTitle, Tr("Marks"));
  set(lbExport, Tr("Export..."));
  set(lbImport, Tr("Import..."));
  set(lbChooseFolder, Tr("Choose folder..."));
  set(lbSyncOff, Tr("Turn sync off"));
  set(lbUseFolder, Tr("Use this folder"));
  const fs::path folder = SyncFolderSetting(PlayerPrefs::Store());
  set(lbSyncFolder, CaptionAndValue(Tr("Sync folder"), folder.empty() ? Tr("Off") : Plain(folder.string())));
  set(lbNotice, notice_);
}

// The text is kept so that ShowCaptions can put it back; an empty one clears the label without a
// toast.
void MarksSettings::ShowNotice(const std::string& text) {
  notice_ = text;
  if (lbNotice) lbNotice->SetText(text);
  if (!text.empty()) ui::Toast::Show(engine(), text, nullptr, 4.0f);
}

namespace {

// The worker: one piece of work at a time, its answer shown on the UI thread.
void Launch(std::thread& worker, std::atomic<bool>& busy, const engine::Ref<MarksSettings>& self,
            std::function<Said()> work, std::function<void(MarksSettings&, const std::string&)> show) {
  // Tests and claims in one step; a click while work is running is dropped, not queued.
  if (busy.exchange(true)) return;
  // The earlier worker has finished its work but is still joinable, and assigning over a joinable
  // thread terminates the program.
  if (worker.joinable()) worker.join();
  // `busy` is a reference into the section, which stays valid because OnDestroy joins before the
  // section goes.
  worker = std::thread([&busy, self, work = std::move(work), show = std::move(show)] {
    Said said = work();
    // Posted before the section is free again, so whoever waits for it finds the answer queued.
    host::Activity::Current().runOnUiThread([self, said = std::move(said), show] {
      // The join does not wait for this posted function, so the section may be gone when it runs.
      MarksSettings* s = self.get();
      if (!s) return;
      show(*s, said ? said() : std::string());
    });
    busy = false;
  });
}

void ShowSaid(MarksSettings& s, const std::string& text) {
  if (!text.empty()) s.ShowNotice(text);
}

}  // namespace

void MarksSettings::OnClick_Export() {
  std::atomic<int>* chooser = &chooser_;
  Launch(
      worker_, busy_, this,
      [chooser, request = MarksFileRequest(host::ChooserMode::Save)]() mutable -> Said {
        const fs::path docs = host::DocumentsFolder();
        if (!host::FileChooserProgram().empty()) {
          request.start = docs / "lectio-marks.jsonl";
          const host::ChooserAnswer a = host::RunFileChooser(request, chooser);
          if (!a.chosen) return a.error.empty() ? Said() : ChooserFailed(a.error);
          return Exported(a.path);
        }
        std::error_code ec;
        fs::create_directories(docs, ec);
        // Without a chooser nobody can confirm an overwrite, so the export goes to a name not yet
        // in use.
        return Exported(ExportFileIn(docs));
      },
      ShowSaid);
}

void MarksSettings::OnClick_Import() {
  std::atomic<int>* chooser = &chooser_;
  Launch(
      worker_, busy_, this,
      [chooser, request = MarksFileRequest(host::ChooserMode::Open)]() mutable -> Said {
        const fs::path docs = host::DocumentsFolder();
        if (!host::FileChooserProgram().empty()) {
          request.start = docs;
          const host::ChooserAnswer a = host::RunFileChooser(request, chooser);
          if (!a.chosen) return a.error.empty() ? Said() : ChooserFailed(a.error);
          return Imported(a.path);
        }
        const fs::path file = NewestMarksFile(docs);
        if (file.empty())
          return [docs] {
            return FillIn(Tr("No marks file found: put lectio-marks.jsonl or lectio-marks.xml in {folder}"),
                          {{"folder", Plain(docs.string())}});
          };
        return Imported(file);
      },
      ShowSaid);
}

void MarksSettings::OnClick_ChooseFolder() {
  if (host::FileChooserProgram().empty()) {
    // No chooser: the path is typed.
    if (folderFieldRow) folderFieldRow->SetActive(true);
    if (folderField) {
      // Shows the stored path, which may not be the folder in use: an environment variable can
      // take its place, as SetSyncFolder's notice tells.
      folderField->SetText(PlayerPrefs::GetString(kKeyForSyncFolder));
      if (ui::UIInputRouter* router = ui::UIInputRouter::Current()) router->SetKeyboardFocus(folderField.get());
    }
    return;
  }
  std::atomic<int>* chooser = &chooser_;
  // Carries the path from the worker to the show step, since a Said holds only text. It is written
  // before the answer is posted and read after, so it needs no lock.
  auto chosen = std::make_shared<fs::path>();
  host::ChooserRequest request;
  request.mode = host::ChooserMode::Folder;
  request.title = Tr("Sync folder");
  request.start = SyncFolderSetting(PlayerPrefs::Store());
  Launch(
      worker_, busy_, this,
      [chooser, chosen, r = std::move(request)]() mutable -> Said {
        if (r.start.empty()) r.start = host::DocumentsFolder();
        const host::ChooserAnswer a = host::RunFileChooser(r, chooser);
        if (!a.chosen) return a.error.empty() ? Said() : ChooserFailed(a.error);
        *chosen = a.path;
        // Empty text with a path in `chosen` means success; the show step then stores the folder
        // on the UI thread, where labels may be changed.
        return [] { return std::string(); };
      },
      [chosen](MarksSettings& s, const std::string& text) {
        if (!text.empty()) s.ShowNotice(text);
        else if (!chosen->empty()) s.SetSyncFolder(*chosen);
      });
}

void MarksSettings::OnClick_UseTypedFolder() {
  if (!folderField) return;
  std::string typed = folderField->text();
  while (!typed.empty() && (typed.back() == ' ' || typed.back() == '/')) typed.pop_back();
  if (typed.empty()) return;
  // Only the tilde is replaced: with HOME as /home/me, ~/Marks becomes /home/me/Marks. Without
  // HOME the path stays relative and SetSyncFolder refuses it.
  if (typed.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home) typed = std::string(home) + typed.substr(1);
  }
  // After a refusal the row stays open, so the path can be corrected.
  if (SetSyncFolder(typed) && folderFieldRow) folderFieldRow->SetActive(false);
}

void MarksSettings::OnClick_SyncOff() { SetSyncFolder({}); }

// An empty path means off and skips the folder test. A refused path changes neither the stored
// setting nor the running sync.
bool MarksSettings::SetSyncFolder(const fs::path& folder) {
  if (!folder.empty()) {
    std::error_code ec;
    if (!folder.is_absolute() || !fs::is_directory(folder, ec)) {
      ShowNotice(FillIn(Tr("{path} is not a folder"), {{"path", Plain(folder.string())}}));
      return false;
    }
  }
  // Stored before the restart, whose callback takes no argument and so has to find the new folder
  // for itself.
  PlayerPrefs::SetString(kKeyForSyncFolder, folder.string());
  PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Now);
  engine::Log::Info(folder.empty() ? std::string("Sync folder: off") : "Sync folder: " + folder.string());
  if (SyncRestart()) SyncRestart()();
  ShowCaptions();
  std::string said = CaptionAndValue(Tr("Sync folder"), folder.empty() ? Tr("Off") : Plain(folder.string()));
  if (const char* env = std::getenv(kSyncFolderVariable); env && *env)
    said += "\n" + FillIn(Tr("{variable} is set: the folder it names is used"), {{"variable", kSyncFolderVariable}});
  ShowNotice(said);
  return true;
}

}  // namespace lectio
