/*
 * Opens a decoder over the file and, only when the device's rate or channel count differs, puts a
 * MusicConverter over it; played owns whichever is outermost and receives every Rewind and Read.
 * The decoder and converter pointers are non-owning views kept for rate and memory queries, valid
 * as long as played holds the objects. Refusals come from Mp3LoopDecoder::Open with its reason in
 * problem.
 */
#include "engine/audio/Mp3LoopStream.h"

#include "engine/audio/Mp3LoopDecoder.h"
#include "engine/audio/MusicConverter.h"

#include <cstring>

namespace Vexel
{
namespace Audio
{

struct Mp3LoopStream::Impl
{
    // What plays: the decoder, or the converter over it.
    std::unique_ptr<MusicSource> played;
    Mp3LoopDecoder* decoder = nullptr;
    MusicConverter* converter = nullptr;
};

std::unique_ptr<Mp3LoopStream> Mp3LoopStream::Open(std::unique_ptr<uint8_t[]> bytes, size_t size, int rate,
                                                   int channels, std::string& problem)
{
    std::unique_ptr<Mp3LoopDecoder> decoder = Mp3LoopDecoder::Open(std::move(bytes), size, problem);
    if (!decoder)
        return nullptr;
    std::unique_ptr<Impl> impl(new Impl());
    // Taken before the decoder is moved away; afterwards played or the converter owns it.
    impl->decoder = decoder.get();
    // A track made for the device (as the game's are) is played as decoded.
    if (decoder->GetRate() == rate && decoder->GetChannels() == channels)
        impl->played = std::move(decoder);
    else
    {
        // Read before the move below: the order in which constructor arguments are evaluated is
        // unspecified, so calling decoder-> in the same call could read a moved-from pointer.
        const int sourceRate = decoder->GetRate(), sourceChannels = decoder->GetChannels();
        std::unique_ptr<MusicConverter> converter(
            new MusicConverter(std::move(decoder), sourceRate, sourceChannels, rate, channels));
        impl->converter = converter.get();
        impl->played = std::move(converter);
    }
    return std::unique_ptr<Mp3LoopStream>(new Mp3LoopStream(std::move(impl)));
}

std::unique_ptr<Mp3LoopStream> Mp3LoopStream::Open(const uint8_t* bytes, size_t size, int rate, int channels,
                                                   std::string& problem)
{
    // Allocates at least one byte so a zero size still yields a buffer; the size 0 passed on
    // leaves the frame table empty and the decoder refuses the track.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), bytes, size);
    return Open(std::move(copy), size, rate, channels, problem);
}

Mp3LoopStream::Mp3LoopStream(std::unique_ptr<Impl> newImpl) : impl(std::move(newImpl)) {}

Mp3LoopStream::~Mp3LoopStream() = default;

void Mp3LoopStream::Rewind()
{
    impl->played->Rewind();
}

size_t Mp3LoopStream::Read(int16_t* out, size_t frames, bool* passEnded)
{
    return impl->played->Read(out, frames, passEnded);
}

int Mp3LoopStream::GetSourceRate() const
{
    // The decoder's rate even when the converter plays at the device's.
    return impl->decoder->GetRate();
}

size_t Mp3LoopStream::GetHeldBytes() const
{
    // converter is null when the decoder plays directly; sizeof(Impl) counts this struct itself.
    return impl->decoder->GetHeldBytes() + (impl->converter ? impl->converter->GetHeldBytes() : 0) +
           sizeof(Impl);
}

} // namespace Audio
} // namespace Vexel
