#include "engine/display/GLPathChoice.h"

#include <cctype>
#include <cstring>
#include <string>

namespace Vexel
{
namespace Platform
{

namespace
{
// Lower-case fragments of the GL_RENDERER strings of software rasterisers:
// Mesa's llvmpipe and softpipe (also under zink on lavapipe, which reports
// "zink (llvmpipe ...)"), its old swrast and OpenSWR, and Windows' WARP
// behind Mesa's d3d12 driver (WSL).
const char* const kSoftwareRenderers[] = {
    "llvmpipe", "softpipe", "software rasterizer", "swr (", "basic render driver",
};

std::string Lowered(const char* text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}
} // namespace

GLPathOverride::Enum ParseGLPathOverride(const char* value)
{
    if (value == nullptr)
        return GLPathOverride::Unset;
    if (std::strcmp(value, "es1") == 0)
        return GLPathOverride::Es1;
    if (std::strcmp(value, "desktop") == 0)
        return GLPathOverride::Desktop;
    return GLPathOverride::Unset;
}

bool IsSoftwareRenderer(const char* renderer)
{
    if (renderer == nullptr)
        return false;
    const std::string lowered = Lowered(renderer);
    for (const char* fragment : kSoftwareRenderers)
        if (lowered.find(fragment) != std::string::npos)
            return true;
    return false;
}

GLPath::Enum ChooseGLPath(GLPathOverride::Enum forced, const char* renderer)
{
    if (forced == GLPathOverride::Es1)
        return GLPath::Es1;
    if (forced == GLPathOverride::Desktop)
        return GLPath::Desktop;
    if (renderer == nullptr)
        return GLPath::Es1;
    return IsSoftwareRenderer(renderer) ? GLPath::Desktop : GLPath::Es1;
}

} // namespace Platform
} // namespace Vexel
