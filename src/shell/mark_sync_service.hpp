#pragma once
// The reader's sync of marks with other machines, on a thread of its own: one run at start, one
// whenever a device folder changes (the file watcher wakes it; no polling) and one after each
// change of the marks here, so the frame path never reads or writes a sync file. Marks taken
// from another machine are shown at once: the screens are told on the UI thread.
#include <optional>
#include <string>
#include <vector>

#include "store/place_sync.hpp"

namespace lectio {

class MarkSyncService {
 public:
  // Starts when a sync folder is set (LECTIO_SYNC_DIR or "SyncFolder"); else does nothing.
  static void Start();
  // Ends the thread (at exit).
  static void Stop();
  // Stops and starts again, for a sync folder that changed (set, changed or turned off).
  static void Restart();
  // Where the reader reads now (a reference place), from the UI thread: kept in step with the
  // other devices when it moved.
  static void ReadingAt(const VersePlace& reference);
  // A later place read on another device, once; the reader offers it.
  static std::optional<SyncedPlace> TakePlaceOffer();
  // The offer was taken or let go: not made again for that place.
  static void PlaceAnswered(const SyncedPlace& offer);
  // Lines for the reader, each problem said once; taken, they are gone.
  static std::vector<std::string> TakeNotices();
};

}  // namespace lectio
