#include "engine/audio/MusicLoop.h"

#include <algorithm>
#include <cstring>

namespace Vexel
{
namespace Audio
{

MusicLoop::MusicLoop(std::unique_ptr<MusicSource> newSource, int newChannels)
    : source(std::move(newSource)), channels(newChannels)
{
}

void MusicLoop::Start(int loops)
{
    source->Rewind();
    loopsLeft = loops < 0 ? -1 : std::max(loops, 1);
    started = true;
    paused = false;
}

void MusicLoop::Pause()
{
    paused = true;
}

void MusicLoop::Mix(int16_t* out, size_t frames, int volume)
{
    const size_t width = size_t(channels);
    int emptyRuns = 0;
    while (frames > 0)
    {
        // A source that gives nothing twice running has nothing to give.
        if (!started || paused || emptyRuns == 2)
        {
            std::memset(out, 0, frames * width * sizeof(int16_t));
            return;
        }
        bool passEnded = false;
        const size_t run = source->Read(out, frames, &passEnded);
        if (volume < 128)
            for (size_t i = 0; i < run * width; ++i)
                out[i] = int16_t(out[i] * volume / 128);
        out += run * width;
        frames -= run;
        emptyRuns = run == 0 ? emptyRuns + 1 : 0;
        // The seam: the source goes straight on into the next pass.
        if (passEnded && loopsLeft > 0 && --loopsLeft == 0)
            started = false;
    }
}

} // namespace Audio
} // namespace Vexel
