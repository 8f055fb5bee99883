// What a read file holds, and so how much of it can be worth reading (the
// kind of file system object is Platform_FileKind's). A file larger than
// its content ever needs is refused before a byte
// of it is read: a music file sparse-extended to 2 GB would otherwise be
// held whole in memory for a minute while the game says nothing, and a
// quit would wait on it.
#pragma once

#include <cstddef>

namespace Vexel
{
namespace IO
{

struct FileContent
{
    enum Enum
    {
        Saved,   // preferences, awards, score tables, the saved game
        Texture, // PNG, raw and PVR images
        Font,    // ".type" files, glyph tables and their texture
        Sound,   // WAV effects, played from memory whole
        Music    // MP3 tracks, held compressed while they play
    };
};

// The largest file of the content that is read, in bytes: its largest real
// use with a wide margin (FileContent.cpp says how each was sized).
size_t LargestFileOf(FileContent::Enum content);

// The content as the refusal says it: "a music file".
const char* FileContentName(FileContent::Enum content);

} // namespace IO
} // namespace Vexel
