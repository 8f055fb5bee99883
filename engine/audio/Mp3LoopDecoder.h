// An MP3 track decoded in a loop as it plays, at its own rate and channels
// (MusicConverter.h fits it to the device). The frames stay compressed in
// memory (a minute is about a megabyte, where its samples would be ten) and
// are decoded one at a time as samples are asked for.
//
// After the last frame comes the first again, with the decoder state the
// last one left (the bit reservoir the first frame reaches back into, the
// filter bank's overlap), so the seam is as continuous as any other frame
// boundary. A fresh decoder is primed the same way: it decodes as many of
// the last frames as the first frame's reservoir reaches into, and the last
// one whole, so the first pass plays like every later one (Mp3Reservoir.h).
//
// A pass is the samples of the frame table (Mp3FrameTable.h): a frame that
// fails to decode plays as silence of its length, so the music never jumps
// and every pass ends where it should. When the track's Info frame says how
// much silence the encoder added before and after the music, that much is
// trimmed from every pass (with the decoder's own delay), so a track
// encoded the ordinary way loops as tightly as one cut frame-exact; a track
// without it plays all its samples. Every pass decodes every frame, so a
// track the trim leaves much shorter than its frames (a very short sound
// encoded as a track) is decoded once when opened and played from memory:
// playing costs at most 5/4 of a frame's decode per frame's worth of
// samples, however short the pass.
//
// Not thread-safe: made on the loading thread, then used under the mixer's
// lock (MusicLoop.h).
#pragma once

#include "engine/audio/MusicSource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vexel
{
namespace Audio
{

class Mp3LoopDecoder : public MusicSource
{
public:
    // A loop over the frames of the file in bytes, positioned at its start;
    // null with the reason in problem when they hold no frame, none that
    // decodes, or play longer than 10 minutes. Keeps the file's own buffer
    // (a second copy of a track would be as large as the first) unless tags
    // or junk take much of it; then it keeps a copy of the frames alone.
    static std::unique_ptr<Mp3LoopDecoder> Open(std::unique_ptr<uint8_t[]> bytes, size_t size,
                                                std::string& problem);
    ~Mp3LoopDecoder() override;
    Mp3LoopDecoder(const Mp3LoopDecoder&) = delete;
    Mp3LoopDecoder& operator=(const Mp3LoopDecoder&) = delete;

    void Rewind() override;
    size_t Read(int16_t* out, size_t frames, bool* passEnded) override;

    // The track's rate (its first frame's) and channels (1 or 2).
    int GetRate() const;
    int GetChannels() const;
    // Frames of one pass, after any trim.
    uint64_t GetPassFrames() const;
    // The compressed bytes it keeps, with its table and buffers (or the
    // loop kept decoded).
    size_t GetHeldBytes() const;
    // MP3 frames decoded since it was opened, priming included: what its
    // playing has cost.
    uint64_t GetFramesDecoded() const;

private:
    struct Impl;
    explicit Mp3LoopDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace Audio
} // namespace Vexel
