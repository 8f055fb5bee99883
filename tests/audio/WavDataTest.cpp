// The WAV loader's acceptance rules, on files built in memory, and the
// build's nine generated sounds.
#include "engine/audio/WavData.h"

#include "tests/audio/AudioTestSupport.h"
#include "tests/support/FileKinds.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Vexel::Audio::WavData;

namespace
{

std::unique_ptr<WavData> Parse(std::vector<uint8_t> const& bytes)
{
    // NewCopy hands Parse its own copy of the bytes. The name "test.wav" is what error lines must
    // mention, and a null result means the file was refused.
    return std::unique_ptr<WavData>(WavData::Parse(AudioTest::NewCopy(bytes), int(bytes.size()), "test.wav"));
}

// A file whose header declares `declared` data bytes while `present` follow it.
std::vector<uint8_t> WavWithData(int channels, uint32_t declared, size_t present)
{
    // The samples hold present / 2 values of 1. The resize to 44 + present keeps the 44-byte
    // header, and only the size field at offset 40 is then changed. For example, declared 1000
    // with present 202 gives a file of 246 bytes.
    std::vector<uint8_t> file = AudioTest::MakeWav(channels, 44100, std::vector<int16_t>(present / 2, 1));
    file.resize(44 + present, 0);
    AudioTest::PutU32(file, 40, declared);
    return file;
}

struct AcceptanceCase
{
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    bool accepted;
};

TEST(WavDataTest, AcceptsOnlyTheCanonicalHeader)
{
    const std::vector<uint8_t> canonical = AudioTest::MakeWav(1, 44100, AudioTest::Tone(200));
    // Each case changes one field of a canonical mono file: channels at 22, bits at 34, format
    // size at 16, sample rate at 24, and the tags at 0, 12 and 36. Only 1 or 2 channels of 16 bits
    // pass, and fewer than 44 bytes are refused.
    const AcceptanceCase cases[] = {
        {"canonical mono", [](std::vector<uint8_t>&) {}, true},
        {"stereo", [](std::vector<uint8_t>& b) { AudioTest::PutU16(b, 22, 2); }, true},
        {"8-bit samples", [](std::vector<uint8_t>& b) { AudioTest::PutU16(b, 34, 8); }, false},
        {"24-bit samples", [](std::vector<uint8_t>& b) { AudioTest::PutU16(b, 34, 24); }, false},
        {"three channels", [](std::vector<uint8_t>& b) { AudioTest::PutU16(b, 22, 3); }, false},
        {"no channels", [](std::vector<uint8_t>& b) { AudioTest::PutU16(b, 22, 0); }, false},
        {"format chunk of 18", [](std::vector<uint8_t>& b) { AudioTest::PutU32(b, 16, 18); }, false},
        {"\"data\" not at 36", [](std::vector<uint8_t>& b) { std::memcpy(&b[36], "LIST", 4); }, false},
        {"not RIFF", [](std::vector<uint8_t>& b) { std::memcpy(&b[0], "RIFX", 4); }, false},
        {"no \"fmt \" at 12", [](std::vector<uint8_t>& b) { std::memcpy(&b[12], "junk", 4); }, false},
        {"sample rate 0", [](std::vector<uint8_t>& b) { AudioTest::PutU32(b, 24, 0); }, false},
        {"43 bytes", [](std::vector<uint8_t>& b) { b.resize(43); }, false},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, false},
        {"header only", [](std::vector<uint8_t>& b) { b.resize(44); }, true},
    };
    for (AcceptanceCase const& test : cases)
    {
        std::vector<uint8_t> bytes = canonical;
        test.change(bytes);
        TestSupport::LogCapture log;
        std::unique_ptr<WavData> wav = Parse(bytes);
        EXPECT_EQ(wav != nullptr, test.accepted) << test.what;
        // A rejected file is reported once, by name.
        std::vector<std::string> errors;
        for (auto const& line : log.Lines())
            if (line.level == Vexel::Log::Level::Error)
                errors.push_back(line.message);
        EXPECT_EQ(errors.size(), test.accepted ? 0u : 1u) << test.what;
        if (!errors.empty())
        {
            EXPECT_NE(errors[0].find("test.wav"), std::string::npos) << test.what;
        }
    }
}

TEST(WavDataTest, ReadsTheFieldsAndClampsTheDataToWholeFramesPresent)
{
    std::vector<uint8_t> bytes = AudioTest::MakeWav(2, 22050, std::vector<int16_t>(100, 7));
    std::unique_ptr<WavData> wav = Parse(bytes);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->GetChannels(), 2);
    EXPECT_EQ(wav->GetSampleRate(), 22050);
    EXPECT_EQ(wav->GetDataSize(), 200);
    EXPECT_EQ(wav->GetFrameCount(), 50);
    // 200 data bytes in frames of 4 bytes give 50 frames. The 20 bytes skipped at the start are 5
    // of those frames.
    EXPECT_EQ(wav->GetStartFrame(), 5); // 20 bytes of two-channel frames
    EXPECT_EQ(wav->GetSamples()[0], 7);

    struct ClampCase
    {
        const char* what;
        int channels;
        uint32_t declared;
        size_t present;
        int expected;
    };
    const ClampCase clamps[] = {
        {"size beyond the file", 1, 100000, 200, 200}, {"odd size, mono", 1, 199, 200, 198},
        {"stereo, part of a frame", 2, 198, 200, 196}, {"stereo, file ends mid-frame", 2, 1000, 202, 200},
        {"declared smaller", 1, 50, 200, 50},
    };
    for (ClampCase const& test : clamps)
    {
        std::vector<uint8_t> file = WavWithData(test.channels, test.declared, test.present);
        TestSupport::LogCapture log;
        std::unique_ptr<WavData> wav = Parse(file);
        ASSERT_TRUE(wav) << test.what;
        EXPECT_EQ(wav->GetDataSize(), test.expected) << test.what;
    }
}

TEST(WavDataTest, DataThatCannotBeHeardIsSaidOnce)
{
    // Playback starts 20 bytes into the samples: a whole frame must follow.
    struct Case
    {
        const char* what;
        int channels;
        uint32_t declared;
        size_t present;
        bool said;
    };
    // After clamping, something is heard only if a whole frame follows the 20 skipped bytes. 22
    // mono bytes leave one frame of 2, but 22 stereo bytes clamp to 20 and leave none. 24 stereo
    // bytes leave one frame of 4.
    const Case cases[] = {
        {"0 data bytes", 1, 0, 0, true},
        {"6 data bytes", 1, 6, 6, true},
        {"6 data bytes, stereo", 2, 6, 6, true},
        {"20 data bytes", 1, 20, 20, true},
        {"22 declared, 20 present", 1, 22, 20, true},
        {"22 data bytes", 1, 22, 22, false},
        {"22 data bytes, stereo", 2, 22, 22, true},
        {"24 data bytes, stereo", 2, 24, 24, false},
    };
    for (Case const& test : cases)
    {
        std::vector<uint8_t> file = WavWithData(test.channels, test.declared, test.present);
        TestSupport::LogCapture log;
        std::unique_ptr<WavData> wav = Parse(file);
        ASSERT_TRUE(wav) << test.what;
        if (!test.said)
        {
            EXPECT_TRUE(log.Lines().empty()) << test.what;
            continue;
        }
        // Such a file is still accepted, with exactly one line that names it and says it plays
        // nothing.
        ASSERT_EQ(log.Lines().size(), 1u) << test.what;
        EXPECT_NE(log.Lines()[0].message.find("test.wav"), std::string::npos) << test.what;
        EXPECT_NE(log.Lines()[0].message.find("plays nothing"), std::string::npos) << test.what;
    }
}

TEST(WavDataTest, MissingFileIsReportedByName)
{
    TestSupport::LogCapture log;
    // Loading a path that does not exist returns null and logs one line that names the file.
    EXPECT_EQ(WavData::Load("/nonexistent/folder/nothing.wav"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].message.find("nothing.wav"), std::string::npos);
}

// A sound that is not a readable file is refused with what it is, and a
// pipe does not hang the first shot.
TEST(WavDataTest, ASoundThatIsNotAReadableFileIsRefusedWithTheReason)
{
    TempDirectory folder;
    // Each kind of non-file gets its own path and log capture. The message must match exactly, and
    // the path must still be the same kind after the load, so loading leaves it as it was.
    for (TestSupport::FileKind::Enum kind : TestSupport::AllFileKinds)
    {
        SCOPED_TRACE(TestSupport::FileKindName(kind));
        const std::string path = folder.File("laserfire" + std::to_string(int(kind)) + ".wav");
        ASSERT_TRUE(TestSupport::MakeFileKind(kind, path));
        TestSupport::LogCapture log;
        TestSupport::AsAnOrdinaryUser([&] { EXPECT_EQ(WavData::Load(path), nullptr); });
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].message, "\"" + path + "\" " + TestSupport::FileKindProblem(kind));
        EXPECT_TRUE(TestSupport::IsFileKind(kind, path));
    }
}

TEST(WavDataTest, TheGeneratedSoundsAreAccepted)
{
    for (const char* name : AudioTest::kGeneratedSounds)
    {
        TestSupport::LogCapture log;
        std::unique_ptr<WavData> wav(WavData::Load(AudioTest::DataDirectory() + "/" + name + ".wav"));
        ASSERT_TRUE(wav) << name;
        EXPECT_TRUE(log.Lines().empty()) << name;
        EXPECT_EQ(wav->GetChannels(), 1) << name;
        // Each generated sound is mono, logs nothing, and has frames after the start frame. Ten
        // 16-bit samples make up the 20 bytes that playback skips.
        EXPECT_GT(wav->GetFrameCount(), wav->GetStartFrame()) << name;
        // The first 20 bytes are silence.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(wav->GetSamples()[i], 0) << name << " sample " << i;
    }
}

} // namespace
