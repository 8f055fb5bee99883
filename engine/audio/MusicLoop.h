// A music track held as samples in memory and played from there, looping
// without a gap: the mixer's own music restarts its decoder at each loop and
// can lose a whole buffer at the seam. The back end serialises every call
// with its mixer thread (the mixer's lock), which calls Mix.
//
// Like the mixer's music, a started track counts as playing until it has
// played out, paused or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vexel
{
namespace Audio
{

class MusicLoop
{
public:
    // Interleaved samples, channels per frame; a whole number of frames.
    MusicLoop(std::vector<int16_t> samples, int channels);

    // Plays from the start: loops -1 forever, else that many times (at
    // least once).
    void Start(int loops);
    void Pause();
    bool IsPlaying() const { return started; }
    size_t GetFrameCount() const { return frameCount; }

    // The mixer thread: writes frameCount frames at volume 0..128 over out,
    // silence once paused or played out.
    void Mix(int16_t* out, size_t frames, int volume);

private:
    std::vector<int16_t> samples;
    int channels;
    size_t frameCount;
    size_t position = 0;
    int loopsLeft = 0;
    bool started = false;
    bool paused = false;
};

} // namespace Audio
} // namespace Vexel
