#pragma once
// The importer's temporary files, known by name as they are made, so that a run ended by
// Ctrl+C, SIGTERM or SIGHUP removes them before it goes (a signal handler may only unlink and
// rmdir what it was told of beforehand; it cannot walk a folder).
#include <filesystem>

namespace lectio::pack {

// Records `path` (a file or a folder, before it is made); folders recorded before what they
// hold. False when the record is full: the caller then makes nothing there.
bool RecordTempPath(const std::filesystem::path& path);
// Removes every recorded path that still exists, the last recorded first. Safe in a signal
// handler.
void RemoveRecordedTempPaths();
// From now on SIGINT, SIGTERM and SIGHUP remove the recorded paths, then end the program as the
// signal would have.
void RemoveTempPathsOnSignals();

}  // namespace lectio::pack
