// Whole-file reads and the streams of the saved files. Relative names are
// resolved by the platform layer: a write goes to the save directory; a read
// looks in the save directory, then in the data directory. Absolute paths
// are used as given.
#pragma once

#include "engine/core/FileContent.h"
#include "engine/core/FileReadResult.h"

#include <cstddef>
#include <fstream>
#include <string>

namespace Vexel
{
namespace IO
{
namespace File
{

// A new binary input stream, or null for an empty path or a file that
// cannot be opened. The flag has no effect. The caller deletes the stream.
// Only a regular file is opened, and never by waiting on it: a folder, a
// named pipe, a socket or a device is refused, and such a file or one the
// system will not open is said once per file and run.
std::ifstream* OpenRead(std::string const& path, bool flag = false);

// The same, saying nothing: what became of it is in the result.
std::ifstream* OpenRead(std::string const& path, ReadResult* result);

// A new binary output stream, or null. The bytes go to a temporary file of
// this writer's own that is synced to disk and renamed over the target only
// when the stream is deleted without a write error, so neither a crash
// mid-write nor two saves of one file at once can leave it torn. A target
// that is a link is replaced where its links lead, in that file's folder:
// the player's link stays a link. The caller deletes the stream; a failure
// is reported (see WriteAllBytes).
std::ofstream* OpenWrite(std::string const& path);

// Replaces the file with the bytes in the same way; true only when the new
// file is in place. A failure (no save folder, a full disk, a read-only
// folder) keeps the previous file and is reported once per file and run,
// with its reason; the caller keeps what it meant to save and tries again
// at its next save point.
bool WriteAllBytes(std::string const& path, const void* bytes, size_t size);

// Removes what writes killed mid-way left beside the file
// ("<name>.XXXXXX.tmp" that no live writer holds), and beside the file its
// links lead to. Done once per file and run: loads call it before the file
// is first read, and the first write of each file does it too.
void RemoveLeftovers(std::string const& path);

// Removes such leftovers of every file in the save folder, whichever file
// they were made for: the game does it once at start-up, before its first
// save, since some files are loaded late or never in a run. Files of the
// save folder are not looked at again by RemoveLeftovers after it; it
// follows no link out of the folder, so RemoveLeftovers still clears beside
// the file a saved file's link leads to.
void RemoveLeftoversInSaveFolder();

// The rest of the stream from its start in a new[] buffer; *size is -1 for
// a missing stream, 0 for an empty one (both return null).
uint8_t* ReadStreamToEnd(std::istream* stream, int* size);

// The whole file in a new[] buffer, or null with *size -1 (cannot open) or
// 0 (empty). Opens as OpenRead does, and says what it refuses as it does.
// A file larger than its content needs (FileContent.h) is refused as too large
// before any of it is read.
uint8_t* ReadAllBytes(std::string const& path, FileContent::Enum content, int* size);

// The same, saying nothing: what became of it (a read error included) is in
// the result.
uint8_t* ReadAllBytes(std::string const& path, FileContent::Enum content, int* size, ReadResult* result);

// A saved file whole, as ReadAllBytes gives it (of saved content). One that
// is there but cannot
// be read is not a first run: it is said with its reason and moved aside to
// "<file>.unreadable" (".unreadable.1", ".2" ... : none is replaced), so the
// game plays on with its defaults and saves afresh without destroying it.
// Where it cannot be moved it is left as it is, and no save replaces it in
// this run (said once). Either way the caller gets what a missing file gives.
// So is one the save folder's path does not lead to (a folder on the way
// that cannot be entered, a loop of links, a file where a folder belongs):
// only when nothing at all is at its name is it missing, and looked for in
// the data folder as other reads are.
uint8_t* ReadSavedFile(std::string const& path, int* size);

// Where a name is read from or written to after resolution. A read goes to
// the save folder when a file is there, else to the data folder, so data
// files load even when the save folder cannot be reached.
std::string ResolveForRead(std::string const& path);
std::string ResolveForWrite(std::string const& path);

} // namespace File
} // namespace IO
} // namespace Vexel
