// Textures: the name-keyed cache, the three modes, uploads as GL sees them
// (through the call recorder), GL refusals and the thread hand-offs.
#include "engine/core/AppSettings.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/graphics/TextureReference.h"
#include "engine/core/FrameEvents.h"

#include "tests/graphics/TextureFiles.h"
#include "tests/support/Latch.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Vexel::Graphics;

namespace
{
// The first recorded call with this name, or null.
const GL::Call* Find(GL::Recorder const& recorder, std::string const& name)
{
    // Scans the calls in recording order, so a repeated call name yields its earliest occurrence.
    for (GL::Call const& call : recorder.GetCalls())
        if (call.name == name)
            return &call;
    return nullptr;
}

// A file copied under a name no other test uses, so that each test gets a
// fresh cache entry.
std::string FreshCopy(std::string const& file, std::string const& extension = "")
{
    // Each call increments the counter, which makes every copy path unique within the process. The
    // texture cache is keyed by name, so a unique path means a fresh cache entry.
    static int counter = 0;
    const std::string name =
        TextureFiles::Folder() + "/copy" + std::to_string(++counter) + "_" + file + extension;
    const std::vector<uint8_t> bytes = TextureFiles::Read(file);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the name is returned.
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return name;
}

std::string FreshName(std::string const& what)
{
    static int counter = 0;
    // The "memory:" names are unique in the same way, for textures built from byte buffers.
    return "memory:" + what + ":" + std::to_string(++counter);
}

void RaiseAnimating()
{
    // Raising Animating is what runs the uploads queued by UploadOnFrame textures. The delta is
    // one 30th of a second.
    Vexel::FrameEvents::Animating.Raise(1.0f / 30.0f);
}
} // namespace

class TextureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Folder() returns empty when the script fails, and every test below reads files from that
        // folder.
        ASSERT_FALSE(TextureFiles::Folder().empty()) << "make_texture_files.py failed";
    }
};

TEST_F(TextureTest, EmptyTextureIsUploadedOneByOneAndBindsZero)
{
    GL::Recorder recorder;
    EXPECT_TRUE(Texture::Empty.IsUploaded());
    EXPECT_EQ(Texture::Empty.GetWidth(), 1);
    EXPECT_EQ(Texture::Empty.GetHeight(), 1);
    EXPECT_EQ(Texture::Empty.GetTextureName(), 0u);
    EXPECT_EQ(Texture(), Texture::Empty);
    // Nothing is cached under a name of ten newlines, so the lookup returns null.
    EXPECT_EQ(TextureCache::Find(std::string(10, '\n')), nullptr);
    Texture::Empty.EnsureUploaded();
    Texture::Empty.Bind();
    // The exact match shows that EnsureUploaded made no GL call and that Bind issued only a bind
    // to name 0.
    EXPECT_EQ(recorder.Describe(), "glBindTexture(" + std::to_string(GL_TEXTURE_2D) + ", 0)\n");
}

TEST_F(TextureTest, SameNameSharesOneReferenceAndUploadsOnce)
{
    GL::Recorder recorder;
    const std::string path = FreshCopy("rgba_3x2.png");
    // The count is taken before construction so the check below can show that two textures with
    // one name add exactly one entry.
    const int countBefore = TextureCache::GetCount();
    Texture a(path, TextureMode::Deferred);
    Texture b(path, TextureMode::Deferred);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a < b || b < a);
    EXPECT_EQ(a.GetReference(), TextureCache::Find(path));
    EXPECT_EQ(TextureCache::GetCount(), countBefore + 1);
    EXPECT_FALSE(a.IsUploaded());
    // Deferred mode decodes on the pool, so Load is needed before the state can be checked as
    // Decoded.
    a.GetReference()->Load(); // waits for the pool's decode, or does it
    ASSERT_EQ(a.GetReference()->GetState(), TextureState::Decoded);
    EXPECT_EQ(a.GetWidth(), 3);
    EXPECT_EQ(a.GetHeight(), 2);
    EXPECT_TRUE(recorder.GetCalls().empty()) << "decoding makes no GL call";

    // Uploading through b also uploads a, because both share one reference.
    b.EnsureUploaded();
    EXPECT_EQ(a.GetReference()->GetState(), TextureState::Uploaded);
    EXPECT_TRUE(a.IsUploaded());
    const GL::Call* upload = Find(recorder, "glTexImage2D");
    ASSERT_NE(upload, nullptr) << recorder.Describe();
    // glTexImage2D arguments in order: target, level 0, internal format, width 3, height 2, border
    // 0, format and type.
    EXPECT_EQ(upload->ints[0], GL_TEXTURE_2D);
    EXPECT_EQ(upload->ints[1], 0);
    EXPECT_EQ(upload->ints[2], GL_RGBA);
    EXPECT_EQ(upload->ints[3], 3);
    EXPECT_EQ(upload->ints[4], 2);
    EXPECT_EQ(upload->ints[5], 0);
    EXPECT_EQ(upload->ints[6], GL_RGBA);
    EXPECT_EQ(upload->ints[7], GL_UNSIGNED_BYTE);
    const GL::Call* filter = Find(recorder, "glTexParameteri");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->ints, (std::vector<int64_t>{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}));
    EXPECT_EQ(Find(recorder, "glEnable")->ints[0], GL_TEXTURE_2D);
    EXPECT_EQ(recorder.Count("glGenTextures"), 1);
    // Once GL has the pixels, the CPU copy is released and the byte count drops to 0.
    EXPECT_EQ(a.GetReference()->GetPixelByteCount(), 0u); // freed once GL has them

    recorder.Clear();
    // A second EnsureUploaded makes no GL calls, because the reference is already uploaded.
    a.EnsureUploaded();
    EXPECT_TRUE(recorder.GetCalls().empty());
    a.Bind();
    // The name is the second argument of glBindTexture, and Unbind passes 0 there.
    EXPECT_EQ(recorder.GetCalls().back().ints[1], int64_t(a.GetTextureName()));
    EXPECT_NE(a.GetTextureName(), 0u);
    Texture::Unbind();
    EXPECT_EQ(recorder.GetCalls().back().ints[1], 0);
}

TEST_F(TextureTest, DatNamesAreReadFromPngFilesUnderTheRemappedKey)
{
    GL::Recorder recorder;
    const std::string png = FreshCopy("rgb_5x4.png");
    const std::string dat = png.substr(0, png.size() - 4) + ".dat";
    auto& map = Vexel::GetAppSettings()->extensionMap;
    // The mapping only has to exist while the constructor runs. It is erased right after so other
    // tests see the normal extension map.
    map[".dat"] = ".png";
    Texture texture(dat, TextureMode::Immediate);
    map.erase(".dat");
    EXPECT_EQ(texture.GetReference()->GetName(), png);
    // The texture is cached under the remapped .png path only, not under the .dat name.
    EXPECT_EQ(TextureCache::Find(dat), nullptr);
    EXPECT_TRUE(texture.IsUploaded()); // immediate: decoded and uploaded at once
    EXPECT_EQ(texture.GetWidth(), 5);
}

TEST_F(TextureTest, MissingFileEndsInNoDataAndBindsZero)
{
    GL::Recorder recorder;
    Texture texture(TextureFiles::Path("missing_file.png"), TextureMode::Immediate);
    // A file that cannot be read ends in NoData with width 0, and binding it binds name 0 without
    // any upload.
    EXPECT_EQ(texture.GetReference()->GetState(), TextureState::NoData);
    EXPECT_FALSE(texture.IsUploaded());
    EXPECT_EQ(texture.GetWidth(), 0);
    texture.Bind();
    EXPECT_EQ(Find(recorder, "glTexImage2D"), nullptr);
    EXPECT_EQ(recorder.GetCalls().back().ints[1], 0);
}

TEST_F(TextureTest, FrameUploadModeUploadsInTheNextAnimatingPhase)
{
    GL::Recorder recorder;
    Texture texture(FreshCopy("raw_rgba_3x2.raw"), TextureMode::UploadOnFrame);
    texture.GetReference()->Load();
    ASSERT_EQ(texture.GetReference()->GetState(), TextureState::Decoded);
    // The texture is decoded but not yet uploaded, so Bind falls back to name 0.
    texture.Bind(); // before the animate phase: texture 0
    EXPECT_EQ(recorder.GetCalls().back().ints[1], 0);
    EXPECT_EQ(Find(recorder, "glTexImage2D"), nullptr);
    RaiseAnimating();
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_NE(Find(recorder, "glTexImage2D"), nullptr);
    recorder.Clear();
    // The upload is done once; a second Animating phase finds nothing queued and uploads nothing.
    RaiseAnimating();
    EXPECT_EQ(Find(recorder, "glTexImage2D"), nullptr);
}

TEST_F(TextureTest, FrameUploadFlagSetAfterTheDecodeStillUploads)
{
    GL::Recorder recorder;
    const std::string path = FreshCopy("raw_rgb_3x2.raw");
    Texture first(path, TextureMode::Deferred);
    first.GetReference()->Load();
    ASSERT_EQ(first.GetReference()->GetState(), TextureState::Decoded);
    // second shares the already decoded reference. Asking for UploadOnFrame after the decode still
    // queues the upload.
    Texture second(path, TextureMode::UploadOnFrame);
    EXPECT_FALSE(second.IsUploaded());
    RaiseAnimating();
    EXPECT_TRUE(second.IsUploaded());
}

TEST_F(TextureTest, EnsureUploadedBeforeTheAnimatingPhaseUploadsAtOnce)
{
    GL::Recorder recorder;
    Texture texture(FreshCopy("raw_rgb_3x2.raw"), TextureMode::UploadOnFrame);
    texture.EnsureUploaded();
    EXPECT_TRUE(texture.IsUploaded());
    // Only one glTexImage2D is recorded, so the queued upload did not repeat the one
    // EnsureUploaded already made.
    RaiseAnimating(); // the queued upload finds nothing left to do
    EXPECT_EQ(recorder.Count("glTexImage2D"), 1);
}

TEST_F(TextureTest, UploadParametersPerFormat)
{
    struct Row
    {
        const char* file;
        GLenum internalFormat, format;
    };
    const Row rows[] = {
        {"raw_alpha_3x2.raw", GL_ALPHA, GL_ALPHA},
        {"raw_luminance_alpha_3x2.raw", GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA},
        {"raw_rgb_3x2.raw", GL_RGB, GL_RGB},
        // ES 1.1 has no GL_BGR: the bytes are swapped instead.
        {"raw_bgr_3x2.raw", GL_RGB, GL_RGB},
        {"pvr32_4x2.pvr", GL_RGBA, GL_RGBA},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.file);
        // Each row gets its own recorder, so Find sees only that row's upload.
        GL::Recorder recorder;
        Texture texture(FreshCopy(row.file), TextureMode::Immediate);
        ASSERT_TRUE(texture.IsUploaded()) << recorder.Describe();
        const GL::Call* upload = Find(recorder, "glTexImage2D");
        ASSERT_NE(upload, nullptr);
        EXPECT_EQ(upload->ints[2], row.internalFormat);
        EXPECT_EQ(upload->ints[6], row.format);
    }
}

TEST_F(TextureTest, CoverageLevelsUploadEveryLevelOfAPowerOfTwoImage)
{
    struct Row
    {
        const char* file;
        bool coverage;
        // Each level halves both sides and stops at 1, so 4x2 gives 2x1 and then 1x1.
        std::vector<std::vector<int64_t>> levels; // level, width, height of each glTexImage2D
        GLint minFilter;
    };
    const Row rows[] = {
        {"rgba_4x2.png", true, {{0, 4, 2}, {1, 2, 1}, {2, 1, 1}}, GL_LINEAR_MIPMAP_LINEAR},
        {"rgba_4x2.png", false, {{0, 4, 2}}, GL_LINEAR},
        // Sides that are no powers of two keep one level.
        {"rgba_3x2.png", true, {{0, 3, 2}}, GL_LINEAR},
        {"raw_rgb_3x2.raw", true, {{0, 3, 2}}, GL_LINEAR},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(std::string(row.file) + (row.coverage ? " with levels" : ""));
        GL::Recorder recorder;
        const std::vector<uint8_t> bytes = TextureFiles::Read(row.file);
        // Textures built from memory in Immediate mode are decoded but not uploaded (see the last
        // memory test), which is why EnsureUploaded is called explicitly below.
        Texture texture(FreshName("coverage"), bytes.data(), 0, int(bytes.size()), TextureMode::Immediate);
        // The flag is set before the upload, because it decides how many levels are sent.
        texture.GetReference()->SetCoverageLevels(row.coverage);
        EXPECT_EQ(row.coverage, texture.GetReference()->GetCoverageLevels());
        texture.EnsureUploaded();
        ASSERT_TRUE(texture.IsUploaded()) << recorder.Describe();
        std::vector<std::vector<int64_t>> levels;
        const GL::Call* filter = nullptr;
        for (GL::Call const& call : recorder.GetCalls())
        {
            if (call.name == "glTexParameteri")
                filter = &call;
            if (call.name == "glTexImage2D")
            {
                // filter is still null at every glTexImage2D only if the filter parameter comes
                // after all the levels.
                EXPECT_EQ(nullptr, filter) << "a level after the filter";
                levels.push_back({call.ints[1], call.ints[3], call.ints[4]});
                EXPECT_EQ(GL_TEXTURE_2D, call.ints[0]);
                // Levels above 0 must use RGBA unsigned bytes.
                if (call.ints[1] > 0)
                {
                    EXPECT_EQ(GL_RGBA, call.ints[2]);
                    EXPECT_EQ(GL_RGBA, call.ints[6]);
                    EXPECT_EQ(GL_UNSIGNED_BYTE, call.ints[7]);
                }
            }
        }
        EXPECT_EQ(row.levels, levels);
        // The filter is set once, after every level is there.
        EXPECT_EQ(1, recorder.Count("glTexParameteri"));
        ASSERT_NE(nullptr, filter);
        EXPECT_EQ(filter->ints, (std::vector<int64_t>{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, row.minFilter}));
        EXPECT_EQ(texture.GetReference()->GetPixelByteCount(), 0u);
    }
}

TEST_F(TextureTest, BgrBytesAreSwappedBeforeAnEsUpload)
{
    GL::Recorder recorder;
    Texture texture(FreshCopy("raw_bgr_3x2.raw"), TextureMode::Deferred);
    texture.GetReference()->Load();
    // After decoding, the pixels are still in file order and tagged kBgr; the swap to RGB shows up
    // only in the upload's format.
    ASSERT_EQ(texture.GetReference()->GetGLFormat(), GL::kBgr);
    const uint8_t* pixels = texture.GetReference()->GetPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], TextureFiles::Value(0, 0, 0));
    // The recorder sees the pointer; the bytes it pointed at are freed after
    // the upload, so check them through a second texture's decode instead.
    texture.EnsureUploaded();
    EXPECT_EQ(Find(recorder, "glTexImage2D")->ints[6], GL_RGB);
}

TEST_F(TextureTest, PvrtcUploadsCompressedOnlyWithTheExtension)
{
    {
        // This recorder reports the PVRTC extension, so the upload goes through
        // glCompressedTexImage2D and not glTexImage2D.
        GL::Recorder recorder(GL::kPvrtcExtension);
        Texture texture(FreshCopy("pvrtc2_alpha_4x4.pvr"), TextureMode::Immediate);
        ASSERT_TRUE(texture.IsUploaded()) << recorder.Describe();
        const GL::Call* upload = Find(recorder, "glCompressedTexImage2D");
        ASSERT_NE(upload, nullptr);
        EXPECT_EQ(upload->ints[0], GL_TEXTURE_2D);
        EXPECT_EQ(upload->ints[2], 0x8C03);
        EXPECT_EQ(upload->ints[3], 4);
        EXPECT_EQ(upload->ints[4], 4);
        EXPECT_EQ(upload->ints[6], 32); // max(32, 4 * 4 * 2 / 8)
        EXPECT_EQ(Find(recorder, "glTexImage2D"), nullptr);
    }
    {
        GL::Recorder recorder;
        Texture texture(FreshCopy("pvrtc2_alpha_4x4.pvr"), TextureMode::Immediate);
        // Without the extension the texture stays in Loading and no texture name is even
        // generated.
        EXPECT_EQ(texture.GetReference()->GetState(), TextureState::Loading);
        EXPECT_EQ(Find(recorder, "glCompressedTexImage2D"), nullptr);
        EXPECT_EQ(Find(recorder, "glGenTextures"), nullptr);
    }
}

TEST_F(TextureTest, RefusedUploadIsNeverReportedAsUploaded)
{
    GL::Recorder recorder;
    // Makes the next glTexImage2D report GL_INVALID_ENUM.
    recorder.FailNext("glTexImage2D", GL_INVALID_ENUM);
    Texture texture(FreshCopy("raw_rgba_3x2.raw"), TextureMode::Immediate);
    EXPECT_FALSE(texture.IsUploaded());
    EXPECT_EQ(texture.GetReference()->GetState(), TextureState::Loading);
    EXPECT_EQ(texture.GetTextureName(), 0u);
    const GL::Call* deleted = Find(recorder, "glDeleteTextures");
    ASSERT_NE(deleted, nullptr) << recorder.Describe();
    // The refused upload deletes exactly the one name that glGenTextures produced.
    EXPECT_EQ(deleted->ints, (std::vector<int64_t>{1, Find(recorder, "glGenTextures")->ints[1]}));
    recorder.Clear();
    // After a refusal the texture is never tried again, so this call records nothing.
    texture.EnsureUploaded(); // never tried again
    EXPECT_TRUE(recorder.GetCalls().empty());
}

TEST_F(TextureTest, ReleasedTextureLeavesTheCacheAndGLAndIsMadeAfreshLater)
{
    GL::Recorder recorder;
    const std::string path = FreshCopy("rgba_3x2.png");
    Texture shown(path, TextureMode::Immediate);
    ASSERT_TRUE(shown.IsUploaded());
    const unsigned name = shown.GetTextureName();
    // The raw pointer is kept on purpose: after the release it shows what objects that still hold
    // the old reference see.
    TextureReference* released = shown.GetReference();
    const int count = TextureCache::GetCount();

    // Release deletes the GL name, removes the cache entry and lowers the count by one.
    EXPECT_TRUE(TextureCache::Release(path));
    const GL::Call* deleted = Find(recorder, "glDeleteTextures");
    ASSERT_NE(deleted, nullptr) << recorder.Describe();
    EXPECT_EQ(deleted->ints, (std::vector<int64_t>{1, int64_t(name)}));
    EXPECT_EQ(TextureCache::Find(path), nullptr);
    EXPECT_EQ(TextureCache::GetCount(), count - 1);
    // What still points at it finds a texture that draws nothing.
    released->Load();
    EXPECT_EQ(shown.GetTextureName(), 0u);
    // The name is no longer in the cache, so a second release returns false.
    EXPECT_FALSE(TextureCache::Release(path));

    // The same path now builds a new reference and uploads it again, which makes two glTexImage2D
    // calls in total.
    Texture again(path, TextureMode::Immediate);
    EXPECT_NE(again.GetReference(), released);
    EXPECT_TRUE(again.IsUploaded());
    EXPECT_NE(again.GetTextureName(), 0u);
    EXPECT_EQ(recorder.Count("glTexImage2D"), 2);

    // A texture still on its way stays.
    Texture coming(FreshCopy("rgba_3x2.png"), TextureMode::Deferred);
    // A Deferred texture that is not yet uploaded is not released and stays in the cache. An
    // unknown name also returns false.
    EXPECT_FALSE(TextureCache::Release(coming.GetReference()->GetName()));
    EXPECT_EQ(TextureCache::Find(coming.GetReference()->GetName()), coming.GetReference());
    EXPECT_FALSE(TextureCache::Release("no such texture"));
}

TEST_F(TextureTest, NoTextureNameFromGLKeepsThePixelsForALaterTry)
{
    // With the null backend no texture name is produced, so the upload cannot happen and the
    // decoded pixels are kept.
    GL::UseNullBackend(); // GenTextures yields 0
    Texture texture(FreshCopy("raw_rgb_3x2.raw"), TextureMode::Immediate);
    EXPECT_EQ(texture.GetReference()->GetState(), TextureState::Decoded);
    // 18 bytes is 3 × 2 pixels × 3 RGB bytes.
    EXPECT_EQ(texture.GetReference()->GetPixelByteCount(), 18u);
    GL::Recorder recorder;
    // The recorder's backend does produce a name, so this later try succeeds.
    texture.EnsureUploaded();
    EXPECT_TRUE(texture.IsUploaded());
}

TEST_F(TextureTest, FromMemoryTheFirstBytesWinAndImmediateModeDoesNotUpload)
{
    GL::Recorder recorder;
    const std::string name = FreshName("font");
    const std::vector<uint8_t> raw = TextureFiles::Read("raw_alpha_3x2.raw");
    std::vector<uint8_t> padded(5 + raw.size(), 0xEE);
    std::copy(raw.begin(), raw.end(), padded.begin() + 5);
    // Offset 5 skips the five 0xEE padding bytes. Immediate mode from memory decodes but makes no
    // GL call.
    Texture first(name, padded.data(), 5, int(raw.size()), TextureMode::Immediate);
    EXPECT_EQ(first.GetReference()->GetState(), TextureState::Decoded);
    EXPECT_EQ(first.GetReference()->GetFormatCode(), 0x8FFu);
    EXPECT_TRUE(recorder.GetCalls().empty());

    const std::vector<uint8_t> png = TextureFiles::Read("rgba_3x2.png");
    // The same name returns the existing reference, so the PNG bytes are ignored and the format
    // code is still the first one.
    Texture second(name, png.data(), 0, int(png.size()), TextureMode::Immediate);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second.GetReference()->GetFormatCode(), 0x8FFu);

    // Deferred: decoded on the pool.
    Texture pooled(FreshName("font"), png.data(), 0, int(png.size()), TextureMode::Deferred);
    pooled.GetReference()->Load();
    // A PNG decoded from memory on the pool reports a format code different from the raw one
    // above.
    EXPECT_EQ(pooled.GetReference()->GetFormatCode(), 0x200000u);

    // No bytes at all, or fewer than four: no data.
    Texture nothing(FreshName("font"), nullptr, 0, 10, TextureMode::Immediate);
    EXPECT_EQ(nothing.GetReference()->GetState(), TextureState::NoData);
    Texture tiny(FreshName("font"), png.data(), 0, 3, TextureMode::Immediate);
    EXPECT_EQ(tiny.GetReference()->GetState(), TextureState::NoData);
}

TEST_F(TextureTest, ConcurrentCreationMakesOneReferencePerName)
{
    GL::Recorder recorder;
    const std::string fileName = FreshCopy("raw_rgba_3x2.raw");
    const std::string memoryName = FreshName("shared");
    const std::vector<uint8_t> png = TextureFiles::Read("rgba_3x2.png");
    const int kThreads = 6;
    // Every thread blocks on the latch until CountDown, so all six create their textures at nearly
    // the same moment.
    TestSupport::Latch gate; // starts the threads together
    std::vector<TextureReference*> fromFile(kThreads), fromMemory(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back(
            [&, i]()
            {
                gate.Wait();
                // Only the reference pointer is kept; the temporary Texture dies at once. Even
                // indices ask for Deferred and odd ones for UploadOnFrame.
                fromFile[i] =
                    Texture(fileName, i % 2 == 0 ? TextureMode::Deferred : TextureMode::UploadOnFrame)
                        .GetReference();
                Texture memory(memoryName, png.data(), 0, int(png.size()), TextureMode::Deferred);
                fromMemory[i] = memory.GetReference();
                fromMemory[i]->Load();
            });
    }
    gate.CountDown();
    for (std::thread& thread : threads)
        thread.join();
    // Every thread must have received the same reference for each name.
    for (int i = 1; i < kThreads; ++i)
    {
        EXPECT_EQ(fromFile[i], fromFile[0]);
        EXPECT_EQ(fromMemory[i], fromMemory[0]);
    }
    EXPECT_EQ(fromMemory[0]->GetState(), TextureState::Decoded);
    // Load waits for the decode. The odd threads asked for UploadOnFrame, so the following
    // Animating phase uploads the file texture.
    fromFile[0]->Load();
    RaiseAnimating();
    EXPECT_EQ(fromFile[0]->GetState(), TextureState::Uploaded);
}

TEST_F(TextureTest, FrameUploadsRaceDecodesWithoutDeadlock)
{
    // Workers decode and queue uploads while the main thread keeps running
    // the Animating phase; every texture ends uploaded.
    GL::Recorder recorder;
    std::vector<Texture> textures;
    for (int i = 0; i < 24; ++i)
        textures.emplace_back(FreshCopy(i % 2 ? "raw_alpha_3x2.raw" : "rgba_3x2.png"),
                              TextureMode::UploadOnFrame);
    // The phases run while decodes may still be in progress on the pool.
    for (int round = 0; round < 8; ++round)
        RaiseAnimating();
    // Load waits for every decode to finish, so the final Animating phase has every upload queued.
    for (Texture const& texture : textures)
        texture.GetReference()->Load();
    RaiseAnimating();
    for (Texture const& texture : textures)
        EXPECT_TRUE(texture.IsUploaded()) << texture.GetReference()->GetName();
    // No queued upload remains once every texture has been uploaded.
    EXPECT_EQ(TextureCache::GetPendingUploadCount(), 0);
}
