#include "engine/core/FileContent.h"

namespace Vexel
{
namespace IO
{

namespace
{
const size_t kMiB = size_t(1) << 20;
}

size_t LargestFileOf(FileContent::Enum content)
{
    switch (content)
    {
    case FileContent::Saved:
        // The saved game is the largest: a wave's full spawn list and every
        // enemy come to a megabyte or two; the others are a few kilobytes.
        return 16 * kMiB;
    case FileContent::Texture:
        // An atlas of 2048 x 2048 RGBA is 16 MiB even stored raw; this
        // takes one of 4096 x 4096 with its header.
        return 65 * kMiB;
    case FileContent::Font:
        // A face's glyph tables and its atlas at 48 px are well under a
        // megabyte; a face with every script of Unicode at that size stays
        // far below this.
        return 32 * kMiB;
    case FileContent::Sound:
        // An effect is a second or two; this holds 2 min 55 s of 48 kHz
        // 16-bit stereo.
        return 32 * kMiB;
    case FileContent::Music:
        // Ten minutes (the longest track played) at 320 kbit/s, the
        // highest MP3 bit rate, is 24 MB; the rest is room for tags and a
        // large cover picture.
        return 64 * kMiB;
    }
    return 16 * kMiB;
}

const char* FileContentName(FileContent::Enum content)
{
    switch (content)
    {
    case FileContent::Saved:
        return "a saved file";
    case FileContent::Texture:
        return "a texture file";
    case FileContent::Font:
        return "a font file";
    case FileContent::Sound:
        return "a sound file";
    case FileContent::Music:
        return "a music file";
    }
    return "a file";
}

} // namespace IO
} // namespace Vexel
