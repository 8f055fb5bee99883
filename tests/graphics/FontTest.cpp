// Typefaces and fonts over files the tests write: load states, shared faces,
// scaled metrics, and the values of Measure and Layout.
#include "engine/graphics/Texture.h"
#include "engine/graphics/type/IFont.h"
#include "engine/graphics/type/ITypeface.h"
#include "engine/graphics/type/LinotypeBatch.h"
#include "engine/graphics/type/LinotypeBatchImpl.h"
#include "engine/graphics/type/Typeface.h"
#include "tests/graphics/TypeFileBuilder.h"
#include "tests/support/Latch.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <thread>

using namespace Vexel::Graphics;
using Vexel::Rectangle;
using namespace Vexel::Graphics::Type;
using namespace TypeFileTesting;

namespace
{

// The standard face at size 40: scale 2, spacing 4, vertical offset 32,
// line spacing 48; advances A 20, B 24, C 16, D 18, E 22, spaces 10; the
// pair A, B kerned to -2.
std::unique_ptr<IFont> StandardFont(float size = 40.0f)
{
    // The path is static, so the standard file is written once per process and every call opens
    // the same path; fonts from it therefore share one face, unlike fonts over files written
    // elsewhere.
    static const std::string path = WriteTempFile("standard", Build(StandardFace()));
    std::unique_ptr<IFont> font(CreateFont(path, size));
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; a failed load is recorded and the font is still returned.
    EXPECT_EQ(TypeState::Ready, font->Load());
    return font;
}

std::unique_ptr<IFont> LoadedFont(FilePlan const& plan, float size = 40.0f)
{
    // Each call writes a new file, and the result of Load is not checked, so the caller gets the
    // font in whatever state loading left it.
    std::unique_ptr<IFont> font(CreateFont(WriteTempFile("face", Build(plan)), size));
    font->Load();
    return font;
}

void ExpectVector(Vector2 const& expected, Vector2 const& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
}

Geometry::VertexP2T2C const* Quad(LinotypeBatch const& batch, int index)
{
    LinotypeBatch::Impl const& impl = *batch.GetImpl();
    // Each quad owns six indices, and this reads the fifth as the quad's first vertex; the four
    // vertices are taken as contiguous from there. For example, quad 1 reads the index at
    // firstIndex + 10.
    const int firstVertex = impl.buffer->GetIndices()[impl.firstIndex + index * 6 + 4];
    return impl.buffer->GetVertices() + firstVertex;
}

} // namespace

TEST(FontTest, LoadStatesOfDamagedAndMissingFiles)
{
    std::vector<uint8_t> good = Build(StandardFace());
    FilePlan sizeOff = StandardFace();
    sizeOff.sizeFieldDelta = 1;
    FilePlan badMagic = StandardFace();
    badMagic.magic = 0x31464654;
    FilePlan badTexture = StandardFace();
    // Twelve bytes of text in place of the texture data, so the image decoder must refuse them.
    badTexture.texture = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    FilePlan tinyTexture = StandardFace();
    tinyTexture.texture = {0x89, 'P', 'N'};
    FilePlan brokenPng = StandardFace();
    // Keeps the first half of a valid PNG, so its header reads but its data ends early.
    brokenPng.texture.resize(brokenPng.texture.size() / 2);

    struct Case
    {
        const char* name;
        std::string path;
        int expected;
    };
    // The missing case writes a good file and appends a suffix to its path, so the path names a
    // file that does not exist.
    const Case cases[] = {
        {"ready", WriteTempFile("good", good), TypeState::Ready},
        {"missing", WriteTempFile("gone", good) + ".missing", TypeState::CannotOpen},
        {"empty", WriteTempFile("empty", {}), TypeState::BadFile},
        {"15 bytes", WriteTempFile("short", std::vector<uint8_t>(good.begin(), good.begin() + 15)),
         TypeState::BadFile},
        {"size field one off", WriteTempFile("size", Build(sizeOff)), TypeState::SizeMismatch},
        {"bad magic", WriteTempFile("magic", Build(badMagic)), TypeState::BadFile},
        {"texture not an image", WriteTempFile("texture", Build(badTexture)), TypeState::BadFile},
        {"texture of 3 bytes", WriteTempFile("tiny", Build(tinyTexture)), TypeState::BadFile},
        {"truncated PNG", WriteTempFile("png", Build(brokenPng)), TypeState::BadFile},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<IFont> font(CreateFont(c.path, 40.0f));
        EXPECT_EQ(c.expected, font->Load()) << c.name;
        EXPECT_EQ(c.expected, font->GetState()) << c.name;
        // A second Load must return the same state, so a settled state, good or failed, is never
        // retried or changed.
        EXPECT_EQ(c.expected, font->Load()) << c.name << " (final)";
        // Even a failed font keeps a typeface object, so the calls below run on an empty face
        // instead of a null pointer.
        ASSERT_NE(nullptr, font->GetTypeface()) << c.name;
        if (c.expected == TypeState::Ready)
        {
            EXPECT_NE(nullptr, font->GetTypeface()->GetTexture()) << c.name;
            continue;
        }
        // A failed face: no texture, no glyphs, nothing laid out.
        EXPECT_EQ(nullptr, font->GetTypeface()->GetTexture()) << c.name;
        EXPECT_EQ("", font->GetTypeface()->GetName()) << c.name;
        LinotypeBatch batch(8);
        // A failed face lays out and measures as zero width at the font's own height, 40, and puts
        // no quads in the batch.
        ExpectVector(Vector2(0.0f, 40.0f), font->Layout(batch, std::string("AB"), Vector2(5.0f, 5.0f)),
                     c.name);
        EXPECT_EQ(0, batch.GetCharacterCount()) << c.name;
        ExpectVector(Vector2(0.0f, 40.0f), font->Measure(std::string("AB")), c.name);
        // Drawing a batch with no characters and no texture must not fail.
        batch.Draw(); // no texture to upload or bind
    }
}

// A font name that is a folder or a named pipe is refused at once, never
// waited on, and said in one line that names what it is.
TEST(FontTest, AFontThatIsNoFileIsSaidInOneLine)
{
    const std::string folder = ScratchDirectoryPath() + "/folder.type";
    const std::string pipe = ScratchDirectoryPath() + "/pipe.type";
    // EEXIST is accepted so that a rerun over the same scratch folder still passes.
    ASSERT_TRUE(mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST);
    ASSERT_TRUE(mkfifo(pipe.c_str(), 0644) == 0 || errno == EEXIST);
    const struct
    {
        std::string path;
        std::string said;
    } cases[] = {{folder, "\"" + folder + "\" is a folder"},
                 {pipe, "\"" + pipe + "\" is a named pipe (FIFO)"}};
    for (auto const& c : cases)
    {
        TestSupport::LogCapture log;
        std::unique_ptr<IFont> font(CreateFont(c.path, 40.0f));
        EXPECT_EQ(TypeState::CannotOpen, font->Load()) << c.path;
        // Exactly one log line per refused path; a second line or none fails the test.
        ASSERT_EQ(1u, log.Lines().size()) << c.path;
        EXPECT_EQ(c.said, log.Lines()[0].message);
    }
}

TEST(FontTest, FaceOfOwnSizeAndScaledMetrics)
{
    // A negative size makes the font take the face's own size, 20, at scale 1. "AE" measures as A
    // 10, spacing 2 and E 11, so 23 wide by 20 high.
    std::unique_ptr<IFont> own = StandardFont(-1.0f);
    EXPECT_EQ(20.0f, own->GetSize());
    EXPECT_EQ(16.0f, own->GetVerticalOffset());
    EXPECT_EQ(2.0f, own->GetCharacterSpacing());
    EXPECT_EQ(24.0f, own->GetLineSpacing());
    ExpectVector(Vector2(10.0f + 2.0f + 11.0f, 20.0f), own->Measure(std::string("AE")), "scale 1");

    // At size 40 every metric doubles. Line height equals line spacing and base equals the
    // vertical offset, while the Base getters keep the unscaled face values.
    std::unique_ptr<IFont> big = StandardFont(40.0f);
    EXPECT_EQ(40.0f, big->GetSize());
    EXPECT_EQ(32.0f, big->GetVerticalOffset());
    EXPECT_EQ(4.0f, big->GetCharacterSpacing());
    EXPECT_EQ(48.0f, big->GetLineSpacing());
    EXPECT_EQ(48.0f, big->GetLineHeight());
    EXPECT_EQ(32.0f, big->GetBase());
    EXPECT_EQ(20.0f, big->GetBaseSize());
    EXPECT_EQ(16.0f, big->GetBaseVerticalOffset());
    EXPECT_EQ(2.0f, big->GetBaseCharacterSpacing());
    EXPECT_EQ(24.0f, big->GetBaseLineSpacing());
    EXPECT_EQ("Test Face", big->GetTypeface()->GetName());
}

TEST(FontTest, MetricsStayZeroUntilLoad)
{
    // Before Load, only the size is known, because it comes from the constructor argument; the
    // scaled metrics read zero until the face tables load.
    std::unique_ptr<IFont> font(CreateFont(WriteTempFile("unloaded", Build(StandardFace())), 40.0f));
    EXPECT_EQ(40.0f, font->GetSize());
    EXPECT_EQ(0.0f, font->GetVerticalOffset());
    EXPECT_EQ(0.0f, font->GetCharacterSpacing());
    EXPECT_EQ(0.0f, font->GetLineSpacing());
    EXPECT_EQ(TypeState::Ready, font->Load());
    EXPECT_EQ(32.0f, font->GetVerticalOffset());
}

TEST(FontTest, FontsOfOneFileShareOneFace)
{
    const std::string path = WriteTempFile("shared", Build(StandardFace()));
    std::unique_ptr<IFont> small(CreateFont(path, 10.0f));
    std::unique_ptr<IFont> large(CreateFont(path, 30.0f));
    std::unique_ptr<IFont> other = StandardFont();
    // The face is keyed by path, not size, so both fonts hold the same pointer. The font from the
    // static standard path gets a different face.
    ASSERT_EQ(small->GetTypeface(), large->GetTypeface());
    EXPECT_TRUE(*small->GetTypeface() == *large->GetTypeface());
    EXPECT_TRUE(*small->GetTypeface() != *other->GetTypeface());
    // Exactly one of a < b and b < a holds for two distinct faces, so the ordering is strict.
    EXPECT_NE(*small->GetTypeface() < *other->GetTypeface(), *other->GetTypeface() < *small->GetTypeface());
    EXPECT_EQ(TypeState::Ready, small->Load());
    // The second font finds the face loaded: same texture, same tables.
    EXPECT_EQ(TypeState::Ready, large->Load());
    EXPECT_EQ(small->GetTypeface()->GetTexture(), large->GetTypeface()->GetTexture());
    // Size 30 over size 10 is a scale ratio of 3, so the whole width triples, spacing and kerning
    // included.
    EXPECT_FLOAT_EQ(3.0f * small->Measure(std::string("ABCDE")).x, large->Measure(std::string("ABCDE")).x);
}

TEST(FontTest, ThreadsAskingForOneNameGetOneFace)
{
    const std::string path = WriteTempFile("race", Build(StandardFace()));
    const int kThreads = 8;
    // All threads wait on the latch and call CreateFont on the same path at once, to race the
    // lookup that shares faces.
    TestSupport::Latch gate; // starts the threads together
    std::vector<std::unique_ptr<IFont>> fonts(kThreads);
    std::vector<int> states(kThreads, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&, i]
            {
                gate.Wait();
                fonts[size_t(i)].reset(CreateFont(path, 12.0f + float(i)));
                // Only whether a typeface came back is recorded here; sharing is checked after the
                // joins.
                states[size_t(i)] = fonts[size_t(i)]->GetTypeface() ? 0 : -1;
            });
    gate.CountDown();
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
    {
        EXPECT_EQ(0, states[size_t(i)]);
        // Every font, at sizes 12 to 19, must hold font 0's face.
        EXPECT_EQ(fonts[0]->GetTypeface(), fonts[size_t(i)]->GetTypeface());
    }
    // Loads from several threads while the pool may be loading too.
    threads.clear();
    TestSupport::Latch second;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&, i]
            {
                second.Wait();
                // The cast reaches Typeface's own Load, so that eight threads load one shared face
                // concurrently. Each font's state then reflects the face, and all must end Ready.
                dynamic_cast<Typeface*>(fonts[size_t(i)]->GetTypeface())->Load();
                states[size_t(i)] = fonts[size_t(i)]->GetState();
            });
    second.CountDown();
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(TypeState::Ready, states[size_t(i)]);
}

TEST(FontTest, MeasureValues)
{
    FilePlan kernedToNothing = StandardFace();
    // A kerning key holds the first code in the high 16 bits and the second in the low 16, so this
    // kerns A then Z by 5.
    kernedToNothing.kerning.push_back({(65u << 16) + 90u, 5}); // Z has no glyph
    std::unique_ptr<IFont> font = StandardFont();
    std::unique_ptr<IFont> orphan = LoadedFont(kernedToNothing);

    struct Case
    {
        const char* name;
        IFont* font;
        std::string text;
        Vector2 expected;
    };
    // Width is the sum of each glyph's advance plus spacing, minus one trailing spacing; a kerned
    // pair uses its kerning instead of the spacing. AB gives 20 - 2 + 24 = 42 and BA gives 24 + 4
    // + 20 = 48. Height is 40 plus 48 for each newline, so two newlines give 136. Spaces count: "
    // " gives 14 + 14 - 4 = 24. A skipped glyph, '?' or the missing Z, breaks the pair: AZB is 20
    // + 4 + 24 = 48, with no kerning from either table entry.
    const Case cases[] = {
        {"kerned pair", font.get(), "AB", Vector2(20.0f - 2.0f + 24.0f, 40.0f)},
        {"pair without kerning", font.get(), "BA", Vector2(24.0f + 4.0f + 20.0f, 40.0f)},
        {"newline", font.get(), "A\nBB", Vector2(24.0f + 4.0f + 24.0f, 88.0f)},
        {"newline, first line wider", font.get(), "BBB\nA", Vector2(24.0f * 3 + 8.0f, 88.0f)},
        {"empty", font.get(), "", Vector2(0.0f, 40.0f)},
        {"spaces only", font.get(), "  ", Vector2(-4.0f + 14.0f + 14.0f, 40.0f)},
        {"non-breaking space", font.get(),
         "\xA0"
         "A",
         Vector2(-4.0f + 14.0f + 24.0f, 40.0f)},
        {"unmapped character skipped but breaks the pair", font.get(), "A?B", Vector2(48.0f, 40.0f)},
        {"two newlines", font.get(), "\n\n", Vector2(0.0f, 136.0f)},
        {"kerning to a missing glyph", orphan.get(), "AZ", Vector2(20.0f, 40.0f)},
        {"kerning to a missing glyph, then B", orphan.get(), "AZB", Vector2(48.0f, 40.0f)},
    };
    for (Case const& c : cases)
    {
        ExpectVector(c.expected, c.font->Measure(c.text), c.name);
        // Measure and MeasureText must agree on every case.
        ExpectVector(c.expected, c.font->MeasureText(c.text), c.name);
    }
}

TEST(FontTest, MeasureRangesAndWideText)
{
    std::unique_ptr<IFont> font = StandardFont();
    // Start and count pick a substring: 1 and 2 of "EABCD" is "AB", which is 42. A count past the
    // end clamps to "B", which is 24. A start past the end measures as empty.
    ExpectVector(Vector2(42.0f, 40.0f), font->Measure(std::string("EABCD"), 1, 2), "range");
    ExpectVector(Vector2(24.0f, 40.0f), font->Measure(std::string("AB"), 1, 100), "count past the end");
    ExpectVector(Vector2(0.0f, 40.0f), font->Measure(std::string("AB"), 5, 1), "start past the end");
    ExpectVector(Vector2(42.0f, 40.0f), font->Measure(std::wstring(L"AB")), "wide");
    // Codes above 255 fold to their low 8 bits: U+0141 is read as A.
    ExpectVector(Vector2(42.0f, 40.0f), font->Measure(std::wstring(L"\u0141\u0142")), "folded");
    ExpectVector(Vector2(42.0f, 40.0f), font->Measure(std::wstring(L"EABCD"), 1, 2), "wide range");
}

TEST(FontTest, LayoutPlacesScaledQuadsAtThePen)
{
    std::unique_ptr<IFont> font = StandardFont();
    LinotypeBatch batch(16);
    const Color color(10, 20, 30, 40);
    // Layout returns the same size as Measure. The pen's y is the baseline, so the bounds' top is
    // 200 - 32 = 168.
    ExpectVector(Vector2(42.0f, 40.0f),
                 font->Layout(batch, std::string("AB"), Vector2(100.0f, 200.0f), color), "size");
    ASSERT_EQ(2, batch.GetCharacterCount());
    EXPECT_EQ(font->GetTypeface(), batch.GetTypeface());
    EXPECT_EQ(font->GetTypeface()->GetTexture(), batch.GetTexture());
    const Rectangle bounds = batch.GetBounds();
    EXPECT_EQ(Rectangle(100.0f, 168.0f, 42.0f, 40.0f), bounds);

    // A at the pen (100, 168 = line top): x 1, y 2, w 8, h 12, scaled by 2.
    Geometry::VertexP2T2C const* a = Quad(batch, 0);
    // Each x is 100 + 1 * 2 = 102 to 102 + 8 * 2 = 118, and each y is 168 + 2 * 2 = 172 to 172 +
    // 12 * 2 = 196. The corners run clockwise from the top left.
    const float expectedA[4][4] = {
        {102, 172, 0.0f, 0.0f}, {118, 172, 0.25f, 0.0f}, {118, 196, 0.25f, 0.75f}, {102, 196, 0.0f, 0.75f}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(expectedA[k][0], a[k].x) << k;
        EXPECT_FLOAT_EQ(expectedA[k][1], a[k].y) << k;
        EXPECT_FLOAT_EQ(expectedA[k][2], a[k].u) << k;
        EXPECT_FLOAT_EQ(expectedA[k][3], a[k].v) << k;
        EXPECT_EQ(color, a[k].color) << k;
    }
    // B after A's advance (20) and the kerning (-2) instead of the spacing.
    Geometry::VertexP2T2C const* b = Quad(batch, 1);
    // 118 is the pen 100 plus A's advance 20 plus the kerning -2.
    EXPECT_FLOAT_EQ(118.0f, b[0].x);
    EXPECT_FLOAT_EQ(172.0f, b[0].y);
    EXPECT_FLOAT_EQ(0.25f, b[0].u);
}

TEST(FontTest, LayoutOfNewlinesSpacesAndEmptyText)
{
    std::unique_ptr<IFont> font = StandardFont();
    LinotypeBatch batch(16);
    // The width is the wider line, B at 24, and the height is 40 + 48. The second line restarts at
    // x 100, its top is 168 + 48 = 216, and the glyph sits 4 below that.
    ExpectVector(Vector2(24.0f, 88.0f), font->Layout(batch, std::string("A\nB"), Vector2(100.0f, 200.0f)),
                 "two lines");
    ASSERT_EQ(2, batch.GetCharacterCount());
    EXPECT_FLOAT_EQ(100.0f, Quad(batch, 1)[0].x);
    EXPECT_FLOAT_EQ(216.0f + 4.0f, Quad(batch, 1)[0].y);
    // With no colour passed, the vertices are opaque white.
    EXPECT_EQ(0xFFFFFFFFu, Quad(batch, 1)[0].color.Packed());

    LinotypeBatch empty(16);
    // Layout of spaces alone reports zero width, though Measure of the same text gives 10 + 4 + 10
    // = 24.
    ExpectVector(Vector2(0.0f, 40.0f), font->Layout(empty, std::string("  "), Vector2(7.0f, 7.0f)), "spaces");
    ExpectVector(Vector2(24.0f, 40.0f), font->Measure(std::string("  ")), "spaces measured");
    ExpectVector(Vector2(0.0f, 40.0f), font->Layout(empty, std::string(""), Vector2(7.0f, 7.0f)), "empty");
    EXPECT_EQ(0, empty.GetCharacterCount());
    EXPECT_EQ(Rectangle(), empty.GetBounds());
}

TEST(FontTest, LayoutOfAWideRange)
{
    std::unique_ptr<IFont> font = StandardFont();
    LinotypeBatch batch(16);
    ExpectVector(Vector2(42.0f, 40.0f),
                 font->Layout(batch, std::wstring(L"EABCD"), 1, 2, Vector2(0.0f, 0.0f), Color(1, 2, 3, 4)),
                 "range");
    ASSERT_EQ(2, batch.GetCharacterCount());
    EXPECT_FLOAT_EQ(2.0f, Quad(batch, 0)[0].x); // A, not E
    EXPECT_EQ(Color(1, 2, 3, 4), Quad(batch, 1)[2].color);
}

TEST(FontTest, BoundsGrowUntilClear)
{
    std::unique_ptr<IFont> font = StandardFont();
    LinotypeBatch batch(16);
    font->Layout(batch, std::string("A"), Vector2(0.0f, 0.0f));
    // A at (0, 0) spans the line from -32 to 8, 20 wide. B at (100, 100) spans 68 to 108, so the
    // union is 124 wide and 140 high. Clear resets the union, so the next A starts fresh at (50,
    // 18).
    EXPECT_EQ(Rectangle(0.0f, -32.0f, 20.0f, 40.0f), batch.GetBounds());
    font->Layout(batch, std::string("B"), Vector2(100.0f, 100.0f));
    EXPECT_EQ(Rectangle(0.0f, -32.0f, 124.0f, 140.0f), batch.GetBounds());
    batch.Clear();
    EXPECT_EQ(0, batch.GetCharacterCount());
    EXPECT_EQ(Rectangle(), batch.GetBounds());
    font->Layout(batch, std::string("A"), Vector2(50.0f, 50.0f));
    EXPECT_EQ(Rectangle(50.0f, 18.0f, 20.0f, 40.0f), batch.GetBounds());
}

TEST(FontTest, GlyphBoundsCoverTheQuadsOnly)
{
    std::unique_ptr<IFont> font = StandardFont();
    LinotypeBatch batch(16);
    EXPECT_EQ(Rectangle(), batch.GetGlyphBounds());
    // "A " : the space adds width to the layout but no quad.
    font->Layout(batch, std::string("A "), Vector2(0.0f, 0.0f));
    ASSERT_EQ(1, batch.GetCharacterCount());
    Geometry::VertexP2T2C const* a = Quad(batch, 0);
    // Glyph bounds run from a quad's first vertex to its third, the top left to the bottom right,
    // without the advance or the line height that plain bounds include.
    EXPECT_EQ(Rectangle(a[0].x, a[0].y, a[2].x - a[0].x, a[2].y - a[0].y), batch.GetGlyphBounds());
    EXPECT_LT(batch.GetGlyphBounds().width, batch.GetBounds().width);
    // A second piece widens them; clearing empties them.
    font->Layout(batch, std::string("C"), Vector2(100.0f, 10.0f));
    Geometry::VertexP2T2C const* c = Quad(batch, 1);
    EXPECT_EQ(Rectangle(a[0].x, a[0].y, c[2].x - a[0].x, c[2].y - a[0].y), batch.GetGlyphBounds());
    batch.Clear();
    EXPECT_EQ(Rectangle(), batch.GetGlyphBounds());
}

TEST(FontTest, FullBatchDropsQuadsButMeasuresEverything)
{
    std::unique_ptr<IFont> font = StandardFont();
    LinotypeBatch three(3);
    // The batch keeps only the first three quads, yet the returned size and the bounds still cover
    // all five letters.
    const Vector2 size = font->Layout(three, std::string("ABCDE"), Vector2(0.0f, 0.0f));
    EXPECT_EQ(3, three.GetCharacterCount());
    ExpectVector(font->Measure(std::string("ABCDE")), size, "full width");
    EXPECT_FLOAT_EQ(size.x, three.GetBounds().width);

    LinotypeBatch batch(32);
    std::string visible(33, 'C');
    // Thirty-three visible glyphs into room for 32: the last one is dropped.
    font->Layout(batch, visible, Vector2(0.0f, 0.0f));
    EXPECT_EQ(32, batch.GetCharacterCount());

    // Spaces take no room.
    LinotypeBatch spaced(32);
    std::string text;
    for (int i = 0; i < 32; ++i)
        text += "D ";
    // Sixty-four characters, but the 32 spaces take no slot, so every D fits.
    font->Layout(spaced, text, Vector2(0.0f, 0.0f));
    EXPECT_EQ(32, spaced.GetCharacterCount());
}

TEST(FontTest, LayoutTextReturnsThePenAfterTheText)
{
    std::unique_ptr<IFont> font = StandardFont();
    LinotypeBatch batch(16);
    const Vector2 p(100.0f, 200.0f);
    // LayoutText returns the pen, not a size: 100 + 42 on the same baseline y.
    ExpectVector(Vector2(142.0f, 200.0f), font->LayoutText(batch, std::string("AB"), p), "one line");
    // The pen after one line is P.x plus the width Layout returns.
    LinotypeBatch other(16);
    EXPECT_FLOAT_EQ(p.x + font->Layout(other, std::string("AB"), p).x,
                    font->LayoutText(other, std::string("AB"), p).x);
    // The pen ends after the last line: x 100 + 24 for B, y 200 + 48. A trailing newline leaves x
    // at the start, and spaces advance the pen 24 even though Layout reports them as zero width.
    ExpectVector(Vector2(124.0f, 248.0f), font->LayoutText(batch, std::string("A\nB"), p), "two lines");
    ExpectVector(Vector2(100.0f, 248.0f), font->LayoutText(batch, std::string("A\n"), p), "empty last line");
    ExpectVector(Vector2(100.0f, 200.0f), font->LayoutText(batch, std::string(""), p), "empty");
    ExpectVector(Vector2(124.0f, 200.0f), font->LayoutText(batch, std::wstring(L"  "), p), "spaces");

    // A second layout at the returned pen continues the line.
    LinotypeBatch chain(16);
    const Vector2 pen = font->LayoutText(chain, std::string("A"), p, Color(9, 9, 9, 9));
    font->LayoutText(chain, std::string("B"), pen);
    // The pen after A is 120 with no trailing spacing, and B starts exactly there, so neither
    // spacing nor A–B kerning carries across separate calls.
    EXPECT_FLOAT_EQ(120.0f, Quad(chain, 1)[0].x);
}
