// The windowed GL context's choice: COBALT_KEEP_GL first, then the desktop
// context's renderer.
#include "engine/display/GLPathChoice.h"

#include <gtest/gtest.h>

using Vexel::Platform::ChooseGLPath;
using Vexel::Platform::GLPath;
using Vexel::Platform::GLPathOverride;
using Vexel::Platform::IsSoftwareRenderer;
using Vexel::Platform::ParseGLPathOverride;

// Table tests for the three functions that choose the windowed GL path. ParseGLPathOverride maps
// an environment value to an override, IsSoftwareRenderer classifies a renderer string, and
// ChooseGLPath combines the two. Each failing row reports its input, with null printed as
// "(unset)", "(null)" or "(none)".
TEST(GLPathChoiceTest, OverrideIsReadFromTheVariable)
{
    struct Row
    {
        const char* value;
        GLPathOverride::Enum expected;
    };
    // Only exact lowercase "es1" and "desktop" are recognised. Other case, a trailing space, near
    // names, empty and null all give Unset.
    const Row rows[] = {
        {nullptr, GLPathOverride::Unset}, {"", GLPathOverride::Unset},
        {"es1", GLPathOverride::Es1},     {"desktop", GLPathOverride::Desktop},
        {"ES1", GLPathOverride::Unset},   {"es1 ", GLPathOverride::Unset},
        {"gles", GLPathOverride::Unset},  {"desktopgl", GLPathOverride::Unset},
    };
    for (Row const& r : rows)
        EXPECT_EQ(r.expected, ParseGLPathOverride(r.value)) << (r.value ? r.value : "(unset)");
}

TEST(GLPathChoiceTest, SoftwareRenderersAreKnownByName)
{
    struct Row
    {
        const char* renderer;
        bool software;
    };
    // A software renderer's name counts even inside parentheses of another renderer's string.
    // Hardware names, a virtual GPU naming real hardware, empty and null are not software.
    const Row rows[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 Software Rasterizer", true},
        {"SWR (LLVM 8.0.1, 256 bits)", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"virgl (Mesa Intel(R) Xe Graphics)", false},
        {"", false},
        {nullptr, false},
    };
    for (Row const& r : rows)
        EXPECT_EQ(r.software, IsSoftwareRenderer(r.renderer)) << (r.renderer ? r.renderer : "(null)");
}

TEST(GLPathChoiceTest, OverrideWinsElseTheRendererDecides)
{
    // One renderer of each kind, taken from the table above.
    const char* software = "llvmpipe (LLVM 15.0.6, 256 bits)";
    const char* hardware = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
    struct Row
    {
        GLPathOverride::Enum forced;
        const char* renderer; // of the desktop context; null: none was made
        GLPath::Enum expected;
    };
    // All nine pairings. A forced path wins over any renderer. When unset, only a software desktop
    // renderer gives Desktop; a hardware renderer, or no desktop context at all, gives Es1.
    const Row rows[] = {
        {GLPathOverride::Unset, software, GLPath::Desktop},
        {GLPathOverride::Unset, hardware, GLPath::Es1},
        {GLPathOverride::Unset, nullptr, GLPath::Es1},
        {GLPathOverride::Es1, software, GLPath::Es1},
        {GLPathOverride::Es1, hardware, GLPath::Es1},
        {GLPathOverride::Es1, nullptr, GLPath::Es1},
        {GLPathOverride::Desktop, software, GLPath::Desktop},
        {GLPathOverride::Desktop, hardware, GLPath::Desktop},
        {GLPathOverride::Desktop, nullptr, GLPath::Desktop},
    };
    // The override is printed as its integer value, next to the renderer or "(none)".
    for (Row const& r : rows)
        EXPECT_EQ(r.expected, ChooseGLPath(r.forced, r.renderer))
            << int(r.forced) << " " << (r.renderer ? r.renderer : "(none)");
}
