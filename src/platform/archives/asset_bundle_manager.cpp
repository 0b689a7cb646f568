/*
 * Opens asset archives on a single worker thread and hands the results to the main thread through
 * polled requests. The main thread checks a request, fills a Job and queues it with Submit;
 * WorkerLoop takes it off and Run fetches, verifies and decodes. The job's atomic `done` flag
 * passes the results back, and AssetRequest::IsDone then stores them in ManagerState. That state
 * is used only by main-thread calls and so has no lock, while the queue and the stop flag are
 * guarded by queueMutex_. A base location must be set before Initialize, and a catalogue request
 * must have been polled to completion before LoadAssetAsync accepts anything.
 */
#include "platform/archives/asset_bundle_manager.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>

#include "platform/engine/log.hpp"

namespace lectio::archives {

namespace detail {

// Main-thread state shared with the requests, which may outlive the manager.
struct ManagerState {
  // Keyed by plain file name and filled from IsDone by asset requests; the catalogue archive
  // itself is not entered here.
  std::map<std::string, std::shared_ptr<const Archive>, std::less<>> loaded;
  std::vector<std::string> catalogue;
  // Set once a catalogue request finishes without error. A later Initialize that fails leaves this
  // flag and the previous list as they were.
  bool initialized = false;
};

// Everything one request needs on the worker, and what it hands back. The worker writes the
// results and then sets `done`; the main thread reads them only after seeing `done`.
struct Job {
  enum class Purpose { Asset, Catalogue };
  Purpose purpose = Purpose::Asset;
  std::string archiveName;
  std::string assetName;
  std::string location;
  AssetKind kind = AssetKind::Bytes;
  ArchiveFetcher fetcher;                 // null when the location's scheme has none
  std::shared_ptr<const Archive> loaded;  // already open: nothing to fetch

  std::shared_ptr<const Archive> archive;
  // Points into the assets owned by `archive`, so the job has to keep that pointer for as long as
  // these bytes may be read.
  const std::vector<uint8_t>* bytes = nullptr;
  std::shared_ptr<const RecordTable> table;
  std::vector<std::string> catalogue;
  std::string error;
  bool damaged = false;  // the archive was read, but it or the asset is not sound
  std::atomic<bool> done{false};
};

}  // namespace detail

namespace {

using detail::Job;

constexpr std::string_view kFileScheme = "file";

// The scheme of "scheme://rest" in lower case, or empty for a plain path.
std::string SchemeOf(std::string_view location) {
  const size_t sep = location.find("://");
  if (sep == std::string_view::npos || sep == 0 || !std::isalpha(static_cast<unsigned char>(location[0]))) {
    return {};
  }
  std::string scheme;
  for (char c : location.substr(0, sep)) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    scheme.push_back(static_cast<char>(std::tolower(u)));
  }
  return scheme;
}

std::optional<std::vector<uint8_t>> FetchFile(const std::string& location, std::string* error) {
  std::string_view path = location;
  if (!SchemeOf(path).empty()) path.remove_prefix(path.find("://") + 3);
  return ReadWholeFile(std::filesystem::path(path), error);
}

// The name is appended to the base location as it stands, so whatever could lead to another folder
// is refused: both kinds of slash, "." and "..". A NUL is refused because it would end the path
// early in C file calls.
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::vector<std::string> ParseCatalogue(std::span<const uint8_t> bytes) {
  std::vector<std::string> names;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its "\n". Without the test, npos + 1 would wrap to 0, nothing would
    // be removed and the loop would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    if (!line.empty()) names.emplace_back(line);
  }
  return names;
}

// Runs on the worker and touches nothing but the job. An empty `error` at the end means success;
// every early return has set it.
void Run(Job& job) {
  const std::string cannotOpen = "Cannot open asset archive " + job.location + ": ";
  std::shared_ptr<const Archive> archive = job.loaded;
  if (!archive) {
    if (!job.fetcher) {
      job.error = cannotOpen + "no fetcher for the scheme " + SchemeOf(job.location);
      return;
    }
    std::string why;
    auto bytes = job.fetcher(job.location, &why);
    std::unique_ptr<Archive> opened = bytes ? Archive::FromBytes(*bytes, &why) : nullptr;
    if (!opened) {
      job.error = cannotOpen + why;
      // Having bytes but no archive means the content failed verification. When the fetcher
      // returned nothing, `why` holds its reason and the archive counts as unreachable, not
      // damaged.
      job.damaged = bytes.has_value();
      return;
    }
    // Named while this thread is the sole owner; from the next line on the archive is shared as
    // const.
    opened->set_name(job.archiveName);
    archive = std::move(opened);
  }
  // Set before the asset is looked up, so an archive that opened is still registered as loaded
  // when the asset turns out to be absent or malformed.
  job.archive = archive;
  const std::string_view asset = job.purpose == Job::Purpose::Catalogue ? kCatalogueAsset : job.assetName;
  job.bytes = archive->Find(asset);
  if (!job.bytes) {
    job.error = "Asset archive " + job.location + " has no asset " + std::string(asset);
    job.damaged = true;
    return;
  }
  if (job.purpose == Job::Purpose::Catalogue) {
    job.catalogue = ParseCatalogue(*job.bytes);
  } else if (job.kind == AssetKind::Table) {
    std::string why;
    // Decoding here keeps the cost off the main thread, and the archive keeps the table for later
    // callers.
    job.table = archive->LoadTable(asset, &why);
    if (!job.table) {
      job.error = "Cannot load asset from asset archive " + job.location + ": " + why;
      job.damaged = true;
    }
  }
}

}  // namespace

AssetRequest::AssetRequest(std::shared_ptr<detail::Job> job, std::weak_ptr<detail::ManagerState> state)
    : job_(std::move(job)), state_(std::move(state)) {}

bool AssetRequest::IsDone() {
  if (finished_) return true;
  // The acquire pairs with the release store of `done`, which makes the worker's plain writes to
  // the job visible here.
  if (!job_->done.load(std::memory_order_acquire)) return false;
  // Set before the steps below so that logging and registration happen once, however often the
  // request is polled.
  finished_ = true;
  if (!job_->error.empty()) engine::Log::Error(job_->error);
  auto state = state_.lock();
  // The manager is gone, so there is nowhere to register, but the request can still serve its
  // results from the job.
  if (!state) return true;
  if (job_->purpose == Job::Purpose::Catalogue) {
    if (job_->error.empty()) {
      state->catalogue = std::move(job_->catalogue);
      state->initialized = true;
    }
  } else if (job_->archive) {
    // Two requests queued before either is polled may each open the same archive. The first one
    // polled is kept here; the other request goes on using its own copy.
    state->loaded.try_emplace(job_->archiveName, job_->archive);
  }
  return true;
}

const std::string& AssetRequest::archiveName() const { return job_->archiveName; }
const std::string& AssetRequest::assetName() const { return job_->assetName; }

// A Table request is judged by its table alone: if the asset exists but does not decode, this is
// false although bytes() still returns the raw data.
bool AssetRequest::HasObject() const {
  if (!finished_) return false;
  return job_->kind == AssetKind::Table ? job_->table != nullptr : job_->bytes != nullptr;
}

std::span<const uint8_t> AssetRequest::bytes() const {
  if (!finished_ || !job_->bytes) return {};
  return *job_->bytes;
}

const std::string& AssetRequest::error() const {
  static const std::string none;
  return finished_ ? job_->error : none;
}

bool AssetRequest::damaged() const { return finished_ && job_->damaged; }

std::shared_ptr<const RecordTable> AssetRequest::table() const { return finished_ ? job_->table : nullptr; }

std::shared_ptr<const Archive> AssetRequest::archive() const { return finished_ ? job_->archive : nullptr; }

AssetBundleManager::AssetBundleManager() : state_(std::make_shared<detail::ManagerState>()) {
  fetchers_.emplace(kFileScheme, FetchFile);
  fetchers_.emplace("", FetchFile);  // plain paths
  // Started last, when the queue, its mutex and the stop flag that WorkerLoop uses are already
  // constructed.
  worker_ = std::thread([this] { WorkerLoop(); });
}

AssetBundleManager::~AssetBundleManager() {
  {
    std::lock_guard lock(queueMutex_);
    // Changed under the mutex so the worker cannot test the flag, miss the notification and then
    // sleep for good, which would hang the join.
    stopping_ = true;
  }
  queueCv_.notify_all();
  // Waits for a job already running to finish. After this no other thread uses queue_, so the loop
  // below needs no lock.
  worker_.join();
  // Requests may outlive the manager. Completing the jobs left over keeps their pollers from
  // waiting forever.
  for (auto& job : queue_) {
    job->error = "Cannot open asset archive " + job->location + ": the asset archive manager has shut down";
    job->done.store(true, std::memory_order_release);
  }
}

AssetBundleManager& AssetBundleManager::Instance() {
  static AssetBundleManager manager;
  return manager;
}

// A lone "/" is kept, so the root folder can be the base. LocationOf then adds a slash only where
// one is missing: "/data" gives "/data/a.lar" and "/" gives "/a.lar".
void AssetBundleManager::SetBaseLocation(std::string location) {
  while (location.size() > 1 && location.back() == '/') location.pop_back();
  baseLocation_ = std::move(location);
}

const std::string& AssetBundleManager::baseLocation() const { return baseLocation_; }

void AssetBundleManager::RegisterFetcher(std::string scheme, ArchiveFetcher fetcher) {
  // SchemeOf returns lower case, so the key must be lower case too or the lookup in Submit would
  // miss it. Registering a scheme again replaces its fetcher, the built-in ones included.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  fetchers_.insert_or_assign(std::move(scheme), std::move(fetcher));
}

std::string AssetBundleManager::LocationOf(std::string_view archiveName) const {
  std::string location = baseLocation_;
  if (!location.empty() && location.back() != '/') location.push_back('/');
  location += archiveName;
  return location;
}

std::shared_ptr<engine::AsyncOperation> AssetBundleManager::Initialize(std::string_view catalogueName) {
  if (baseLocation_.empty()) {
    engine::Log::Error("Cannot load the asset archive catalogue " + std::string(catalogueName) +
                       ": no base location is set");
    return nullptr;
  }
  const std::string fileName = std::string(catalogueName) + std::string(kArchiveExtension);
  // Tested without the extension, so an empty name is refused; ".lar" by itself would pass.
  if (!IsPlainFileName(catalogueName)) {
    engine::Log::Error("Cannot load the asset archive catalogue " + fileName + ": not a plain file name");
    return nullptr;
  }
  auto job = std::make_shared<Job>();
  job->purpose = Job::Purpose::Catalogue;
  job->archiveName = fileName;
  job->assetName = std::string(kCatalogueAsset);
  Submit(job);
  return std::make_shared<AssetRequest>(std::move(job), state_);
}

bool AssetBundleManager::IsInitialized() const { return state_->initialized; }

const std::vector<std::string>& AssetBundleManager::CatalogueArchives() const { return state_->catalogue; }

std::shared_ptr<AssetRequest> AssetBundleManager::LoadAssetAsync(std::string_view archiveName,
                                                                 std::string_view assetName, AssetKind kind) {
  const std::string what =
      "Cannot request " + std::string(assetName) + " from asset archive " + std::string(archiveName) + ": ";
  if (!state_->initialized) {
    engine::Log::Error(what + "the asset archive manager is not initialised");
    return nullptr;
  }
  if (!IsPlainFileName(archiveName)) {
    engine::Log::Error(what + "not a plain file name");
    return nullptr;
  }
  auto job = std::make_shared<Job>();
  job->archiveName = std::string(archiveName);
  job->assetName = std::string(assetName);
  job->kind = kind;
  const auto& listed = state_->catalogue;
  if (std::find(listed.begin(), listed.end(), archiveName) == listed.end()) {
    job->location = LocationOf(archiveName);
    job->error = "Cannot open asset archive " + job->location + ": the catalogue does not list it";
    // Completed on the spot without going to the worker, so the caller sees an unlisted archive as
    // an ordinary failed request and IsDone logs the reason.
    job->done.store(true, std::memory_order_release);
  } else {
    // When the archive is already open, the worker skips the fetch and goes straight to the asset.
    job->loaded = GetLoadedAssetBundle(archiveName);
    Submit(job);
  }
  return std::make_shared<AssetRequest>(std::move(job), state_);
}

std::shared_ptr<const Archive> AssetBundleManager::GetLoadedAssetBundle(std::string_view archiveName) const {
  auto it = state_->loaded.find(archiveName);
  return it == state_->loaded.end() ? nullptr : it->second;
}

bool AssetBundleManager::UnloadAssetBundle(std::string_view archiveName) {
  auto it = state_->loaded.find(archiveName);
  if (it == state_->loaded.end()) return false;
  // Drops only the manager's reference; requests and other holders keep the archive alive. A
  // request not yet polled to completion enters its archive again when it is.
  state_->loaded.erase(it);
  return true;
}

void AssetBundleManager::Submit(std::shared_ptr<detail::Job> job) {
  job->location = LocationOf(job->archiveName);
  // The fetcher is copied into the job so that the worker never reads fetchers_, which the main
  // thread may change. With no match it stays null and Run reports the scheme.
  if (auto it = fetchers_.find(SchemeOf(job->location)); it != fetchers_.end()) job->fetcher = it->second;
  {
    std::lock_guard lock(queueMutex_);
    // From here the worker may use the job, so every input has to be filled in before this line.
    queue_.push_back(std::move(job));
  }
  queueCv_.notify_one();
}

void AssetBundleManager::WorkerLoop() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(queueMutex_);
      queueCv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping takes precedence over waiting jobs; the destructor completes those.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      // Called with the queue unlocked, so the main thread can submit more work during a slow
      // fetch.
      Run(*job);
    } catch (const std::exception& e) {
      // An exception leaving the thread function would end the process. It becomes the job's error
      // instead, and `done` is still set below.
      job->error = "Cannot open asset archive " + job->location + ": " + e.what();
    }
    job->done.store(true, std::memory_order_release);
  }
}

}  // namespace lectio::archives
