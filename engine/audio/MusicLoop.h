// A music track played through the mixer's music hook, looping without a
// gap: the mixer's own music restarts its decoder at each loop and can lose
// a whole buffer at the seam. The samples come from a source that goes
// straight on from one pass of the track into the next (MusicSource.h);
// this counts the passes, pauses and applies the volume. The back end
// serialises every call with its mixer thread (the mixer's lock), which
// calls Mix.
//
// Like the mixer's music, a started track counts as playing until it has
// played out, paused or not.
#pragma once

#include "engine/audio/MusicSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vexel
{
namespace Audio
{

class MusicLoop
{
public:
    // channels per frame, the source's.
    MusicLoop(std::unique_ptr<MusicSource> source, int channels);

    // Plays from the start: loops -1 forever, else that many times (at
    // least once).
    void Start(int loops);
    void Pause();
    bool IsPlaying() const { return started; }

    // The mixer thread: writes frames frames at volume 0..128 over out,
    // silence once paused or played out.
    void Mix(int16_t* out, size_t frames, int volume);

private:
    std::unique_ptr<MusicSource> source;
    int channels;
    int loopsLeft = 0;
    bool started = false;
    bool paused = false;
};

} // namespace Audio
} // namespace Vexel
