/*
 * Tests the 16-byte SpawnRecord, the SpawnList functions that expand, save and load lists of
 * records, and the int32 stream helpers they use. Hex turns a record's ToBytes output into text,
 * so layouts and round trips compare as plain strings. Expansion turns each record's relative
 * delay into an absolute startTick, drops records whose count is 0 and returns the tick when the
 * last group ends. Saving writes an int32 count followed by the raw records. Loading must reject
 * bad counts, unknown kinds and cut-short streams, and in each case it leaves the list empty and
 * sets an error message.
 */
#include "game/simulation/EnemyKind.h"
#include "game/simulation/Packing.h"
#include "game/simulation/RawFields.h"
#include "game/simulation/SpawnList.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Each byte becomes two digits, high nibble first, in the record's saved byte order, so a 16-byte
// record becomes 32 characters.
std::string Hex(const SpawnRecord& record)
{
    uint8_t bytes[SpawnRecord::kBytes];
    record.ToBytes(bytes);
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// A Peon at angle 0 and radius 100 where only delay, count and interval vary, which are the fields
// the expansion cases change.
SpawnRecord Counted(uint16_t delay, uint8_t count, uint8_t interval)
{
    return SpawnRecord(delay, 0.0f, 100.0f, EnemyKind::Peon, count, interval);
}

// The offsets pin each field to its byte in the saved form. Fields are filled so their bytes run
// 01 to 10 in order, with two-byte fields stored low byte first (0x0201 gives 01 02). The hex
// string therefore checks both the layout and that ToBytes keeps memory order, and FromBytes on
// the same bytes must give an identical record.
TEST(SpawnRecordTest, LayoutIsTheSavedForm)
{
    static_assert(sizeof(SpawnRecord) == 16, "16 raw bytes");
    EXPECT_EQ(0u, offsetof(SpawnRecord, radiusMin));
    EXPECT_EQ(2u, offsetof(SpawnRecord, radiusMax));
    EXPECT_EQ(4u, offsetof(SpawnRecord, angleStart));
    EXPECT_EQ(5u, offsetof(SpawnRecord, angleWidth));
    EXPECT_EQ(6u, offsetof(SpawnRecord, delay));
    EXPECT_EQ(8u, offsetof(SpawnRecord, speed));
    EXPECT_EQ(9u, offsetof(SpawnRecord, interval));
    EXPECT_EQ(10u, offsetof(SpawnRecord, count));
    EXPECT_EQ(11u, offsetof(SpawnRecord, kind));
    EXPECT_EQ(12u, offsetof(SpawnRecord, reserved));
    EXPECT_EQ(13u, offsetof(SpawnRecord, countdown));
    EXPECT_EQ(14u, offsetof(SpawnRecord, startTick));

    SpawnRecord record;
    record.radiusMin = 0x0201;
    record.radiusMax = 0x0403;
    record.angleStart = 5;
    record.angleWidth = 6;
    record.delay = 0x0807;
    record.speed = 9;
    record.interval = 10;
    record.count = 11;
    record.kind = 12;
    record.reserved = 13;
    record.countdown = 14;
    record.startTick = 0x100F;
    EXPECT_EQ("0102030405060708090A0B0C0D0E0F10", Hex(record));
    EXPECT_EQ(Hex(record), Hex(SpawnRecord::FromBytes(reinterpret_cast<const uint8_t*>(
                               "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10"))));
}

// A default record is all zero bytes. The single-angle constructor gives width 0, count 1,
// interval 0 and speed 0, and its radiusMin equals PackRadius of the given radius.
TEST(SpawnRecordTest, ConstructorsPackAnglesAndRadii)
{
    EXPECT_EQ("00000000000000000000000000000000", Hex(SpawnRecord()));

    // One enemy at -25 degrees, 320 from the centre.
    SpawnRecord fixed(7, -25.0f, 320.0f, EnemyKind::Expendable);
    EXPECT_EQ(PackRadius(320.0f), fixed.radiusMin);
    EXPECT_EQ(17919, fixed.radiusMax);
    EXPECT_EQ(238, fixed.angleStart);
    EXPECT_EQ(0, fixed.angleWidth);
    EXPECT_EQ(7, fixed.delay);
    EXPECT_EQ(1, fixed.count);
    EXPECT_EQ(0, fixed.interval);
    EXPECT_EQ(EnemyKind::Expendable, fixed.kind);
    EXPECT_EQ(0, fixed.speed);

    SpawnRecord counted(0, 90.0f, 200.0f, EnemyKind::Streamer, 12, 5);
    EXPECT_EQ(12, counted.count);
    EXPECT_EQ(5, counted.interval);
    EXPECT_EQ(63, counted.angleStart);

    // The sector 0 ± 25 starts at -25 and is 50 wide; radii below 40 pack as 40.
    SpawnRecord sector(3, 0.0f, 50.0f, 20.0f, 2000.0f, EnemyKind::RedCarrier);
    EXPECT_EQ(238, sector.angleStart);
    EXPECT_EQ(35, sector.angleWidth);
    EXPECT_EQ(0, sector.radiusMin);
    EXPECT_EQ(65535, sector.radiusMax);
    EXPECT_EQ(1, sector.count);
    EXPECT_EQ(0, sector.interval);

    // A 360-degree sector centred on 180 starts where PackDegrees(0) does and takes the largest
    // width a byte holds, 255.
    SpawnRecord group(0, 180.0f, 360.0f, 190.0f, 240.0f, EnemyKind::Streamer, 30, 5);
    EXPECT_EQ(PackDegrees(0.0f), group.angleStart);
    EXPECT_EQ(255, group.angleWidth);
    EXPECT_EQ(30, group.count);
    EXPECT_EQ(5, group.interval);
}

// An empty list and a list of spent records (count 0) both expand to end tick 0 and come out
// empty.
TEST(SpawnListTest, ExpansionDropsSpentRecordsAndTimesTheRest)
{
    SpawnList empty;
    EXPECT_EQ(0, ExpandSpawnList(empty));
    EXPECT_TRUE(empty.empty());

    SpawnList spent = {Counted(5, 0, 3), Counted(0, 0, 0)};
    EXPECT_EQ(0, ExpandSpawnList(spent));
    EXPECT_TRUE(spent.empty());

    // Delays 0, 10, 5 start at 0, 10, 15; four at interval 0 from 15 end at 19.
    SpawnList list = {Counted(0, 2, 3), Counted(10, 1, 0), Counted(7, 0, 0), Counted(5, 4, 0)};
    EXPECT_EQ(19, ExpandSpawnList(list));
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(0, list[0].startTick);
    EXPECT_EQ(10, list[1].startTick);
    // The spent record's delay is dropped with it.
    EXPECT_EQ(15, list[2].startTick);
    // Each kept record's delay is zeroed once its timing has moved into startTick, so a second
    // expansion sees only zero delays.
    for (const SpawnRecord& record : list)
        EXPECT_EQ(0, record.delay);

    // The longest group sets the end, not the last one.
    SpawnList overlap = {Counted(0, 10, 20), Counted(5, 1, 0)};
    // Ten spawns at interval 20 from tick 0 end at 200, later than the single record starting at
    // 5.
    EXPECT_EQ(200, ExpandSpawnList(overlap));

    // A second expansion keeps the start ticks' order but restarts time.
    EXPECT_EQ(200, ExpandSpawnList(overlap));
    // With all delays already zeroed by the first expansion, the second record now starts at 0
    // instead of 5.
    EXPECT_EQ(0, overlap[1].startTick);
}

// Three delays of 40000 would sum to start ticks of 40000, 80000 and 120000. The start ticks stop
// at 65535, and so does the returned end tick.
TEST(SpawnListTest, ExpansionCapsStartAndEndTicks)
{
    SpawnList list;
    for (int i = 0; i < 3; ++i)
        list.push_back(Counted(40000, 200, 255));
    EXPECT_EQ(65535, ExpandSpawnList(list));
    EXPECT_EQ(40000, list[0].startTick);
    EXPECT_EQ(65535, list[1].startTick);
    EXPECT_EQ(65535, list[2].startTick);
}

// An empty list saves as a zero count alone, four bytes in all.
TEST(SpawnListTest, SavedFormIsCountThenRawRecords)
{
    std::ostringstream none;
    SaveSpawnList(SpawnList(), none);
    EXPECT_EQ(std::string(4, '\0'), none.str());

    SpawnList list = {SpawnRecord(0, 0.0f, 50.0f, 320.0f, 320.0f, EnemyKind::Peon, 40, 6), Counted(9, 3, 2)};
    list[0].speed = 128;
    list[1].countdown = 4;
    list[1].startTick = 300;
    std::ostringstream out;
    SaveSpawnList(list, out);
    std::string bytes = out.str();
    // The 4-byte count is followed by 2 records of 16 bytes each.
    ASSERT_EQ(4u + 32u, bytes.size());
    EXPECT_EQ(std::string("\x02\x00\x00\x00", 4), bytes.substr(0, 4));
    EXPECT_EQ(std::string("\xFF\x45\xFF\x45\xEE\x23\x00\x00\x80\x06\x28\x00\x00\x00\x00\x00", 16),
              bytes.substr(4, 16));

    std::istringstream in(bytes);
    // The target list starts with one record to show that loading replaces its contents rather
    // than appending.
    SpawnList loaded = {Counted(1, 1, 1)};
    std::string error;
    ASSERT_TRUE(LoadSpawnList(loaded, in, &error)) << error;
    ASSERT_EQ(2u, loaded.size());
    EXPECT_EQ(Hex(list[0]), Hex(loaded[0]));
    EXPECT_EQ(Hex(list[1]), Hex(loaded[1]));
    // Nothing read past the list.
    EXPECT_EQ(std::streampos(36), in.tellg());
}

// Every malformed input must make LoadSpawnList return false, leave the one-record list empty and
// fill in error.
TEST(SpawnListTest, LoadingRefusesWhatSaveCannotHaveWritten)
{
    SpawnList two = {Counted(1, 2, 3), Counted(4, 5, 6)};
    std::ostringstream out;
    SaveSpawnList(two, out);
    const std::string good = out.str();

    // Writes a count followed by that many 16-byte zero records. The "huge count" case supplies
    // only 2 records behind a count of 0x7FFFFFFF.
    auto withCount = [](int32_t count, size_t records)
    {
        std::ostringstream s;
        WriteInt32(s, count);
        s << std::string(records * 16, '\0');
        return s.str();
    };
    std::string badKind = good;
    // Byte 4 + 16 + 11 is the kind byte of the second record: past the count, past the first
    // record, then kind's offset 11.
    badKind[4 + 16 + 11] = 55;

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"negative count", withCount(-1, 0)},
        {"count past the bound", withCount(65536, 0)},
        {"huge count", withCount(0x7FFFFFFF, 2)},
        {"kind outside the table", badKind},
    };
    // Cut at every byte of a two-record list.
    for (size_t cut = 0; cut < good.size(); ++cut)
        cases.push_back({"truncated", good.substr(0, cut)});

    for (const Case& c : cases)
    {
        std::istringstream in(c.bytes);
        SpawnList list = {Counted(1, 1, 1)};
        std::string error;
        EXPECT_FALSE(LoadSpawnList(list, in, &error)) << c.name << " (" << c.bytes.size() << " bytes)";
        EXPECT_TRUE(list.empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// A count equal to kMaxSavedSpawnRecords is still accepted, and every record it announces is read.
TEST(SpawnListTest, LargestSavedListLoads)
{
    std::ostringstream s;
    WriteInt32(s, kMaxSavedSpawnRecords);
    s << std::string(size_t(kMaxSavedSpawnRecords) * 16, '\0');
    std::istringstream in(s.str());
    SpawnList list;
    EXPECT_TRUE(LoadSpawnList(list, in));
    EXPECT_EQ(size_t(kMaxSavedSpawnRecords), list.size());
}

// WriteInt32 emits little-endian bytes, so -2 is FE FF FF FF. After three good reads the stream is
// still good. A fifth field of 0 to 3 bytes reads as -1 and leaves the stream failed, and reading
// again still gives -1. Since -1 is also a valid value, a reader has to check the stream, not the
// result.
TEST(RawFieldsTest, Int32IsFourLittleEndianBytesAndMinusOneWhenCutShort)
{
    std::ostringstream out;
    WriteInt32(out, 3);
    WriteInt32(out, -2);
    WriteInt32(out, 0x01020304);
    EXPECT_EQ(std::string("\x03\x00\x00\x00\xFE\xFF\xFF\xFF\x04\x03\x02\x01", 12), out.str());

    // Whatever is left of a fifth field, the read gives -1 and the stream
    // tells the short read apart.
    const std::string tails[] = {"", std::string("\x07", 1), std::string("\x07\x00", 2), "\x07\x08\x09"};
    for (std::string const& tail : tails)
    {
        std::istringstream in(out.str() + tail);
        EXPECT_EQ(3, ReadInt32(in));
        EXPECT_EQ(-2, ReadInt32(in));
        EXPECT_EQ(0x01020304, ReadInt32(in));
        EXPECT_TRUE(in.good());
        EXPECT_EQ(-1, ReadInt32(in)) << tail.size() << " bytes left";
        EXPECT_FALSE(in);
        EXPECT_EQ(-1, ReadInt32(in)) << tail.size() << " bytes left";
    }
}

} // namespace
