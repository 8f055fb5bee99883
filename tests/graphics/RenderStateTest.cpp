// The blend and client-array cache, the raw strip draws and the vertex
// formats, checked against the recorded GL calls.
#include "engine/graphics/GL.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/StripDraw.h"
#include "engine/graphics/VertexFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vexel::Graphics;

namespace
{
// Resets the static render-state cache on both sides of every test. Each test therefore starts
// from blend on, Alpha mode and no client arrays, and leaves no changed cache to later tests.
class RenderStateTest : public ::testing::Test
{
protected:
    void SetUp() override { RenderState::ResetCache(); }
    void TearDown() override { RenderState::ResetCache(); }

    // The recorded calls, one ToString each.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> out;
        for (GL::Call const& call : recorder.GetCalls())
            out.push_back(call.ToString());
        return out;
    }

    // Collects the GL calls made while the test runs, and the tests compare its list against the
    // exact calls expected, in order.
    GL::Recorder recorder;
};

using Strings = std::vector<std::string>;

// Builds the expected text of a blend-factor call in the recorder's format, with enums as
// decimals; GL_SRC_ALPHA and GL_ONE give "glBlendFunc(770, 1)".
std::string BlendFunc(GLenum s, GLenum d)
{
    return "glBlendFunc(" + std::to_string(s) + ", " + std::to_string(d) + ")";
}
const std::string kEnableBlend = "glEnable(" + std::to_string(GL_BLEND) + ")";
const std::string kDisableBlend = "glDisable(" + std::to_string(GL_BLEND) + ")";
} // namespace

// The cache starts in a known state without touching GL, so the reset in SetUp must leave the
// recorder empty.
TEST_F(RenderStateTest, StartsWithBlendOnInAlphaModeAndNoArrays)
{
    EXPECT_TRUE(RenderState::GetBlendEnabled());
    EXPECT_EQ(RenderState::GetBlendMode(), BlendMode::Alpha);
    EXPECT_EQ(RenderState::GetClientArrays(), ClientArrayState(false, false, false));
    EXPECT_TRUE(recorder.GetCalls().empty());
}

TEST_F(RenderStateTest, OpaqueModeSwitchesBlendingOffAndTheFlagAloneCallsNothing)
{
    RenderState::SetBlendMode(BlendMode::Opaque);
    // With blending on, opaque mode first switches GL_BLEND off and then sets the ONE, ZERO
    // factors.
    EXPECT_EQ(Calls(), (Strings{kDisableBlend, BlendFunc(GL_ONE, GL_ZERO)}));
    recorder.Clear();
    RenderState::SetBlendEnabled(false);
    // GL_BLEND is already off in opaque mode, so clearing the flag only updates the cache.
    EXPECT_TRUE(Calls().empty());
    RenderState::SetBlendMode(BlendMode::Alpha);
    // The flag is off: nothing is enabled, only the factors change.
    EXPECT_EQ(Calls(), (Strings{BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)}));
}

TEST_F(RenderStateTest, EnablingWhileOpaqueCallsNothing)
{
    RenderState::SetBlendEnabled(false);
    RenderState::SetBlendMode(BlendMode::Opaque);
    recorder.Clear();
    RenderState::SetBlendEnabled(true);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(RenderState::GetBlendEnabled());
    // Leaving opaque mode with the flag on turns blending back on first.
    RenderState::SetBlendMode(BlendMode::Additive);
    EXPECT_EQ(Calls(), (Strings{kEnableBlend, BlendFunc(GL_SRC_ALPHA, GL_ONE)}));
}

// The cache suppresses only repeats of the current value. Each of these four calls differs from
// the state before it, so each reaches GL in order, with Additive's factors before Alpha's.
TEST_F(RenderStateTest, FrameStepReassertionIssuesTheWholeState)
{
    RenderState::SetBlendEnabled(false);
    RenderState::SetBlendEnabled(true);
    RenderState::SetBlendMode(BlendMode::Additive);
    RenderState::SetBlendMode(BlendMode::Alpha);
    EXPECT_EQ(Calls(), (Strings{kDisableBlend, kEnableBlend, BlendFunc(GL_SRC_ALPHA, GL_ONE),
                                BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)}));
}

// Each mode's factors are checked through the last call only, because switching to or from Opaque
// also emits a glEnable or glDisable before the glBlendFunc.
TEST_F(RenderStateTest, BlendTableFactors)
{
    struct Row
    {
        int mode;
        GLenum source, destination;
    };
    const Row rows[] = {{BlendMode::Additive, GL_SRC_ALPHA, GL_ONE},
                        {BlendMode::Multiplicative, GL_DST_COLOR, GL_ZERO},
                        {BlendMode::Alpha, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                        {BlendMode::Opaque, GL_ONE, GL_ZERO}};
    for (Row const& row : rows)
    {
        recorder.Clear();
        RenderState::SetBlendMode(row.mode);
        EXPECT_EQ(Calls().back(), BlendFunc(row.source, row.destination)) << "mode " << row.mode;
        EXPECT_EQ(RenderState::GetBlendMode(), row.mode);
    }
}

// Re-asserting the defaults emits nothing. Every mode tried here outside the table is ignored and
// leaves the cached mode at Alpha.
TEST_F(RenderStateTest, UnchangedValuesAndModesOutsideTheTableCallNothing)
{
    RenderState::SetBlendEnabled(true);
    RenderState::SetBlendMode(BlendMode::Alpha);
    RenderState::SetClientArrays(false, false, false);
    RenderState::SetVertexArrayEnabled(false);
    // INT_MIN is spelled as -2147483647 - 1 because the literal 2147483648 does not fit in int.
    for (int mode : {-1, int(BlendMode::Count), 100, -2147483647 - 1})
        RenderState::SetBlendMode(mode);
    EXPECT_TRUE(Calls().empty()) << recorder.Describe();
    EXPECT_EQ(RenderState::GetBlendMode(), BlendMode::Alpha);
}

// From all off, the triple enables vertex, colour and texture in that order. (false, true, false)
// then disables vertex and texture but leaves colour alone. The texture setter enables texture
// again, and the colour setter emits nothing because colour is already on.
TEST_F(RenderStateTest, ClientArraysChangeInVertexColourTexCoordOrder)
{
    RenderState::SetClientArrays(true, true, true);
    RenderState::SetClientArrays(ClientArrayState(false, true, false));
    RenderState::SetTexCoordArrayEnabled(true);
    RenderState::SetColorArrayEnabled(true);
    const std::string v = std::to_string(GL_VERTEX_ARRAY);
    const std::string c = std::to_string(GL_COLOR_ARRAY);
    const std::string t = std::to_string(GL_TEXTURE_COORD_ARRAY);
    EXPECT_EQ(Calls(), (Strings{"glEnableClientState(" + v + ")", "glEnableClientState(" + c + ")",
                                "glEnableClientState(" + t + ")", "glDisableClientState(" + v + ")",
                                "glDisableClientState(" + t + ")", "glEnableClientState(" + t + ")"}));
    EXPECT_FALSE(RenderState::GetVertexArrayEnabled());
    EXPECT_EQ(RenderState::GetClientArrays(), ClientArrayState(false, true, true));
}

// P2T2C vertices are 20 bytes: two position floats at 0, two texture floats at 8 and four colour
// bytes at 16, so the pointers are the base address plus 0, 8 and 16. The first index 1 becomes
// the address of indices + 1, two bytes on since each index is a uint16_t, and the count 4 passes
// through. The arrays were off before the draw, so all three are switched off again.
TEST_F(RenderStateTest, IndexedStripSetsAllPointersDrawsAndRestoresTheArrays)
{
    const Geometry::VertexP2T2C vertices[3];
    const uint16_t indices[6] = {0, 0, 0, 1, 2, 2};
    DrawIndexedStrip(vertices, indices, 1, 4, VertexFormat::P2T2C);
    // Pointers appear in the recorder as integer arguments, so the expected addresses are
    // converted the same way.
    const int64_t base = int64_t(reinterpret_cast<uintptr_t>(vertices));
    const int64_t first = int64_t(reinterpret_cast<uintptr_t>(indices + 1));
    const std::string v = std::to_string(GL_VERTEX_ARRAY);
    const std::string c = std::to_string(GL_COLOR_ARRAY);
    const std::string t = std::to_string(GL_TEXTURE_COORD_ARRAY);
    const std::string f = std::to_string(GL_FLOAT);
    EXPECT_EQ(Calls(), (Strings{"glEnableClientState(" + v + ")", "glEnableClientState(" + c + ")",
                                "glEnableClientState(" + t + ")",
                                "glVertexPointer(2, " + f + ", 20, " + std::to_string(base) + ")",
                                "glTexCoordPointer(2, " + f + ", 20, " + std::to_string(base + 8) + ")",
                                "glColorPointer(4, " + std::to_string(GL_UNSIGNED_BYTE) + ", 20, " +
                                    std::to_string(base + 16) + ")",
                                "glDrawElements(" + std::to_string(GL_TRIANGLE_STRIP) + ", 4, " +
                                    std::to_string(GL_UNSIGNED_SHORT) + ", " + std::to_string(first) + ")",
                                "glDisableClientState(" + v + ")", "glDisableClientState(" + c + ")",
                                "glDisableClientState(" + t + ")"}));
    EXPECT_EQ(RenderState::GetClientArrays(), ClientArrayState(false, false, false));
}

// Starting from vertex and colour on, the P2T2 format needs colour off and texture on, and vertex,
// already on, emits nothing. A glColorPointer is still recorded, and glDrawArrays takes the first
// vertex 1 and count 3 unchanged. Afterwards colour goes back on and texture off, restoring the
// earlier state.
TEST_F(RenderStateTest, ArrayStripWithoutColourKeepsTheColourArrayAsItWas)
{
    RenderState::SetClientArrays(true, true, false);
    recorder.Clear();
    const Geometry::VertexP2T2 vertices[4];
    DrawArrayStrip(vertices, 1, 3, VertexFormat::P2T2);
    const std::string c = std::to_string(GL_COLOR_ARRAY);
    const std::string t = std::to_string(GL_TEXTURE_COORD_ARRAY);
    // Asserted so the indexed reads below never run past a shorter list; Describe prints the calls
    // on failure.
    ASSERT_EQ(recorder.GetCalls().size(), 8u) << recorder.Describe();
    EXPECT_EQ(Calls()[0], "glDisableClientState(" + c + ")");
    EXPECT_EQ(Calls()[1], "glEnableClientState(" + t + ")");
    EXPECT_EQ(recorder.GetCalls()[2].name, "glVertexPointer");
    EXPECT_EQ(recorder.GetCalls()[3].name, "glTexCoordPointer");
    EXPECT_EQ(recorder.GetCalls()[4].name, "glColorPointer");
    EXPECT_EQ(Calls()[5], "glDrawArrays(" + std::to_string(GL_TRIANGLE_STRIP) + ", 1, 3)");
    EXPECT_EQ(Calls()[6], "glEnableClientState(" + c + ")");
    EXPECT_EQ(Calls()[7], "glDisableClientState(" + t + ")");
    EXPECT_EQ(RenderState::GetClientArrays(), ClientArrayState(true, true, false));
}

// A colour offset of -1 marks a format without colour, and a texture-coordinate count of 0 marks
// one without texture coordinates. Each stride is the sum of its parts; P2C is two 4-byte floats
// plus four colour bytes, 8 + 4 = 12.
TEST(VertexFormat, TableOfTheFourLayouts)
{
    struct Row
    {
        VertexFormat format;
        int stride, positionOffset, positionCount, texCoordOffset, texCoordCount, colorOffset;
    };
    const Row rows[] = {{VertexFormat::P2T2C, 20, 0, 2, 8, 2, 16},
                        {VertexFormat::P2T2, 16, 0, 2, 8, 2, -1},
                        {VertexFormat::P2C, 12, 0, 2, 0, 0, 8},
                        {VertexFormat::P2, 8, 0, 2, 0, 0, -1}};
    for (Row const& row : rows)
    {
        EXPECT_EQ(row.format.stride, row.stride);
        EXPECT_EQ(row.format.positionOffset, row.positionOffset);
        EXPECT_EQ(row.format.positionCount, row.positionCount);
        EXPECT_EQ(row.format.texCoordOffset, row.texCoordOffset);
        EXPECT_EQ(row.format.texCoordCount, row.texCoordCount);
        EXPECT_EQ(row.format.colorOffset, row.colorOffset);
    }
    // The vertex types agree with their formats.
    Geometry::VertexP2T2C v;
    // The vertex struct's field offsets must match the format's offsets, because the strip draws
    // derive every pointer from the vertex base address plus those offsets.
    EXPECT_EQ(reinterpret_cast<char*>(&v.u) - reinterpret_cast<char*>(&v), 8);
    EXPECT_EQ(reinterpret_cast<char*>(&v.color) - reinterpret_cast<char*>(&v), 16);
    // A default-constructed vertex is opaque white with zero position and texture coordinates.
    EXPECT_EQ(v.color, Color(255, 255, 255, 255));
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(Geometry::VertexP2T2().v, 0.0f);
}
