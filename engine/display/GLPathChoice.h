// Which windowed GL context to make, decided from COBALT_KEEP_GL and the
// renderer string of the desktop context, without a window of its own so
// that it can be tested headless.
//
// Mesa's software rasterisers (llvmpipe, softpipe, ...) hand each frame of an
// EGL window surface to the X server through the socket (XPutImage), whatever
// the config; their GLX path shares the frame through MIT-SHM. An X server
// with no other client maps fresh memory for every such frame, and on a VM
// that can cost it as much CPU as the game at 640 x 960. So a software
// renderer keeps the desktop context, and a hardware one, whose frames never
// cross the socket, gets OpenGL ES 1.1 through EGL.
#pragma once

namespace Vexel
{
namespace Platform
{

struct GLPath
{
    enum Enum
    {
        Es1 = 0,     // an EGL window surface, OpenGL ES 1.1
        Desktop = 1, // SDL's desktop GL context (SDL_OPENGL)
    };
};

struct GLPathOverride
{
    enum Enum
    {
        Unset = 0,   // unset, empty or unknown: chosen from the renderer
        Es1 = 1,     // COBALT_KEEP_GL=es1
        Desktop = 2, // COBALT_KEEP_GL=desktop
    };
};

// COBALT_KEEP_GL's value (may be null). Unknown values read as Unset.
GLPathOverride::Enum ParseGLPathOverride(const char* value);

// Whether a GL_RENDERER string names a software rasteriser.
bool IsSoftwareRenderer(const char* renderer);

// The path to take. renderer: GL_RENDERER of the desktop context, null when
// none could be made (then ES 1.1 is all that is left).
GLPath::Enum ChooseGLPath(GLPathOverride::Enum forced, const char* renderer);

} // namespace Platform
} // namespace Vexel
