// What became of a read, for the callers that must tell "nothing there yet"
// from a file that is there but cannot be read.
#pragma once

#include <string>

namespace Vexel
{
namespace IO
{
namespace File
{

struct ReadOutcome
{
    enum Enum
    {
        Opened,    // a regular file, opened (it may be empty)
        Missing,   // nothing there, or an empty path
        Unreadable // there, but not a regular file, or the system refuses it
    };
};

struct ReadResult
{
    ReadOutcome::Enum outcome = ReadOutcome::Missing;
    std::string path;    // the file looked at, resolved
    std::string problem; // for Unreadable, after the path: "is a folder", "cannot be opened (...)"
};

} // namespace File
} // namespace IO
} // namespace Vexel
