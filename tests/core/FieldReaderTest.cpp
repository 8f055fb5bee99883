/*
 * Writes one record of seven little-endian fields to memory and to a stream and checks the bytes
 * against kRecord, then reads them back through FieldReader over the same bytes held in memory or
 * in a stream. Source builds either kind of reader over one copy of the bytes, and ReadRecord
 * reads the fields in order and stops at the first that fails. The remaining tests cut the record
 * short, give strings lengths out of range, and read or skip past the end. They check that a
 * reader stops for good at its first failure, remembers where that field started and leaves the
 * failed target untouched.
 */
#include "engine/core/FieldReader.h"
#include "engine/core/FieldWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

using Vexel::IO::FieldReader;
using Vexel::IO::FieldWriter;

namespace
{

// A byte, an int16, an int32, a float, an int64, a double, a string: 33 bytes.
const std::string kRecord("\x07"
                          "\xFE\xFF"
                          "\x04\x03\x02\x01"
                          "\x00\x00\xC0\x3F"
                          "\x08\x07\x06\x05\x04\x03\x02\x01"
                          "\x00\x00\x00\x00\x00\x00\xF8\xBF"
                          "\x02\x00\x00\x00"
                          "ok",
                          33);

// Field order and types must match kRecord byte for byte, since both writer tests compare against
// it.
void WriteRecord(FieldWriter& writer)
{
    writer.Write<uint8_t>(7);
    writer.Write<int16_t>(-2);
    writer.Write<int32_t>(0x01020304);
    writer.Write(1.5f);
    writer.Write<int64_t>(0x0102030405060708LL);
    writer.Write(-1.5);
    writer.WriteString("ok");
}

// The starting values differ from what kRecord holds, so a field that a failed read left alone
// shows up.
struct Record
{
    uint8_t byte = 0;
    int16_t shortValue = 0;
    int32_t word = 0;
    float single = 0.0f;
    int64_t longValue = 0;
    double real = 0.0;
    std::string text = "-";
};

// Reads field by field; how many fields were read.
int ReadRecord(FieldReader& reader, Record& record)
{
    // One reader per field, in kRecord order; the string may be at most 8 bytes long.
    const std::function<bool()> fields[] = {
        [&] { return reader.Read(record.byte); },         [&] { return reader.Read(record.shortValue); },
        [&] { return reader.Read(record.word); },         [&] { return reader.Read(record.single); },
        [&] { return reader.Read(record.longValue); },    [&] { return reader.Read(record.real); },
        [&] { return reader.ReadString(record.text, 8); }};
    int read = 0;
    for (auto const& field : fields)
    {
        // The first failed field ends the count, and later fields are not tried.
        if (!field())
            break;
        read++;
    }
    return read;
}

// The same bytes from memory and from a stream.
struct Source
{
    // bytes is declared before stream and reader, so both are built after the member copy exists;
    // the memory reader uses this->bytes (the member, not the parameter it shadows), so its
    // pointer stays valid for the life of Source.
    explicit Source(std::string const& bytes, bool fromStream)
        : bytes(bytes), stream(bytes),
          reader(fromStream ? new FieldReader(stream)
                            : new FieldReader(reinterpret_cast<const uint8_t*>(this->bytes.data()),
                                              int(this->bytes.size())))
    {
    }
    std::string bytes;
    std::istringstream stream;
    std::unique_ptr<FieldReader> reader;
};

TEST(FieldWriter, WritesLittleEndianFieldsToMemoryAndToAStream)
{
    FieldWriter collected;
    WriteRecord(collected);
    EXPECT_EQ(kRecord, collected.Bytes());

    std::ostringstream out;
    FieldWriter streamed(out);
    WriteRecord(streamed);
    EXPECT_EQ(kRecord, out.str());
    // A writer given a stream sends its bytes there and collects none.
    EXPECT_TRUE(streamed.Bytes().empty());
}

TEST(FieldReader, ReadsEveryFieldBackFromMemoryAndFromAStream)
{
    for (bool fromStream : {false, true})
    {
        Source source(kRecord, fromStream);
        Record record;
        EXPECT_EQ(7, ReadRecord(*source.reader, record)) << fromStream;
        EXPECT_EQ(7, record.byte);
        EXPECT_EQ(-2, record.shortValue);
        EXPECT_EQ(0x01020304, record.word);
        EXPECT_EQ(1.5f, record.single);
        EXPECT_EQ(0x0102030405060708LL, record.longValue);
        EXPECT_EQ(-1.5, record.real);
        EXPECT_EQ("ok", record.text);
        EXPECT_FALSE(source.reader->Failed());
        EXPECT_EQ(-1, source.reader->FailedAt());
        EXPECT_EQ(33, source.reader->Position());
        // A stream reader reports -1 here, while the memory reader ends with 0 left.
        EXPECT_EQ(fromStream ? -1 : 0, source.reader->Remaining());
    }
}

TEST(FieldReader, AFileCutShortKeepsTheFieldsBeforeAndStopsAtTheDamage)
{
    struct Case
    {
        int length;
        int fieldsRead;
        int failedAt; // where the first field that could not be read starts
    };
    // Fields start at offsets 0, 1, 3, 7, 11, 19 and 27 (sizes 1, 2, 4, 4, 8 and 8, then a 4-byte
    // length and the text). With 18 bytes, the int64 at 11 needs bytes up to 19, so four fields
    // are read and failure is at 11. With 29 to 32 bytes the string fails at 27, its start,
    // whether its length or its text is cut.
    const Case cases[] = {{0, 0, 0},   {1, 1, 1},   {2, 1, 1},   {3, 2, 3},   {6, 2, 3},   {7, 3, 7},
                          {18, 4, 11}, {19, 5, 19}, {27, 6, 27}, {29, 6, 27}, {31, 6, 27}, {32, 6, 27}};
    for (bool fromStream : {false, true})
        for (Case const& test : cases)
        {
            Source source(kRecord.substr(0, size_t(test.length)), fromStream);
            Record record;
            EXPECT_EQ(test.fieldsRead, ReadRecord(*source.reader, record))
                << test.length << " " << fromStream;
            EXPECT_TRUE(source.reader->Failed());
            EXPECT_EQ(test.failedAt, source.reader->FailedAt()) << test.length << " " << fromStream;
            if (!fromStream)
            {
                // A memory reader that has failed reports nothing remaining.
                EXPECT_EQ(0, source.reader->Remaining());
            }
            // The field that failed and the later ones are left alone.
            if (test.fieldsRead < 7)
            {
                EXPECT_EQ("-", record.text);
            }
            if (test.fieldsRead < 1)
            {
                EXPECT_EQ(0, record.byte);
            }
            // Stopped for good, even for a field that would fit.
            uint8_t byte = 42;
            EXPECT_FALSE(source.reader->Read(byte));
            // Even Skip(0), which needs no bytes, fails once the reader has failed.
            EXPECT_FALSE(source.reader->Skip(0));
            EXPECT_EQ(42, byte);
            EXPECT_EQ(test.failedAt, source.reader->FailedAt());
        }
}

TEST(FieldReader, AStringLengthOutsideItsRangeIsDamageAtTheLength)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int maxLength;
        bool ok;
    };
    const Case cases[] = {
        {"fits",
         std::string("\x03\x00\x00\x00"
                     "abc",
                     7),
         3, true},
        {"empty", std::string("\x00\x00\x00\x00", 4), 3, true},
        {"above the longest",
         std::string("\x04\x00\x00\x00"
                     "abcd",
                     8),
         3, false},
        {"negative", std::string("\xFF\xFF\xFF\xFF", 4), 3, false},
        {"longer than what is left",
         std::string("\x03\x00\x00\x00"
                     "ab",
                     6),
         3, false},
    };
    for (bool fromStream : {false, true})
        for (Case const& test : cases)
        {
            // One leading byte puts the string at offset 1, which is where FailedAt must point
            // when its length is refused.
            Source source(std::string("\x09", 1) + test.bytes, fromStream);
            FieldReader& reader = *source.reader;
            uint8_t first = 0;
            ASSERT_TRUE(reader.Read(first));
            std::string text = "-";
            EXPECT_EQ(test.ok, reader.ReadString(text, test.maxLength)) << test.name << " " << fromStream;
            EXPECT_EQ(test.ok ? -1 : 1, reader.FailedAt()) << test.name << " " << fromStream;
            if (!test.ok)
            {
                EXPECT_EQ("-", text) << test.name;
            }
        }
}

TEST(FieldReader, BytesAndSkipsTakeWhatIsThereOrStop)
{
    for (bool fromStream : {false, true})
    {
        Source source(std::string("\x01\x02\x03\x04\x05", 5), fromStream);
        FieldReader& reader = *source.reader;
        uint8_t bytes[3] = {0, 0, 0};
        EXPECT_TRUE(reader.Skip(1));
        EXPECT_TRUE(reader.ReadBytes(bytes, 3));
        EXPECT_EQ(2, bytes[0]);
        EXPECT_EQ(4, bytes[2]);
        // After Skip(1) and three bytes, only one of the five bytes is left, so this fails at
        // offset 4 and copies nothing.
        EXPECT_FALSE(reader.ReadBytes(bytes, 2)); // one left
        EXPECT_EQ(2, bytes[0]);                   // untouched
        EXPECT_EQ(4, reader.FailedAt());
    }
    for (bool fromStream : {false, true})
    {
        Source source(std::string("\x01\x02", 2), fromStream);
        EXPECT_FALSE(source.reader->Skip(3)) << fromStream;
        EXPECT_EQ(0, source.reader->FailedAt());
        Source negative(std::string("\x01\x02", 2), fromStream);
        // This needs a fresh reader, since the previous one has already failed; a negative count
        // is refused.
        EXPECT_FALSE(negative.reader->Skip(-1)) << fromStream;
    }
    // No bytes at all: every read fails at byte 0.
    FieldReader none(nullptr, 12);
    int32_t value = 5;
    EXPECT_EQ(0, none.Remaining());
    EXPECT_FALSE(none.Read(value));
    EXPECT_EQ(5, value);
    EXPECT_EQ(0, none.FailedAt());
}

} // namespace
