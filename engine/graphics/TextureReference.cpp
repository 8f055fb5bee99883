// A texture reference's CPU side: its data, made and read. Decoding and
// uploading are its loading's (TextureReferenceLoading.cpp), which the GL side
// of graphics links.
#include "engine/graphics/TextureReference.h"

#include "engine/core/Mutex.h"
#include "engine/graphics/TextureReferenceImpl.h"

namespace Vexel
{
namespace Graphics
{

// The destructor deletes impl, and copying is deleted, so each reference owns exactly one Impl.
TextureReference::TextureReference(std::string const& name) : impl(new Impl(name)) {}

TextureReference::TextureReference(std::string const& name, unsigned glTextureName, uint32_t width,
                                   uint32_t height, uint32_t formatCode)
    : impl(new Impl(name))
{
    impl->glTextureName = glTextureName;
    impl->image.width = width;
    impl->image.height = height;
    impl->image.formatCode = formatCode;
    impl->image.bitsPerPixel = 0;
    // Stored after the fields it announces, so the getters, which check the state first, see the
    // width, height and format code set.
    impl->state.store(TextureState::Uploaded);
}

TextureReference::~TextureReference()
{
    delete impl;
}

void TextureReference::SetSource(const uint8_t* data, int size)
{
    // This is the mutex Load holds, so a source cannot be swapped in while a decode is running.
    Threading::ScopedLock<Threading::Mutex> guard(impl->mutex);
    // A negative size puts sourceSize back to -1, and Load then reads the file called name.
    if (size < 0)
    {
        impl->image.pixels.clear();
        impl->sourceSize = -1;
        return;
    }
    if (data && size > 0)
        impl->image.pixels.assign(data, data + size);
    else
        impl->image.pixels.clear();
    // sourceSize is the copied byte count: for example, null data or a size of 0 gives 0, Load
    // passes that to Decode, and Decode stores NoData because it is under 4 bytes.
    impl->sourceSize = int(impl->image.pixels.size());
}

void TextureReference::SetUploadOnFrame(bool enabled)
{
    // Atomic because Load reads it after decoding, on whatever thread runs the decode, without the
    // setter's lock.
    impl->uploadOnFrame.store(enabled);
}

bool TextureReference::GetUploadOnFrame() const
{
    return impl->uploadOnFrame.load();
}

bool TextureReference::GetCoverageLevels() const
{
    return impl->coverageLevels.load();
}

int TextureReference::GetState() const
{
    return impl->state.load();
}

std::string const& TextureReference::GetName() const
{
    return impl->name;
}

// The fields below are written before the state reaches 2 and never after,
// so reading them once the state says so needs no lock.
uint32_t TextureReference::GetWidth() const
{
    return GetState() >= TextureState::Decoded ? impl->image.width : 0;
}

uint32_t TextureReference::GetHeight() const
{
    return GetState() >= TextureState::Decoded ? impl->image.height : 0;
}

uint32_t TextureReference::GetFormatCode() const
{
    return GetState() >= TextureState::Decoded ? impl->image.formatCode : 0;
}

int TextureReference::GetBitsPerPixel() const
{
    // The fallback of 32 matches TextureImage's default bits per pixel, not 0 as in the other
    // getters.
    return GetState() >= TextureState::Decoded ? impl->image.bitsPerPixel : 32;
}

uint32_t TextureReference::GetGLFormat() const
{
    return GetState() >= TextureState::Decoded ? impl->image.glFormat : 0;
}

uint32_t TextureReference::GetGLInternalFormat() const
{
    return GetState() >= TextureState::Decoded ? impl->image.glInternalFormat : 0;
}

uint32_t TextureReference::GetGLType() const
{
    return GetState() >= TextureState::Decoded ? impl->image.glType : 0;
}

unsigned TextureReference::GetTextureName() const
{
    return GetState() == TextureState::Uploaded ? impl->glTextureName : 0;
}

size_t TextureReference::GetPixelByteCount() const
{
    // Only in Decoded: before a from-memory decode the pixels vector holds the encoded source
    // bytes, and Upload frees it, so every other state reports none.
    return GetState() == TextureState::Decoded ? impl->image.pixels.size() : 0;
}

const uint8_t* TextureReference::GetPixels() const
{
    return GetState() == TextureState::Decoded ? impl->image.pixels.data() : nullptr;
}

} // namespace Graphics
} // namespace Vexel
