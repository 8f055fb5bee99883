// A texture reference's loading: its bytes read and decoded by the reader
// their first bytes name, and its pixels uploaded to GL on the main thread.
#include "engine/graphics/TextureReference.h"

#include "engine/core/FieldReader.h"
#include "engine/core/File.h"
#include "engine/core/Log.h"
#include "engine/core/Mutex.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/Mipmaps.h"
#include "engine/graphics/PngReader.h"
#include "engine/graphics/PvrReader.h"
#include "engine/graphics/RawTextureReader.h"
#include "engine/graphics/TextureCache.h"
#include "engine/graphics/TextureImage.h"
#include "engine/graphics/TextureReferenceImpl.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Vexel
{
namespace Graphics
{

namespace
{
const uint32_t kRawMagic = 0x00001000;
const uint32_t kPngMagic = 0x474E5089; // 0x89 'P' 'N' 'G' read little-endian
const uint32_t kPngMagicSwapped = 0x89504E47;

// GL_BGR is desktop only: ES 1.1 gets the bytes in RGB order.
void SwizzleBgrToRgb(std::vector<uint8_t>& pixels)
{
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        std::swap(pixels[i], pixels[i + 2]);
}

// The smaller levels made at the decode (ES 1.1 samples a mipmapped
// texture only when every level is there).
void UploadLevels(TextureImage const& image)
{
    uint32_t width = image.width, height = image.height;
    for (size_t i = 0; i < image.levels.size(); ++i)
    {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        GL::TexImage2D(GL_TEXTURE_2D, GLint(i + 1), GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, image.levels[i].data());
    }
}

uint64_t UncompressedByteCount(uint32_t width, uint32_t height, int bitsPerPixel)
{
    return uint64_t(width) * height * uint64_t(bitsPerPixel) / 8;
}
} // namespace

void TextureReference::Load()
{
    {
        Threading::ScopedLock<Threading::Mutex> guard(impl->mutex);
        if (impl->state.load() != TextureState::Created)
            return;
        impl->state.store(TextureState::Loading);
        if (impl->sourceSize >= 0)
        {
            std::vector<uint8_t> source;
            source.swap(impl->image.pixels);
            const int size = impl->sourceSize;
            impl->sourceSize = -1;
            Decode(source.data(), size);
        }
        else
        {
            LoadFromFile();
        }
        // Queued before the mutex is released, so a caller that waited on
        // Load() finds the upload already pending. The pending list's lock is
        // a leaf: the frame upload takes this mutex only after releasing it.
        if (impl->uploadOnFrame.load() && impl->state.load() == TextureState::Decoded)
            TextureCache::QueueFrameUpload(this);
    }
}

void TextureReference::LoadFromFile()
{
    int size = 0;
    uint8_t* bytes = IO::File::ReadAllBytes(impl->name, IO::FileContent::Texture, &size);
    Decode(bytes, bytes ? size : 0);
    delete[] bytes;
}

void TextureReference::Decode(const uint8_t* data, int size)
{
    if (!data || size < 4)
    {
        impl->state.store(TextureState::NoData);
        return;
    }
    // The first word names the format, except for PVR, whose tag is at byte 44.
    IO::FieldReader header(data, size);
    uint32_t magic = 0, pvrTag = 0;
    header.Read(magic);
    if (magic == kRawMagic)
        DecodeRaw(data, size);
    else if (magic == kPngMagic || magic == kPngMagicSwapped)
        DecodePng(data, size);
    else if (size >= 48 && header.Skip(40) && header.Read(pvrTag) && pvrTag == PvrReader::kTag)
        DecodePvr(data, size);
    // Anything else stays in state 1.
}

void TextureReference::DecodeRaw(const uint8_t* data, int size)
{
    TextureImage image;
    if (size > 0 && RawTextureReader::Read(data, size_t(size), image))
        Store(image);
}

void TextureReference::DecodePng(const uint8_t* data, int size)
{
    TextureImage image;
    if (size > 0 && PngReader::Read(data, size_t(size), image))
        Store(image);
}

void TextureReference::DecodePvr(const uint8_t* data, int size)
{
    TextureImage image;
    if (size > 0 && PvrReader::Read(data, size_t(size), GL::HasExtension(GL::kPvrtcExtension), image))
        Store(image);
}

void TextureReference::Store(TextureImage& image)
{
    std::swap(impl->image, image);
    if (impl->coverageLevels.load())
        MakeCoverageLevels();
    impl->state.store(TextureState::Decoded);
}

void TextureReference::MakeCoverageLevels()
{
    TextureImage& image = impl->image;
    if (image.levels.empty() && !image.IsCompressed() &&
        Mipmaps::CanMake(image.width, image.height, image.bitsPerPixel, image.glFormat, image.glType) &&
        image.pixels.size() >= size_t(image.width) * image.height * 4)
        image.levels = Mipmaps::CoverageLevels(image.pixels.data(), image.width, image.height);
}

void TextureReference::SetCoverageLevels(bool enabled)
{
    Threading::ScopedLock<Threading::Mutex> guard(impl->mutex);
    impl->coverageLevels.store(enabled);
    // Already decoded (made from bytes in Immediate mode): made now, on
    // this thread, so the upload only sends them.
    if (enabled && impl->state.load() == TextureState::Decoded)
        MakeCoverageLevels();
    else if (!enabled && impl->state.load() == TextureState::Decoded)
        std::vector<std::vector<uint8_t>>().swap(impl->image.levels);
}

void TextureReference::Upload()
{
    Threading::ScopedLock<Threading::Mutex> guard(TextureCache::GetMutex());
    if (impl->state.load() != TextureState::Decoded)
        return;
    const bool compressed = impl->image.glInternalFormat >= GL::kCompressedRgbPvrtc4 &&
                            impl->image.glInternalFormat <= GL::kCompressedRgbaPvrtc2;
    if (!compressed &&
        impl->image.pixels.size() <
            UncompressedByteCount(impl->image.width, impl->image.height, impl->image.bitsPerPixel))
    {
        Vexel::Log::Error("texture", "%s has fewer pixels than its size; not uploaded", impl->name.c_str());
        impl->image.pixels.clear();
        impl->state.store(TextureState::Loading);
        return;
    }

    GL::Enable(GL_TEXTURE_2D);
    GLuint name = 0;
    GL::GenTextures(1, &name);
    if (name == 0)
        return; // pixels kept; the next EnsureUploaded tries again
    // Errors of earlier calls must not be blamed on this upload.
    GL::CheckErrors(__FILE__, __LINE__, "the calls before a texture upload");
    GL::BindTexture(GL_TEXTURE_2D, name);
    uint32_t format = impl->image.glFormat;
    if (format == GL::kBgr && !GL::SupportsBgrUpload())
    {
        SwizzleBgrToRgb(impl->image.pixels);
        format = GL_RGB;
    }
    if (compressed)
        GL::CompressedTexImage2D(GL_TEXTURE_2D, 0, impl->image.glInternalFormat, GLsizei(impl->image.width),
                                 GLsizei(impl->image.height), 0, GLsizei(impl->image.pixels.size()),
                                 impl->image.pixels.data());
    else
        GL::TexImage2D(GL_TEXTURE_2D, 0, GLint(impl->image.glInternalFormat), GLsizei(impl->image.width),
                       GLsizei(impl->image.height), 0, format, impl->image.glType, impl->image.pixels.data());
    const bool mipmapped = !compressed && format == GL_RGBA && !impl->image.levels.empty();
    if (mipmapped)
        UploadLevels(impl->image);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    const GLenum error = GL::GetError();
    std::vector<uint8_t>().swap(impl->image.pixels);
    std::vector<std::vector<uint8_t>>().swap(impl->image.levels);
    if (error != GL_NO_ERROR)
    {
        // An empty GL texture would draw black: the texture stays undrawable.
        Vexel::Log::Error("texture", "%s refused by GL (error 0x%04X, %u x %u, format 0x%X)",
                          impl->name.c_str(), unsigned(error), unsigned(impl->image.width),
                          unsigned(impl->image.height), unsigned(format));
        GL::CheckErrors(__FILE__, __LINE__, "a refused texture upload");
        GL::BindTexture(GL_TEXTURE_2D, 0);
        GL::DeleteTextures(1, &name);
        impl->state.store(TextureState::Loading);
        return;
    }
    impl->glTextureName = name;
    impl->state.store(TextureState::Uploaded);
}

void TextureReference::OnFrameUpload(float)
{
    Upload();
}

void TextureReference::DeleteUpload()
{
    if (GetState() != TextureState::Uploaded || impl->glTextureName == 0)
        return;
    GL::DeleteTextures(1, &impl->glTextureName);
    impl->glTextureName = 0;
}

} // namespace Graphics
} // namespace Vexel
