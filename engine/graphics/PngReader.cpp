#include "engine/graphics/PngReader.h"

#include "engine/graphics/GL.h"

#include <lodepng.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>

namespace Vexel
{
namespace Graphics
{

namespace
{
const uint64_t kMaxDeflateRatio = 1100;

// The image data through zlib's inflate, straight into one buffer of the
// size the header promises (custom_context points at it): lodepng's own
// inflater took about half of each atlas's decode, growing its output as it
// went. Anything but exactly that many bytes and a good checksum fails.
unsigned InflateWithZlib(unsigned char** out, size_t* outSize, const unsigned char* in, size_t inSize,
                         const LodePNGDecompressSettings* settings)
{
    const size_t expected = *static_cast<const size_t*>(settings->custom_context);
    if (expected == 0 || expected > UINT_MAX || inSize > UINT_MAX)
        return 1;
    // lodepng releases it with free(); one byte more tells an overlong stream.
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(expected + 1));
    if (!buffer)
        return 1;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
    {
        std::free(buffer);
        return 1;
    }
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = uInt(inSize);
    stream.next_out = buffer;
    stream.avail_out = uInt(expected + 1);
    const int result = inflate(&stream, Z_FINISH);
    const size_t produced = expected + 1 - stream.avail_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != expected)
    {
        std::free(buffer);
        return 1;
    }
    *out = buffer;
    *outSize = produced;
    return 0;
}
} // namespace

bool PngReader::Read(const uint8_t* data, size_t size, TextureImage& image)
{
    if (!data || size == 0)
        return false;
    // Look at the header first: a file may claim any size.
    unsigned width = 0;
    unsigned height = 0;
    LodePNGState state;
    lodepng_state_init(&state);
    const unsigned inspectError = lodepng_inspect(&width, &height, &state, data, size);
    const unsigned bitsPerPixel = inspectError == 0 ? lodepng_get_bpp(&state.info_png.color) : 0;
    const bool interlaced = inspectError == 0 && state.info_png.interlace_method != 0;
    lodepng_state_cleanup(&state);
    if (inspectError != 0 || width == 0 || height == 0)
        return false;
    if (uint64_t(width) * height * 4 > kMaxTexturePixelBytes)
        return false;
    // Deflate expands at most about 1032 times: a file far too small for the
    // image it claims is refused before the decoder allocates that image.
    const uint64_t filteredBytes = uint64_t(height) * (1 + (uint64_t(width) * bitsPerPixel + 7) / 8);
    if (filteredBytes > uint64_t(size) * kMaxDeflateRatio)
        return false;

    std::vector<unsigned char> pixels; // lodepng::decode appends
    lodepng::State decoder;
    // Interlaced images (none of ours) keep lodepng's inflater, which knows
    // their larger filtered size.
    size_t expected = size_t(filteredBytes);
    if (!interlaced)
    {
        decoder.decoder.zlibsettings.custom_zlib = &InflateWithZlib;
        decoder.decoder.zlibsettings.custom_context = &expected;
    }
    if (lodepng::decode(pixels, width, height, decoder, data, size) != 0)
        return false;
    if (pixels.size() != size_t(width) * height * 4)
        return false;

    image.pixels.swap(pixels);
    image.width = width;
    image.height = height;
    image.formatCode = kFormatCode;
    image.glFormat = GL_RGBA;
    image.glInternalFormat = GL_RGBA;
    image.glType = GL_UNSIGNED_BYTE;
    return true;
}

} // namespace Graphics
} // namespace Vexel
