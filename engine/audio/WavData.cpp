/*
 * Turns a whole WAV file into a WavData. Load reads the file through the file helpers and hands
 * the bytes to Parse, which checks the fixed header and keeps the buffer. Parse owns the buffer
 * from the call on: a refusal frees it, and a success keeps it in the WavData, whose destructor
 * frees it. samples points into that same buffer just after the header. Each refusal logs one
 * error naming the file and what is wrong with it.
 */
#include "engine/audio/WavData.h"

#include "engine/core/FieldReader.h"
#include "engine/core/File.h"
#include "engine/core/Log.h"

#include <cstring>

namespace Vexel
{
namespace Audio
{

namespace
{
// The canonical header's fields in file order.
struct Header
{
    char riff[4];
    uint32_t riffSize;
    char wave[4];
    char fmt[4];
    uint32_t formatSize;
    int16_t formatTag;
    int16_t channels;
    uint32_t sampleRate;
    uint32_t byteRate;
    int16_t blockAlign;
    int16_t bitsPerSample;
    char data[4];
    uint32_t dataSize;
};

// False when the bytes are shorter than the header.
bool ReadHeader(const uint8_t* bytes, int size, Header& header)
{
    // Fields are read one at a time, so the struct's layout and padding never matter; the reader's
    // failure state after the last field is what reveals a short buffer.
    IO::FieldReader fields(bytes, size);
    fields.ReadBytes(header.riff, 4);
    fields.Read(header.riffSize);
    fields.ReadBytes(header.wave, 4);
    fields.ReadBytes(header.fmt, 4);
    fields.Read(header.formatSize);
    fields.Read(header.formatTag);
    fields.Read(header.channels);
    fields.Read(header.sampleRate);
    fields.Read(header.byteRate);
    fields.Read(header.blockAlign);
    fields.Read(header.bitsPerSample);
    fields.ReadBytes(header.data, 4);
    fields.Read(header.dataSize);
    return !fields.Failed();
}

bool HasTag(const char* at, const char* tag)
{
    return std::memcmp(at, tag, 4) == 0;
}

// Null when the header is acceptable, else what is wrong with it.
const char* Check(const uint8_t* bytes, int size, Header& header)
{
    // The first failing test decides the message: a stereo 8-bit file passes the channel and rate
    // tests and is refused as not holding 16-bit samples.
    if (!ReadHeader(bytes, size, header))
        return "is shorter than the 44-byte header";
    if (!HasTag(header.riff, "RIFF"))
        return "does not start with \"RIFF\"";
    if (!HasTag(header.fmt, "fmt "))
        return "has no \"fmt \" chunk at byte 12";
    if (header.formatSize != 16)
        return "has a format chunk that is not 16 bytes";
    if (header.channels != 1 && header.channels != 2)
        return "has neither one nor two channels";
    if (header.sampleRate == 0 || header.sampleRate > 1000000)
        return "has a sample rate outside 1..1000000 Hz";
    if (header.bitsPerSample != 16)
        return "does not hold 16-bit samples";
    if (!HasTag(header.data, "data"))
        return "has no \"data\" chunk at byte 36";
    return nullptr;
}
} // namespace

WavData* WavData::Parse(uint8_t* bytes, int size, std::string const& name)
{
    Header header;
    // A null buffer counts as empty whatever size says, and Check is never called with it.
    const char* problem = bytes ? Check(bytes, size, header) : "is empty";
    if (problem)
    {
        Log::Error("audio", "\"%s\" %s", name.c_str(), problem);
        // Refused bytes are freed here, so the caller must not use or free them after Parse.
        delete[] bytes;
        return nullptr;
    }
    WavData* wav = new WavData();
    wav->bytes = bytes;
    wav->channels = header.channels;
    wav->sampleRate = int(header.sampleRate);
    // A data size beyond the file would read past the buffer: keep what is
    // there, in whole frames.
    const uint32_t declared = header.dataSize;
    // Check has already read a full header, so the subtraction cannot go negative.
    const uint32_t present = uint32_t(size - kHeaderSize);
    // Example for stereo (4-byte frames): declared 1000 with 800 present keeps 800; declared 1002
    // with 2000 present keeps 1002 - 2 = 1000.
    const uint32_t dataSize = declared > present ? present : declared;
    const uint32_t frameBytes = uint32_t(2 * wav->channels);
    wav->dataSize = int(dataSize - dataSize % frameBytes);
    // Playback starts kPlaybackOffset bytes in: without a frame after that
    // the sound is never heard. Kept (it plays silence), and said.
    if (uint32_t(wav->dataSize) < uint32_t(kPlaybackOffset) + frameBytes)
        Log::Warning("audio",
                     "\"%s\" holds %u bytes of samples (%u declared), none after the first %d where "
                     "playback starts: it plays nothing",
                     name.c_str(), present, declared, kPlaybackOffset);
    else if (declared > present)
        Log::Warning("audio", "\"%s\" declares %u bytes of samples but holds %u", name.c_str(), declared,
                     present);
    // samples aliases the owned buffer and stays valid only while this WavData lives.
    wav->samples = reinterpret_cast<const int16_t*>(bytes + kHeaderSize);
    return wav;
}

WavData* WavData::Load(std::string const& fileName)
{
    int size = 0;
    IO::File::ReadResult read;
    uint8_t* bytes = IO::File::ReadAllBytes(fileName, IO::FileContent::Sound, &size, &read);
    if (!bytes)
    {
        // Unreadable passes on the helper's own text; otherwise a negative size means no file and
        // anything else an empty one.
        const std::string problem = read.outcome == IO::File::ReadOutcome::Unreadable ? read.problem
                                    : size < 0                                        ? "is missing"
                                                                                      : "is empty";
        Log::Error("audio", "\"%s\" %s", fileName.c_str(), problem.c_str());
        return nullptr;
    }
    return Parse(bytes, size, fileName);
}

WavData::~WavData()
{
    // This also frees the buffer that samples points into.
    delete[] bytes;
}

} // namespace Audio
} // namespace Vexel
