/*
 * Keeps the jump list in the preferences and nowhere else: each call reads it afresh, changes it
 * and writes it back. Back and Forward share one walk, which moves the shown entry without
 * dropping any.
 */
#include "screens/main/reader_history.hpp"

#include <algorithm>
#include <sstream>

#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"

namespace lectio::reader_history {

using prefs::PlayerPrefs;

namespace {

bool IsKey(const std::string& key) { return DBBible::SplitVerseKey(key).size() == 3; }

// The list and its index are both set before the one save, as they only make sense together.
void Store(const History& h) {
  std::string joined;
  for (const std::string& p : h.places) joined += (joined.empty() ? "" : ";") + p;
  PlayerPrefs::SetString("History", joined);
  PlayerPrefs::SetInt("HistoryIndex", h.at);
  PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon);
}

// Moves by `by` from the entry shown, which becomes `current` first.
std::string Walk(const std::string& current, int by) {
  // If the reader has stepped from C to D since the last jump, going back from A, B, C returns B
  // and leaves A, B, D, so that forward returns to D.
  History h = Stored();
  const int to = h.at + by;
  // At either end nothing is stored, not even the current place.
  if (h.at < 0 || to < 0 || to >= static_cast<int>(h.places.size())) return {};
  if (IsKey(current)) h.places[static_cast<size_t>(h.at)] = current;
  h.at = to;
  Store(h);
  return h.places[static_cast<size_t>(to)];
}

}  // namespace

History Stored() {
  History h;
  std::stringstream in(PlayerPrefs::GetString("History"));
  for (std::string key; std::getline(in, key, ';');)
    if (IsKey(key)) h.places.push_back(key);
  if (static_cast<int>(h.places.size()) > kMaxPlaces) h.places.erase(h.places.begin(), h.places.end() - kMaxPlaces);
  const int n = static_cast<int>(h.places.size());
  // A missing index means the newest entry, and one out of range is pulled to the nearest end.
  h.at = n == 0 ? -1 : std::clamp(PlayerPrefs::GetInt("HistoryIndex", n - 1), 0, n - 1);
  return h;
}

void Record(const std::string& from, const std::string& to) {
  if (from == to || !IsKey(to)) return;
  History h = Stored();
  if (h.at >= 0 && h.places[static_cast<size_t>(h.at)] == to) return;
  // The first jump also stores the place it left, so that there is something to go back to.
  if (h.at < 0) {
    if (IsKey(from)) h.places.push_back(from);
  } else {
    h.places.resize(static_cast<size_t>(h.at) + 1);  // what lay ahead goes
    if (IsKey(from)) h.places.back() = from;
  }
  h.places.push_back(to);
  // Drops the oldest: 101 places lose one, and the new entry is then at 99.
  if (static_cast<int>(h.places.size()) > kMaxPlaces) h.places.erase(h.places.begin(), h.places.end() - kMaxPlaces);
  h.at = static_cast<int>(h.places.size()) - 1;
  Store(h);
}

std::string Back(const std::string& current) { return Walk(current, -1); }
std::string Forward(const std::string& current) { return Walk(current, +1); }

}  // namespace lectio::reader_history
