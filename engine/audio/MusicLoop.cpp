#include "engine/audio/MusicLoop.h"

#include <algorithm>
#include <cstring>

namespace Vexel
{
namespace Audio
{

MusicLoop::MusicLoop(std::vector<int16_t> newSamples, int newChannels)
    : samples(std::move(newSamples)), channels(newChannels), frameCount(samples.size() / size_t(newChannels))
{
}

void MusicLoop::Start(int loops)
{
    position = 0;
    loopsLeft = loops < 0 ? -1 : std::max(loops, 1);
    started = frameCount > 0;
    paused = false;
}

void MusicLoop::Pause()
{
    paused = true;
}

void MusicLoop::Mix(int16_t* out, size_t frames, int volume)
{
    const size_t width = size_t(channels);
    while (frames > 0)
    {
        if (!started || paused)
        {
            std::memset(out, 0, frames * width * sizeof(int16_t));
            return;
        }
        const size_t run = std::min(frames, frameCount - position);
        const int16_t* from = samples.data() + position * width;
        if (volume >= 128)
            std::memcpy(out, from, run * width * sizeof(int16_t));
        else
            for (size_t i = 0; i < run * width; ++i)
                out[i] = int16_t(from[i] * volume / 128);
        out += run * width;
        frames -= run;
        position += run;
        if (position == frameCount)
        {
            // The seam: straight on into the first frame.
            position = 0;
            if (loopsLeft > 0 && --loopsLeft == 0)
                started = false;
        }
    }
}

} // namespace Audio
} // namespace Vexel
