// A looping MP3 decoded while it plays. The track's frames stay compressed
// in memory (a minute is about a megabyte, where its samples would be ten)
// and are decoded one at a time as the mixer asks for samples, so no track
// is ever held as samples.
//
// The track is taken as a loop: after its last frame comes its first again,
// with the decoder state the last one left (the bit reservoir the first
// frame reaches back into, the filter bank's overlap), so the seam is as
// continuous as any other frame boundary and lands wherever it falls in a
// mixer buffer. The very first frame is primed the same way, by decoding
// the last frame first and dropping its samples.
//
// Skips every ID3v2 tag by its declared size (as the probe does), an ID3v1
// tag at the end and a Xing/Info frame (it decodes to silence); bytes that
// chain to no frame are dropped. Output is 16-bit at the device's rate and
// channel count; a track at another rate is interpolated linearly, across
// the seam too.
//
// Not thread-safe: made on the loading thread, then used under the mixer's
// lock (MusicLoop.h).
#pragma once

#include "engine/audio/MusicSource.h"

#include <memory>
#include <string>

namespace Vexel
{
namespace Audio
{

class Mp3LoopStream : public MusicSource
{
public:
    // A stream over the frames of the file in bytes, positioned at its
    // start; null with the reason in problem when they hold no frame, none
    // that decodes, or play longer than 10 minutes. rate and channels (1 or
    // 2) are the device's. The stream keeps the file's own buffer (a second
    // copy of a track would be as large as the first) unless tags or junk
    // take much of it; then it keeps a copy of the frames alone.
    static std::unique_ptr<Mp3LoopStream> Open(std::unique_ptr<uint8_t[]> bytes, size_t size, int rate,
                                               int channels, std::string& problem);
    // The same over a copy of the bytes.
    static std::unique_ptr<Mp3LoopStream> Open(const uint8_t* bytes, size_t size, int rate, int channels,
                                               std::string& problem);
    ~Mp3LoopStream() override;
    Mp3LoopStream(const Mp3LoopStream&) = delete;
    Mp3LoopStream& operator=(const Mp3LoopStream&) = delete;

    void Rewind() override;
    size_t Read(int16_t* out, size_t frames, bool* passEnded) override;

    // The rate the track was encoded at, and the compressed bytes it keeps.
    int GetSourceRate() const;
    size_t GetHeldBytes() const;

private:
    struct Impl;
    explicit Mp3LoopStream(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace Audio
} // namespace Vexel
