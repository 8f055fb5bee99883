/*
 * Scans an MP3 buffer once by frame headers alone and builds a table of frame spans, their total
 * bytes and their samples per channel. Leading tags are skipped by the probe's TagsLength and a
 * trailing 128-byte "TAG" block is cut off. NextSync jumps from one 0xff byte to the next. A
 * candidate is taken when it starts where the last taken frame ended, ends at the scan's end, or
 * is followed by a valid header of the same kind. A Xing/Info frame at the very start goes into
 * info instead of the table.
 */
#include "engine/audio/Mp3FrameTable.h"

#include "engine/audio/MpegAudioProbe.h"

#include <cstring>

namespace Vexel
{
namespace Audio
{

namespace
{
// The first possible frame header at or after from (a byte 0xff with room
// for a header after it), or end.
size_t NextSync(const uint8_t* bytes, size_t from, size_t end)
{
    if (from + 4 > end)
        return end;
    // The search covers end-3-from bytes, so a found 0xff always has three header bytes after it
    // before end; the check above keeps this count from wrapping (from=10, end=14 searches only
    // byte 10).
    const void* sync = std::memchr(bytes + from, 0xff, end - 3 - from);
    return sync ? size_t(static_cast<const uint8_t*>(sync) - bytes) : end;
}
} // namespace

Mp3FrameTable Mp3FrameTable::Find(const uint8_t* bytes, size_t size)
{
    Mp3FrameTable table;
    size_t begin = MpegAudioProbe::TagsLength(bytes, size);
    // Keeps begin within the buffer so end-begin below cannot wrap.
    if (begin > size)
        begin = size;
    size_t end = size;
    if (end - begin >= 128 && std::memcmp(bytes + end - 128, "TAG", 3) == 0)
        end -= 128;
    if (end > size_t(UINT32_MAX))
        end = size_t(UINT32_MAX);

    size_t chained = begin; // where the last frame taken ends
    for (size_t at = NextSync(bytes, begin, end); at < end;)
    {
        const uint8_t* header = bytes + at;
        const size_t length = size_t(MpegAudioProbe::FrameLength(header));
        const size_t after = at + length;
        bool take = length > 0 && after <= end;
        // An unchained frame must be confirmed by its successor, which rejects stray syncs in
        // junk; the first frame at begin counts as chained and needs no confirmation.
        if (take && at != chained && after != end)
            take = after + 4 <= end && MpegAudioProbe::FrameLength(bytes + after) > 0 &&
                   MpegAudioProbe::FrameKind(bytes + after) == MpegAudioProbe::FrameKind(header);
        if (!take)
        {
            at = NextSync(bytes, at + 1, end);
            continue;
        }
        // Only the very first frame, at begin, may be an Info frame; its samples and bytes are
        // left out of the totals.
        if (at == begin && table.frames.empty() && !table.hasInfoFrame &&
            Mp3InfoFrame::Read(header, length, table.info))
            table.hasInfoFrame = true;
        else
        {
            table.frames.push_back(Mp3FrameSpan{uint32_t(at), uint32_t(length)});
            table.frameBytes += length;
            table.samples += uint64_t(MpegAudioProbe::FrameSamples(header));
        }
        // Set after an Info frame too, so the frame right behind it is taken unconfirmed.
        chained = after;
        at = NextSync(bytes, after, end);
    }
    // The vector moves into the decoder for the track's life, so spare capacity would be held
    // memory.
    table.frames.shrink_to_fit();
    return table;
}

} // namespace Audio
} // namespace Vexel
