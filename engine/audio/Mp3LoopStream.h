// The music stream: an MP3 track looped as it plays, fitted to the device.
// Its frames are decoded in a loop at the track's own rate and channels
// (Mp3LoopDecoder.h: passes from the frame table, the seam as continuous as
// any frame boundary, the encoder's added silence trimmed), and converted
// to the device's rate and channel count when they differ
// (MusicConverter.h). Output is 16-bit.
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
    // start; null with the reason in problem when the track is refused
    // (Mp3LoopDecoder::Open). rate and channels (1 or 2) are the device's.
    // The stream keeps the file's own buffer unless tags or junk take much
    // of it.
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

    // The rate the track was encoded at, and the bytes it keeps: the
    // compressed track and its buffers.
    int GetSourceRate() const;
    size_t GetHeldBytes() const;

private:
    struct Impl;
    explicit Mp3LoopStream(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace Audio
} // namespace Vexel
