// Compiled into the test programs that play through the real mixer, as the
// game does (SDL's dummy or disk driver; MIXER in tests/CMakeLists.txt), so
// the SDL_mixer back end is installed before main; the others keep the null
// back end. Never destroyed: the music thread may still reach
// it during exit. The pointer stays here too, so that a test which installs
// a back end of its own does not leave this one unreachable (a leak to
// LeakSanitizer).
#include "engine/audio/sdl/SdlMixerBackend.h"

namespace
{
Vexel::Audio::SdlMixerBackend* InstallSdlMixer()
{
    Vexel::Audio::SdlMixerBackend* backend = new Vexel::Audio::SdlMixerBackend();
    Vexel::Audio::SetBackend(backend);
    return backend;
}
} // namespace

// Outside the unnamed namespace so the compiler keeps it.
Vexel::Audio::SdlMixerBackend* gTestMixerBackend = InstallSdlMixer();
