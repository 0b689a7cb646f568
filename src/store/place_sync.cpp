/*
 * Carries the reading verse between devices as one JSON line per device folder and picks the
 * newest place read elsewhere. PlaceSync::Run reads its own file once, scans the other folders,
 * then may make an offer and may write. ReadPlaceFile and DecodePlace turn a file into a place or
 * a reason; EncodePlace and WritePlaceFile go the other way. Clocks that Run reads go into clock_
 * before it stamps a place of its own. An offer's key is held in offered_ for the object's life,
 * and in the preferences once RememberPlaceAnswered stores it.
 */
#include "store/place_sync.hpp"

#include <unistd.h>

#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/prefs/preference_store.hpp"
#include "store/mark_store.hpp"
#include "store/mark_sync_run.hpp"

namespace lectio {
namespace fs = std::filesystem;
namespace {

using nlohmann::json;

// Stored as "<device> <clock>".
std::string OfferKey(const SyncedPlace& p) { return p.device + " " + std::to_string(p.hlc); }

// Verse 0 passes, while book and chapter start at 1; the upper ends are book 999, chapter 32767
// and verse 255.
bool Fits(const VersePlace& p) {
  return p.book > 0 && p.book < 1000 && p.chapter > 0 && p.chapter < (1 << 15) && p.verse >= 0 && p.verse <= 0xFF;
}

}  // namespace

std::string EncodePlace(const SyncedPlace& p) {
  // DecodePlace looks for these same keys, and only the order book, chapter, verse tells the
  // array's three numbers apart.
  const json j = {{"v", kPlaceFormat},
                  {"device", p.device},
                  {"name", p.name},
                  {"hlc", p.hlc},
                  {"place", json::array({p.place.book, p.place.chapter, p.place.verse})}};
  // By default dump throws on a name that is not valid UTF-8; with this handler the bad bytes
  // become replacement characters.
  return CheckedLine(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::optional<SyncedPlace> DecodePlace(std::string_view line, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
  };
  const std::optional<std::string_view> body = CheckedBody(line, why);
  if (!body) return std::nullopt;
  // Without exceptions, bad JSON gives a discarded value, which the object test below turns away.
  const json j = json::parse(*body, nullptr, false);
  if (!j.is_object()) return fail("damaged: not a JSON object");
  const auto v = j.find("v");
  if (v == j.end() || !v->is_number_integer()) return fail("damaged: no format");
  // Tested before the other fields, so a later format that changed them is not called damaged.
  // ReadPlaceFile chooses its message by the leading word "format".
  if (v->get<int64_t>() != kPlaceFormat) return fail("format: later than this reader's");
  SyncedPlace p;
  try {
    p.device = j.at("device").get<std::string>();
    p.name = j.at("name").get<std::string>();
    p.hlc = j.at("hlc").get<uint64_t>();
    const json& at = j.at("place");
    if (!at.is_array() || at.size() != 3) return fail("damaged: no place");
    // get<int32_t>() would also turn 3.7 into 3 and true into 1, so the type is tested first.
    for (const auto& n : at)
      if (!n.is_number_integer()) return fail("damaged: no place");
    p.place = {at[0].get<int32_t>(), at[1].get<int32_t>(), at[2].get<int32_t>()};
  } catch (const json::exception&) {
    return fail("damaged: a field is missing or of the wrong type");
  }
  if (!IsDeviceId(p.device)) return fail("damaged: no device");
  if (!Fits(p.place)) return fail("damaged: no such verse");
  p.name = ShownDeviceName(p.name);
  return p;
}

std::string ShownDeviceName(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    // The byte must be unsigned: as a signed char, UTF-8 bytes from 0x80 up would be negative and
    // dropped here.
    if (c < 0x20 || c == 0x7f) continue;
    // Shown in a label: no markup of another's making.
    out += c == '[' ? '(' : c == ']' ? ')' : static_cast<char>(c);
  }
  if (out.size() > kMaxDeviceNameBytes) {
    // Steps back over continuation bytes to the start of a character. With a three-byte character
    // at bytes 62 to 64, end goes from 64 to 62 and the whole character is dropped.
    size_t end = kMaxDeviceNameBytes;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
    out.resize(end);
  }
  return out;
}

std::string SyncDeviceName(prefs::PreferenceStore& prefs) {
  std::string name = ShownDeviceName(prefs.GetString(kKeyForSyncDeviceName));
  if (!name.empty()) return name;
  char host[256] = {};
  // The zeroed array and the size less one keep the text terminated even when the host name is
  // cut.
  if (::gethostname(host, sizeof host - 1) == 0) name = ShownDeviceName(host);
  if (name.empty()) name = "Lectio";
  prefs.SetString(kKeyForSyncDeviceName, name);
  prefs.SaveInBackground(prefs::PreferenceStore::Urgency::Soon);
  return name;
}

bool SyncPlaceOn(prefs::PreferenceStore& prefs) { return prefs.GetInt(kKeyForSyncPlace, 1) != 0; }

std::optional<SyncedPlace> ReadPlaceFile(const fs::path& folder, std::string* problem) {
  const fs::path path = folder / kPlaceFileName;
  std::string why;
  const std::optional<std::string> data = ReadSyncFile(path, &why, kMaxPlaceFileBytes);
  if (!data) {
    if (!why.empty()) *problem = why;
    return std::nullopt;
  }
  // One line; a file cut short (an engine in mid-copy) has no line break yet.
  const size_t end = data->find('\n');
  if (end == std::string::npos) {
    // An empty file counts as no place and is not reported.
    if (!data->empty()) *problem = path.string() + ": damaged (cut short), left unread";
    return std::nullopt;
  }
  std::optional<SyncedPlace> place = DecodePlace(std::string_view(*data).substr(0, end), &why);
  if (!place) {
    *problem = path.string() + (why.starts_with("format") ? ": a later format (a newer Lectio wrote it), left unread"
                                                          : ": " + why + ", left unread");
    return std::nullopt;
  }
  // A place file copied into another device's folder fails here, so no device is credited with a
  // place it did not write.
  if (place->device != folder.filename().string()) {
    *problem = path.string() + ": the place of another device, left unread";
    return std::nullopt;
  }
  return place;
}

bool WritePlaceFile(const fs::path& folder, const SyncedPlace& place, std::string* error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // symlink_status does not follow links, so a link to a directory is refused too. This test also
  // catches a failed create_directories, whose error code is not looked at.
  if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) {
    *error = folder.string() + ": not a folder this device can write";
    return false;
  }
  return ReplaceSyncFile(folder, kPlaceFileName, EncodePlace(place) + "\n", error);
}

PlaceSync::PlaceSync(prefs::PreferenceStore& prefs, fs::path root, std::string device)
    : prefs_(prefs), root_(std::move(root)), device_(std::move(device)) {}

PlaceSync::Outcome PlaceSync::Run(std::optional<VersePlace> here, std::optional<VersePlace> opened) {
  Outcome out;
  const fs::path ownFolder = root_ / device_;
  // Read once per object, so a problem with this file is told once; afterwards own_ is what was
  // last written.
  if (!ownRead_) {
    std::string problem;
    own_ = ReadPlaceFile(ownFolder, &problem);
    if (!problem.empty()) out.problems.push_back(problem);
    ownRead_ = true;
  }
  if (own_) clock_.Observe(own_->hlc, 0);
  // The latest place of another device.
  std::optional<SyncedPlace> latest;
  std::error_code ec;
  size_t count = 0;
  // A root that cannot be opened leaves the loop unentered, and the run still goes on to its own
  // place, whose write creates the folders.
  for (fs::directory_iterator it(root_, ec), end; !ec && it != end && count < kMaxSyncDevices; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == device_ || !IsDeviceId(name)) continue;
    // A device folder that is a link is said once by the marks' sync; its place is not read.
    if (fs::symlink_status(it->path(), ec).type() != fs::file_type::directory) continue;
    ++count;
    std::string problem;
    std::optional<SyncedPlace> p = ReadPlaceFile(it->path(), &problem);
    if (!problem.empty()) out.problems.push_back(problem);
    if (!p) continue;
    clock_.Observe(p->hlc, 0);
    // Equal clocks are settled by the greater device id, so the result does not depend on the
    // directory's order.
    if (!latest || p->hlc > latest->hlc || (p->hlc == latest->hlc && p->device > latest->device)) latest = std::move(p);
  }
  const uint64_t ownClock = own_ ? own_->hlc : 0;
  if (latest && latest->hlc > ownClock && (!here || *here != latest->place)) {
    const std::string key = OfferKey(*latest);
    // offered_ stops a repeat in this run, the stored key one after a restart. The key holds the
    // clock, so a newer place from the same device is offered again, as is an unanswered one by a
    // new object.
    if (key != offered_ && key != prefs_.GetString(kKeyForSyncPlaceOffered)) {
      offered_ = key;
      out.offer = latest;
    }
  }
  // Written only when the reader moved here: opening where it last read (or, the first time,
  // wherever it opens) is no newer reading, and must not hide a later place of another device
  // from the next start.
  if (!opened_) opened_ = opened ? opened : here;
  // opened_ is set by now whenever here is. Without an own place, opening at 1 1 1 writes nothing
  // and moving to 1 1 2 writes; after that here is compared with the last place written.
  if (here && (own_ ? own_->place != *here : *here != *opened_)) {
    SyncedPlace mine{device_, SyncDeviceName(prefs_), clock_.Tick(NowMs()), *here};
    std::string error;
    // own_ changes only after a successful write, so a failed one is tried again at the next run.
    if (WritePlaceFile(ownFolder, mine, &error)) own_ = std::move(mine);
    else out.problems.push_back(error);
  }
  return out;
}

// One key is stored, so each answer replaces the one before it.
void RememberPlaceAnswered(prefs::PreferenceStore& prefs, const SyncedPlace& offer) {
  prefs.SetString(kKeyForSyncPlaceOffered, OfferKey(offer));
  prefs.SaveInBackground(prefs::PreferenceStore::Urgency::Soon);
}

}  // namespace lectio
