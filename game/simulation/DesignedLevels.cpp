/*
 * Holds the wave scripts of the designed levels and the tutorial as constexpr tables of Line
 * values, and expands a requested wave into SpawnRecords appended to a SpawnList. Each table is a
 * flat sequence: a Wave line opens a wave and carries its speed scale and rotation kind, and the
 * lines up to the next Wave line describe its enemies. AppendScriptWave finds the Wave line by
 * number, writes its style, and hands each following line to AppendLine. AppendLine turns a Group
 * into one record and a Run or Fan into one record per enemy. A compile-time check keeps the level
 * table numbered from 0 upward with no gaps.
 */
#include "game/simulation/DesignedLevels.h"

#include "game/simulation/EnemyKind.h"
#include "game/simulation/WaveRotation.h"

#include <cstddef>

namespace
{

using Kind = EnemyKind::Enum;
using Rotation = WaveRotation::Enum;

// Selects how AppendLine expands a line. Group becomes one record that the SpawnRecord repeats
// count times. Run and Fan become one record per enemy, with positions computed here. Wave
// produces no records and only marks where a wave begins.
struct LineShape
{
    enum Enum
    {
        Wave,  // starts a wave: its number, speed scale and rotation kind
        Group, // count enemies, one every interval ticks, in a sector and distance range
        Run,   // count single enemies stepping in angle and distance
        Fan,   // count pairs at +-(k x angleStep), k from 1, opening outward
    };
};

// One line of a wave script. Delays are relative to the record before; a
// sector is angle +- half, in degrees; distances are from the planet centre.
struct Line
{
    // Decides which of the fields below AppendLine reads. The builders set every field a shape
    // does not use to zero.
    LineShape::Enum shape;
    int wave; // Wave: its number, speed scale and rotation kind (last)
    float speedScale;
    // For a Group this is the wait before its first enemy, with interval spacing the rest inside
    // the record. For a Run or Fan it is the wait before the first single or pair; nextDelay
    // covers the later ones.
    int delay; // before the line's first record
    // For a Group, the number of enemies held in its one record. For a Run, the number of records.
    // For a Fan, the number of pairs, so a Fan yields 2 x count records.
    int count;
    Kind kind;
    // Ticks between enemies inside one Group record. The single-enemy builders set it to 0.
    int interval;  // Group
    int nextDelay; // Run and Fan: before each later single or pair
    int pairDelay; // Fan: before the second of a pair
    // half is a half-width in degrees, and Append doubles it for SpawnRecord. For example, angle 0
    // with half 25 covers -25..25 and is passed on as width 50. rMin equal to rMax fixes the
    // distance.
    float angle, half, rMin, rMax;
    float angleStep, radiusStep; // Run: from angle and rMin; Fan: angleStep
    // Defaults to None so the aggregate initialisers in Group, and the builders built on it, can
    // leave it out. Only Wave lines set it.
    Rotation rotationKind = Rotation::None;
};

// Every field a Wave line does not use is zero. Kind::Peon only fills the slot: AppendLine emits
// nothing for Wave lines, and AppendScriptWave reads only shape, wave, speedScale and rotationKind
// from them.
constexpr Line Wave(int wave, float speedScale, Rotation rotationKind)
{
    return Line{LineShape::Wave, wave, speedScale, 0, 0, Kind::Peon, 0, 0, 0, 0, 0, 0, 0, 0, 0, rotationKind};
}

constexpr Line Group(int delay, int count, Kind kind, int interval, float angle, float half, float rMin,
                     float rMax)
{
    // The positional initialiser must follow Line's field order exactly. Its 15 values end at
    // radiusStep and leave rotationKind at its default.
    return Line{LineShape::Group, 0, 0, delay, count, kind, interval, 0, 0, angle, half, rMin, rMax, 0, 0};
}

// One enemy in a sector and distance range.
constexpr Line OneIn(int delay, Kind kind, float angle, float half, float rMin, float rMax)
{
    // Interval 0 suits a single enemy, since no second enemy follows inside the record.
    return Group(delay, 1, kind, 0, angle, half, rMin, rMax);
}

// One enemy at a fixed angle and distance.
constexpr Line One(int delay, Kind kind, float angle, float radius)
{
    // Half-width 0 and rMin equal to rMax pin the enemy to one angle and one distance. For
    // example, One(0, MissileBoss, 0, 290) places it at 0 degrees, distance 290, with no wait.
    return OneIn(delay, kind, angle, 0, radius, radius);
}

// Single enemies at angle + i x angleStep, radius + i x radiusStep.
constexpr Line Run(int count, int delay, int nextDelay, Kind kind, float angle, float angleStep, float radius,
                   float radiusStep)
{
    // Built on Group so delay, count, kind, angle and the starting radius land in the same fields.
    // Only the shape, the later delay and the two steps are then changed. Half-width 0 makes each
    // enemy exact.
    Line line = Group(delay, count, kind, 0, angle, 0, radius, radius);
    line.shape = LineShape::Run;
    line.nextDelay = nextDelay;
    line.angleStep = angleStep;
    line.radiusStep = radiusStep;
    return line;
}

// Pairs at +-(k x angleStep) for k = 1..count, all at one distance.
constexpr Line Fan(int count, int delay, int nextDelay, int pairDelay, Kind kind, float angleStep,
                   float radius)
{
    // Reuses Run with start angle 0 and radius step 0, so every pair is mirrored about angle 0 at
    // one distance. Only the shape and the delay inside a pair are then set.
    Line line = Run(count, delay, nextDelay, kind, 0, angleStep, radius, 0);
    line.shape = LineShape::Fan;
    line.pairDelay = pairDelay;
    return line;
}

// The 64 designed levels in order, each a wave line and then its groups.
// clang-format off
constexpr Line kLevels[] = {
    Wave(0, 1.0f, Rotation::None),
        Group(0, 40, Kind::Peon, 6, 0, 25, 320, 320),
    Wave(1, 1.0f, Rotation::None),
        Group(0, 40, Kind::Peon, 7, 0, 25, 320, 320),
        Group(60, 5, Kind::RedCarrier, 24, 0, 25, 260, 320),
    Wave(2, 1.0f, Rotation::None),
        Group(0, 40, Kind::Peon, 9, 0, 25, 240, 320),
        One(0, Kind::MissileBoss, 0, 290),
        Group(90, 3, Kind::RedCarrier, 40, 0, 25, 240, 320),
    Wave(3, 1.0f, Rotation::None),
        Group(0, 70, Kind::Drifter, 3, 0, 60, 310, 340),
    Wave(4, 1.0f, Rotation::None),
        Group(0, 20, Kind::SnakeRandomSide, 18, 0, 90, 220, 320),
    Wave(5, 1.0f, Rotation::HalfOrNone),
        Group(0, 45, Kind::Hulk, 10, 0, 27.5f, 150, 200),
        Group(60, 30, Kind::Peon, 7, 0, 17.5f, 180, 230),
    Wave(6, 1.0f, Rotation::Any),
        OneIn(0, Kind::Splicer, 0, 60, 230, 240),
        OneIn(30, Kind::Splicer, 120, 60, 260, 270),
        OneIn(50, Kind::Splicer, 240, 60, 290, 300),
    Wave(7, 1.0f, Rotation::HalfOrNone),
        Group(0, 60, Kind::Peon, 14, 0, 25, 220, 300),
        One(0, Kind::ChevronBoss, -22, 320),
        One(0, Kind::ChevronBoss, 22, 320),
        OneIn(90, Kind::Splicer, 0, 7, 300, 320),
    Wave(8, 0.65f, Rotation::Any),
        Group(0, 25, Kind::Peon, 1, 0, 180, 240, 240),
        Group(0, 42, Kind::Peon, 9, 0, 180, 190, 240),
        Group(90, 30, Kind::Streamer, 5, 0, 180, 190, 240),
    Wave(9, 1.0f, Rotation::HalfOrNone),
        Group(0, 3, Kind::RedCarrier, 4, 0, 15, 270, 290),
        Group(20, 11, Kind::RedCarrier, 48, 0, 12, 250, 320),
        Group(40, 24, Kind::SnakeRandomSide, 32, 0, 5, 250, 310),
    Wave(10, 0.92f, Rotation::HalfOrNone),
        Group(0, 3, Kind::Builder, 7, 0, 20, 180, 210),
        Group(0, 4, Kind::Builder, 7, 180, 20, 190, 220),
        Group(30, 20, Kind::Peon, 1, 0, 180, 220, 250),
        Group(20, 8, Kind::Streamer, 5, 0, 180, 235, 250),
        Group(170, 15, Kind::Streamer, 8, 0, 15, 260, 320),
        Group(30, 15, Kind::Streamer, 8, 180, 15, 260, 320),
    Wave(11, 0.88f, Rotation::HalfOrNone),
        Group(0, 15, Kind::Hulk, 1, 90, 80, 200, 205),
        Group(60, 22, Kind::Hulk, 1, 90, 70, 215, 220),
        Group(80, 16, Kind::Speeder, 10, 90, 50, 260, 300),
    Wave(12, 1.0f, Rotation::HalfOrNone),
        One(0, Kind::Splicer, 60, 195),
        One(0, Kind::Splicer, 120, 195),
        Group(60, 8, Kind::Hive, 10, 90, 45, 270, 300),
    Wave(13, 0.85f, Rotation::HalfOrNone),
        One(0, Kind::Builder, -15, 195),
        One(0, Kind::Builder, 15, 195),
        One(0, Kind::Builder, 75, 195),
        One(0, Kind::Builder, 105, 195),
        One(0, Kind::Builder, 165, 195),
        One(0, Kind::Builder, 195, 195),
        One(0, Kind::Builder, 255, 195),
        One(0, Kind::Builder, 285, 195),
        Group(80, 6, Kind::RedCarrier, 28, 0, 25, 235, 280),
        Group(100, 10, Kind::Hulk, 24, 180, 25, 235, 280),
    Wave(14, 0.74f, Rotation::HalfOrNone),
        Group(0, 5, Kind::Hive, 45, 130, 10, 270, 285),
        Group(0, 4, Kind::Hive, 50, 40, 10, 270, 285),
        OneIn(110, Kind::Driller, 50, 5, 180, 180),
        OneIn(30, Kind::Driller, 90, 5, 180, 180),
        OneIn(60, Kind::Driller, 120, 5, 180, 180),
        OneIn(200, Kind::Driller, 90, 15, 280, 300),
    Wave(15, 1.0f, Rotation::HalfOrNone),
        One(0, Kind::RedCarrierBoss, 0, 300),
        Group(30, 15, Kind::Drifter, 15, 0, 15, 240, 300),
        Group(250, 60, Kind::Peon, 12, 0, 25, 220, 270),
        Group(60, 15, Kind::Streamer, 35, 0, 30, 240, 250),
    Wave(16, 1.0f, Rotation::Quarters),
        Group(0, 32, Kind::Expendable, 7, 0, 30, 200, 270),
        Group(140, 32, Kind::Expendable, 3, 90, 25, 190, 240),
        Group(140, 32, Kind::Expendable, 1, 0, 20, 150, 210),
    Wave(17, 1.0f, Rotation::Quarters),
        Group(0, 32, Kind::Wanderer, 9, 0, 30, 240, 240),
        Group(90, 32, Kind::Expendable, 9, 0, 2.5f, 230, 240),
    Wave(18, 0.88f, Rotation::HalfOrNone),
        Group(0, 10, Kind::GunshipRandomSide, 35, 0, 10, 210, 250),
    Wave(19, 1.0f, Rotation::Quarters),
        One(0, Kind::GreenCarrier, 0, 230),
        One(0, Kind::GreenCarrier, 11, 210),
        One(0, Kind::GreenCarrier, -11, 220),
        Group(50, 24, Kind::Expendable, 10, 0, 35, 200, 240),
        One(110, Kind::GreenCarrier, 0, 290),
        One(0, Kind::GreenCarrier, -9, 290),
        One(0, Kind::GreenCarrier, 9, 290),
        One(0, Kind::GreenCarrier, -18, 290),
        One(0, Kind::GreenCarrier, 18, 290),
        One(0, Kind::GreenCarrier, -27, 290),
        One(0, Kind::GreenCarrier, 27, 290),
        One(0, Kind::GreenCarrier, -36, 290),
        One(0, Kind::GreenCarrier, 36, 290),
        One(0, Kind::GreenCarrier, -45, 290),
        One(0, Kind::GreenCarrier, 45, 290),
    Wave(20, 1.0f, Rotation::HalfOrNone),
        One(0, Kind::Predator, -30, 145),
        One(0, Kind::Predator, 150, 145),
        One(0, Kind::Predator, -31, 165),
        One(0, Kind::Predator, 149, 165),
        One(0, Kind::Predator, -32, 185),
        One(0, Kind::Predator, 148, 185),
        One(0, Kind::Predator, -33, 205),
        One(0, Kind::Predator, 147, 205),
        One(0, Kind::Predator, -34, 225),
        One(0, Kind::Predator, 146, 225),
        Group(120, 22, Kind::Expendable, 10, 0, 35, 190, 240),
        Group(6, 22, Kind::Expendable, 10, 180, 35, 190, 240),
    Wave(21, 1.0f, Rotation::Any),
        Run(5, 0, 0, Kind::Proven, 0, 72, 250, 0),
        Run(5, 60, 0, Kind::Converter, 36, 72, 230, 0),
    Wave(22, 1.0f, Rotation::HalfOrNone),
        One(0, Kind::Starburst, 90, 260),
        Group(30, 44, Kind::Expendable, 12, 90, 45, 220, 270),
        Group(132, 9, Kind::Starburst, 14, 90, 45, 230, 240),
    Wave(23, 0.95f, Rotation::HalfOrNone),
        One(0, Kind::Converter, 180, 290),
        One(60, Kind::Lockdown, 0, 250),
        One(30, Kind::Starburst, 10, 260),
        One(20, Kind::Starburst, -10, 260),
        One(270, Kind::Lockdown, 180, 210),
        One(150, Kind::Beacon, 180, 320),
        One(80, Kind::Beacon, 180, 280),
        One(90, Kind::Beacon, 180, 240),
    Wave(24, 1.0f, Rotation::HalfOrNone),
        Group(0, 28, Kind::Expendable, 1, 90, 45, 240, 240),
        Group(0, 45, Kind::Expendable, 7, 90, 45, 190, 240),
        Group(100, 45, Kind::Missile, 5, 90, 45, 190, 240),
    Wave(25, 1.0f, Rotation::Quarters),
        Group(0, 8, Kind::Starburst, 33, 0, 70, 210, 270),
        Group(60, 35, Kind::Proven, 14, 0, 30, 200, 280),
    Wave(26, 0.9f, Rotation::Quarters),
        One(0, Kind::Beacon, 0, 265),
        Group(60, 42, Kind::Expendable, 2, 180, 160, 250, 285),
        Run(3, 110, 10, Kind::Beacon, 160, 20, 260, 0),
    Wave(27, 0.8f, Rotation::HalfOrNone),
        Group(0, 3, Kind::GreenCarrier, 35, 0, 25, 310, 340),
        Group(10, 3, Kind::GreenCarrier, 35, 180, 25, 310, 340),
        One(120, Kind::Lockdown, 80, 250),
    Wave(28, 1.0f, Rotation::Any),
        One(0, Kind::GunshipMirrored, 180, 250),
        One(0, Kind::Gunship, 180, 250),
        One(0, Kind::Converter, 0, 250),
        One(220, Kind::Converter, 180, 250),
        One(0, Kind::Converter, 60, 230),
        One(0, Kind::Converter, -60, 230),
        One(0, Kind::Converter, 120, 260),
        One(0, Kind::Converter, -120, 260),
    Wave(29, 0.9f, Rotation::Any),
        Group(0, 32, Kind::Missile, 25, 0, 180, 240, 270),
        One(105, Kind::Beacon, 0, 210),
        One(116, Kind::Beacon, 60, 210),
        One(127, Kind::Beacon, 120, 210),
        One(138, Kind::Beacon, 180, 210),
        One(149, Kind::Beacon, 240, 210),
        One(160, Kind::Beacon, 300, 210),
    Wave(30, 0.9f, Rotation::Quarters),
        One(0, Kind::GreenCarrierBoss, 90, 290),
        Group(40, 50, Kind::Expendable, 20, 90, 25, 220, 280),
        One(150, Kind::Lockdown, 270, 240),
    Wave(31, 1.0f, Rotation::HalfOrNone),
        One(0, Kind::StarburstBoss, 0, 300),
    Wave(32, 1.0f, Rotation::Any),
        Group(0, 20, Kind::Expendable, 11, -25, 25, 250, 280),
        Group(0, 20, Kind::Peon, 11, 25, 25, 250, 280),
        Group(120, 24, Kind::Proven, 17, 155, 25, 250, 280),
        Group(0, 24, Kind::Hulk, 17, 205, 25, 250, 280),
    Wave(33, 1.0f, Rotation::Any),
        Run(3, 0, 20, Kind::Converter, -60, 60, 140, 0),
        Group(30, 5, Kind::Hive, 50, 180, 25, 220, 270),
        Group(240, 25, Kind::Peon, 7, 0, 30, 240, 250),
    Wave(34, 1.0f, Rotation::Any),
        Run(20, 2, 2, Kind::Blocker, 0, 18, 180, 0),
        One(125, Kind::Gunship, 0, 230),
        One(25, Kind::Gunship, 180, 230),
    Wave(35, 1.0f, Rotation::Quarters),
        Group(0, 7, Kind::SnakeMirrored, 50, 30, 2, 190, 220),
        Group(16, 7, Kind::SnakeRandomSide, 50, 0, 1.5f, 220, 240),
        Group(33, 7, Kind::Snake, 50, -30, 2, 240, 260),
        One(120, Kind::Lockdown, 0, 290),
    Wave(36, 1.0f, Rotation::HalfOrNone),
        Run(7, 0, 0, Kind::Builder, 135, -15, 245, 0),
        Run(3, 190, 0, Kind::Beacon, 120, -30, 288, 0),
    Wave(37, 1.0f, Rotation::HalfOrNone),
        Group(0, 15, Kind::Starburst, 68, -20, 15, 250, 310),
        Group(40, 12, Kind::Hive, 81, 20, 15, 250, 310),
    Wave(38, 0.86f, Rotation::HalfOrNone),
        One(0, Kind::PredatorBoss, 0, 300),
        Group(10, 35, Kind::Expendable, 40, 0, 32.5f, 230, 280),
        Group(10, 40, Kind::Peon, 35, 0, 32.5f, 230, 280),
        One(140, Kind::MissileBoss2, 27, 335),
        One(0, Kind::MissileBoss2, -27, 335),
    Wave(39, 0.82f, Rotation::Any),
        One(0, Kind::StarburstBoss2, 20, 335),
        One(120, Kind::RedCarrierBoss2, -50, 310),
        One(120, Kind::Lockdown, 0, 260),
    Wave(40, 1.0f, Rotation::HalfOrNone),
        Group(0, 40, Kind::Peon, 8, 0, 25, 220, 250),
        Group(80, 25, Kind::Streamer, 7, 180, 22, 240, 270),
        Group(150, 12, Kind::Speeder, 2, 0, 25, 250, 280),
    Wave(41, 0.99f, Rotation::HalfOrNone),
        One(0, Kind::RedCarrierBoss2, 90, 290),
        Group(20, 47, Kind::Peon, 25, 90, 25, 220, 270),
        One(50, Kind::Driller, 60, 220),
        One(190, Kind::Driller, 120, 220),
        One(220, Kind::Driller, 30, 220),
        One(90, Kind::Driller, 140, 220),
        One(340, Kind::Driller, 170, 180),
        One(420, Kind::Driller, 40, 160),
        One(60, Kind::Driller, 140, 160),
    Wave(42, 1.0f, Rotation::Any),
        Group(0, 30, Kind::Streamer, 7, 0, 7, 220, 260),
        Run(6, 90, 5, Kind::Builder, 207.5f, -11, 210, 0),
        Group(20, 45, Kind::Drifter, 2, 180, 12, 220, 280),
        Group(160, 55, Kind::Drifter, 3, 0, 30, 210, 240),
    Wave(43, 1.0f, Rotation::Any),
        One(2, Kind::Blocker, 48, 210),
        One(2, Kind::Blocker, 40, 235),
        One(2, Kind::Blocker, 36, 210),
        One(2, Kind::Blocker, 30, 235),
        One(2, Kind::Blocker, 24, 210),
        One(2, Kind::Blocker, 20, 235),
        One(2, Kind::Blocker, 12, 210),
        One(2, Kind::Blocker, 10, 235),
        One(2, Kind::Blocker, 0, 210),
        One(2, Kind::Blocker, 0, 235),
        One(2, Kind::Blocker, -12, 210),
        One(2, Kind::Blocker, -10, 235),
        One(2, Kind::Blocker, -24, 210),
        One(2, Kind::Blocker, -20, 235),
        Group(60, 15, Kind::RedCarrier, 50, 0, 30, 250, 300),
        // Pairs of Hulks opening outward: the second of a pair one tick
        // after the first, each pair four ticks after the previous one.
        Fan(22, 180, 4, 1, Kind::Hulk, 1.85f, 225),
    Wave(44, 0.85f, Rotation::Any),
        One(0, Kind::RedCarrierBoss2, 0, 280),
        One(60, Kind::ChevronBoss2, 120, 270),
        Group(60, 45, Kind::Peon, 14, 0, 25, 250, 290),
        Group(60, 20, Kind::Streamer, 39, 0, 25, 250, 290),
        One(550, Kind::Driller, 60, 210),
        One(220, Kind::Driller, 240, 210),
    Wave(45, 0.9f, Rotation::Any),
        Run(4, 0, 0, Kind::Splicer, 21, -14, 190, 18),
        Run(3, 4, 4, Kind::Builder, 95, -15, 220, 5),
        Group(120, 100, Kind::Drifter, 5, 220, 20, 265, 285),
    Wave(46, 0.88f, Rotation::Any),
        One(0, Kind::RedCarrierBoss, 0, 370),
        One(0, Kind::MissileBoss2, 10, 320),
        Group(200, 4, Kind::Hive, 60, 40, 20, 290, 320),
        Group(27, 4, Kind::Hive, 60, -40, 20, 290, 320),
    Wave(47, 0.82f, Rotation::Any),
        One(0, Kind::SnakeBoss, 0, 330),
        One(60, Kind::Splicer, 14, 280),
        One(120, Kind::Splicer, -14, 260),
        One(30, Kind::Splicer, 14, 260),
        One(40, Kind::Splicer, 0, 260),
        One(140, Kind::Splicer, -14, 260),
        One(20, Kind::Splicer, 14, 260),
        One(40, Kind::Splicer, 24, 260),
        One(40, Kind::Splicer, -24, 260),
        Group(20, 8, Kind::Hive, 93, 140, 35, 260, 280),
        One(140, Kind::Splicer, 32, 240),
        One(10, Kind::Splicer, -32, 240),
        One(50, Kind::Splicer, 44, 240),
        One(10, Kind::Splicer, -44, 240),
    Wave(48, 0.94f, Rotation::Any),
        One(0, Kind::ExpendableBoss, 0, 275),
        One(140, Kind::Converter, 24, 210),
        One(60, Kind::Converter, -24, 210),
        One(360, Kind::Converter, -10, 200),
        One(240, Kind::Converter, 10, 200),
        One(200, Kind::Converter, 40, 200),
        One(40, Kind::Converter, -40, 200),
    Wave(49, 1.0f, Rotation::Any),
        Run(3, 0, 3, Kind::PredatorMirrored, 0, 0, 300, -15),
        Run(3, 3, 3, Kind::Wanderer, 0, 0, 255, -15),
        Group(20, 27, Kind::Expendable, 10, 0, 15, 255, 290),
        Group(140, 17, Kind::PredatorRandomSide, 12, 180, 30, 180, 210),
        Group(20, 55, Kind::Wanderer, 4, 180, 20, 260, 300),
        One(190, Kind::Converter, 10, 190),
    Wave(50, 0.98f, Rotation::Any),
        One(0, Kind::Pillar, 0, 210),
        One(3, Kind::Pillar, 6, 240),
        One(3, Kind::Pillar, -6, 240),
        One(5, Kind::Pillar, 30, 270),
        One(5, Kind::Pillar, -30, 270),
        Group(30, 18, Kind::PredatorRandomSide, 49, 40, 30, 240, 280),
        Group(30, 35, Kind::Expendable, 28, -40, 30, 250, 270),
        One(800, Kind::Pillar, 20, 270),
        One(60, Kind::Pillar, -20, 270),
    Wave(51, 1.0f, Rotation::Any),
        One(0, Kind::Starburst, 0, 210),
        One(30, Kind::Beacon, 0, 240),
        One(40, Kind::Starburst, 0, 280),
        Run(10, 100, 15, Kind::Beacon, 90, 9.882353f, 242, 0),
    Wave(52, 1.0f, Rotation::Any),
        One(0, Kind::Lockdown, 0, 200),
        One(100, Kind::Pillar, 180, 230),
        One(20, Kind::Lockdown, 20, 250),
        One(65, Kind::Pillar, 194, 240),
        One(185, Kind::Lockdown, -10, 310),
        One(165, Kind::Pillar, -24, 310),
        One(195, Kind::Pillar, 4, 310),
    Wave(53, 1.0f, Rotation::Any),
        One(0, Kind::GreenCarrier, 0, 220),
        One(60, Kind::Converter, 150, 180),
        One(10, Kind::Converter, 210, 180),
        One(10, Kind::Converter, 95, 180),
        One(10, Kind::Converter, 265, 180),
        One(5, Kind::GreenCarrier, 11, 250),
        One(5, Kind::GreenCarrier, -11, 250),
        One(5, Kind::GreenCarrier, 22, 250),
        One(5, Kind::GreenCarrier, -22, 250),
        One(5, Kind::GreenCarrier, 33, 250),
        One(5, Kind::GreenCarrier, -33, 250),
        One(5, Kind::GreenCarrier, 44, 250),
        One(5, Kind::GreenCarrier, -44, 250),
        One(5, Kind::GreenCarrier, 55, 250),
        One(5, Kind::GreenCarrier, -55, 250),
        One(5, Kind::GreenCarrier, 66, 250),
        One(5, Kind::GreenCarrier, -66, 250),
        One(560, Kind::Lockdown, 180, 270),
        One(140, Kind::Lockdown, 0, 270),
    Wave(54, 0.6f, Rotation::Any),
        Group(0, 25, Kind::Proven, 1, 0, 10, 240, 280),
        Group(185, 95, Kind::Proven, 1, 180, 155, 250, 270),
        One(105, Kind::GunshipMirrored, 180, 280),
        One(25, Kind::Gunship, 180, 280),
        One(105, Kind::GunshipMirrored, 180, 280),
        One(25, Kind::Gunship, 180, 280),
        One(105, Kind::GunshipMirrored, 180, 280),
        One(25, Kind::Gunship, 180, 280),
        One(105, Kind::GunshipMirrored, 180, 280),
        One(25, Kind::Gunship, 180, 280),
    Wave(55, 1.0f, Rotation::Any),
        One(0, Kind::PredatorBoss, 0, 250),
        Group(30, 25, Kind::Proven, 23, 0, 27, 200, 230),
        Group(40, 29, Kind::Proven, 17, 0, 24, 180, 210),
        Group(360, 35, Kind::Proven, 15, 180, 24, 190, 230),
        One(320, Kind::Converter, 0, 200),
    Wave(56, 0.9f, Rotation::HalfOrNone),
        Run(37, 0, 0, Kind::Proven, 28.8f, 3.4f, 250, 0),
        Run(10, 0, 0, Kind::Proven, 103.5f, -3, 260, 0),
        Run(7, 0, 0, Kind::Proven, 97.5f, -2.5f, 270, 0),
        One(0, Kind::Splicer, 90, 280),
        One(0, Kind::Splicer, 90, 300),
        One(30, Kind::Starburst, 120, 290),
        One(0, Kind::Starburst, 60, 290),
    Wave(57, 0.88f, Rotation::Any),
        One(0, Kind::Driller, 0, 240),
        Group(10, 30, Kind::Peon, 6, 0, 25, 210, 250),
        One(35, Kind::Pillar, 8, 250),
        One(70, Kind::Pillar, -8, 250),
        One(200, Kind::Driller, 90, 240),
        One(70, Kind::Driller, 120, 240),
        Group(10, 45, Kind::Peon, 9, 105, 25, 210, 250),
        One(100, Kind::GreenCarrierBoss, 105, 310),
        One(140, Kind::Pillar, 75, 250),
        One(80, Kind::Pillar, 130, 250),
    Wave(58, 0.85f, Rotation::HalfOrNone),
        One(0, Kind::MissileBoss, -20, 320),
        One(0, Kind::MissileBoss, 20, 320),
        One(120, Kind::Lockdown, 0, 280),
        One(150, Kind::Lockdown, 120, 295),
        One(45, Kind::Lockdown, 240, 295),
    Wave(59, 0.83f, Rotation::Any),
        One(0, Kind::Hive, 0, 220),
        One(10, Kind::GreenCarrier, 0, 240),
        One(10, Kind::GreenCarrier, 0, 260),
        One(150, Kind::GreenCarrier, -80, 220),
        // Five columns of three, each column fanning out a little with the
        // distance.
        One(4, Kind::GreenCarrier, -98.8f, 242),
        One(3, Kind::GreenCarrier, -98.4f, 264),
        One(2, Kind::GreenCarrier, -98.0f, 286),
        One(4, Kind::GreenCarrier, -89.4f, 242),
        One(3, Kind::GreenCarrier, -89.2f, 264),
        One(2, Kind::GreenCarrier, -89.0f, 286),
        One(4, Kind::GreenCarrier, -80.0f, 242),
        One(3, Kind::GreenCarrier, -80.0f, 264),
        One(2, Kind::GreenCarrier, -80.0f, 286),
        One(4, Kind::GreenCarrier, -70.6f, 242),
        One(3, Kind::GreenCarrier, -70.8f, 264),
        One(2, Kind::GreenCarrier, -71.0f, 286),
        One(4, Kind::GreenCarrier, -61.2f, 242),
        One(3, Kind::GreenCarrier, -61.6f, 264),
        One(2, Kind::GreenCarrier, -62.0f, 286),
        Group(10, 5, Kind::Hive, 125, -45, 10, 255, 330),
        Group(15, 5, Kind::Hive, 125, -115, 10, 255, 330),
        Group(850, 14, Kind::Speeder, 22, -80, 30, 270, 320),
    Wave(60, 0.55f, Rotation::Any),
        One(0, Kind::ExpendableBoss2, 0, 270),
        One(5, Kind::MissileBoss2, 40, 270),
        One(30, Kind::ExpendableBoss2, 140, 270),
        One(15, Kind::MissileBoss2, 180, 270),
    Wave(61, 0.67f, Rotation::Any),
        One(0, Kind::Converter, -30, 210),
        Group(20, 19, Kind::Hulk, 9, -30, 7.5f, 265, 340),
        One(65, Kind::Converter, 30, 210),
        Group(20, 19, Kind::Hulk, 9, 30, 7.5f, 265, 340),
        One(65, Kind::Converter, 150, 210),
        Group(20, 19, Kind::Hulk, 9, 150, 7.5f, 265, 340),
        One(65, Kind::Converter, 210, 210),
        Group(20, 19, Kind::Hulk, 9, 210, 7.5f, 265, 340),
    Wave(62, 1.0f, Rotation::Any),
        One(0, Kind::Splicer, 0, 360),
        One(5, Kind::Splicer, 4, 343),
        One(5, Kind::GreenCarrier, -4, 326),
        One(5, Kind::GreenCarrier, 4, 309),
        One(5, Kind::GreenCarrier, -4, 292),
        One(5, Kind::GreenCarrier, 4, 275),
        One(5, Kind::GreenCarrier, -4, 258),
        One(5, Kind::GreenCarrier, 4, 241),
        One(5, Kind::GreenCarrier, -4, 224),
        One(5, Kind::GreenCarrier, 4, 207),
        One(5, Kind::GreenCarrier, -4, 190),
        One(5, Kind::GreenCarrier, 4, 173),
        One(5, Kind::GreenCarrier, -4, 156),
        One(5, Kind::GreenCarrier, 4, 139),
        One(5, Kind::GreenCarrier, -4, 122),
        One(155, Kind::ChevronBoss2, 22, 315),
        One(100, Kind::ChevronBoss2, -22, 315),
        One(85, Kind::ChevronBoss2, 0, 360),
    Wave(63, 0.58f, Rotation::Any),
        One(0, Kind::SnakeBoss2, 0, 280),
        One(0, Kind::PredatorBoss2, 144, 300),
        One(150, Kind::GreenCarrierBoss2, 72, 280),
        One(360, Kind::MissileBoss2, 216, 280),
        One(160, Kind::ExpendableBoss2, 288, 280),
};

// The tutorial's two waves: its steps 10 and 20.
constexpr Line kTutorialWaves[] = {
    Wave(10, 0.55f, Rotation::None),
        One(0, Kind::BasicTarget, 0, 150),
        One(10, Kind::BasicTarget, 70, 150),
        One(25, Kind::BasicTarget, -70, 150),
        One(20, Kind::BasicTarget, 35, 150),
        One(20, Kind::BasicTarget, -35, 150),
    Wave(20, 1.0f, Rotation::None),
        Group(5, 28, Kind::CannonFodder, 1, -50, 17.5f, 90, 200),
        Group(3, 14, Kind::CannonLargeTarget, 2, -50, 14, 165, 220),
        Group(5, 28, Kind::CannonFodder, 1, 0, 17.5f, 90, 200),
        Group(3, 14, Kind::CannonLargeTarget, 2, 0, 14, 165, 220),
        Group(5, 28, Kind::CannonFodder, 1, 50, 17.5f, 90, 200),
        Group(3, 14, Kind::CannonLargeTarget, 2, 50, 14, 165, 220),
        Group(10, 82, Kind::CannonFodder, 1, 0, 180, 70, 90),
};
// clang-format on

constexpr bool LevelsInOrder()
{
    // The ++ runs only for Wave lines, because && does not evaluate its right side for other
    // shapes. The n-th Wave line must therefore carry number n.
    int next = 0;
    for (Line const& line : kLevels)
        if (line.shape == LineShape::Wave && line.wave != next++)
            return false;
    // The table holds 64 Wave lines, so this passes only when kDesignedLevelCount is 64. The
    // first-line test ensures no enemy lines come before wave 0, where no lookup could reach them.
    return next == kDesignedLevelCount && kLevels[0].shape == LineShape::Wave;
}
// Breaks the build, not a run, when the level table is misnumbered. The tutorial table is not
// checked, because its waves are 10 and 20.
static_assert(LevelsInOrder(), "the levels' scripts are 0..63 in order");

// a + i x s in single precision, as the scripts' loops compute it.
float Step(float a, int i, float s)
{
    // The int is converted to float before the multiply, so the whole computation stays in single
    // precision. Example from wave 56: Step(28.8, 36, 3.4) adds 122.4 to give about 151.2, the
    // last of the 37 Proven. With a negative step, Step(135, 6, -15) gives 45.
    float offset = static_cast<float>(i) * s;
    return a + offset;
}

void Append(SpawnList& list, int delay, int count, Kind kind, int interval, float angle, float half,
            float rMin, float rMax)
{
    // The delay is narrowed to 16 bits; the largest delay in the scripts, 850, fits. The
    // half-width is doubled into a full sector width. count and interval pass through unchanged,
    // so a Group becomes a single record that holds its whole count.
    list.push_back(
        SpawnRecord(static_cast<uint16_t>(delay), angle, half * 2.0f, rMin, rMax, kind, count, interval));
}

void AppendLine(SpawnList& list, Line const& line)
{
    // There is no default; the four cases cover every LineShape value.
    switch (line.shape)
    {
    // Wave lines add nothing here, and AppendScriptWave stops at them anyway, so in practice this
    // case is only a guard.
    case LineShape::Wave:
        break;
    case LineShape::Group:
        Append(list, line.delay, line.count, line.kind, line.interval, line.angle, line.half, line.rMin,
               line.rMax);
        break;
    case LineShape::Run:
        // i starts at 0, so the first enemy sits at the start angle and start radius. Example from
        // wave 21: Run(5, 60, 0, Converter, 36, 72, 230, 0) gives angles 36, 108, 180, 252 and 324
        // at distance 230. The first comes after 60 ticks and each later one 0 ticks after the one
        // before.
        for (int i = 0; i < line.count; ++i)
        {
            // With a radius step, the distance changes per enemy. Wave 45's Splicers, Run(4, 0, 0,
            // Splicer, 21, -14, 190, 18), land at (21, 190), (7, 208), (-7, 226) and (-21, 244).
            const float radius = Step(line.rMin, i, line.radiusStep);
            Append(list, i == 0 ? line.delay : line.nextDelay, 1, line.kind, 0,
                   Step(line.angle, i, line.angleStep), 0, radius, radius);
        }
        break;
    case LineShape::Fan:
        // k starts at 1, so no enemy sits on angle 0. Example from wave 43: Fan(22, 180, 4, 1,
        // Hulk, 1.85, 225) places +1.85 after 180 ticks and -1.85 one tick later, then ±3.7 after
        // 4 and 1 ticks, and so on up to ±40.7 (22 x 1.85). That makes 44 records at distance 225.
        for (int k = 1; k <= line.count; ++k)
        {
            // The Fan builder sets line.angle to 0, so this is k x angleStep, and negating it
            // gives the mirrored partner.
            const float angle = Step(line.angle, k, line.angleStep);
            Append(list, k == 1 ? line.delay : line.nextDelay, 1, line.kind, 0, angle, 0, line.rMin,
                   line.rMin);
            Append(list, line.pairDelay, 1, line.kind, 0, -angle, 0, line.rMin, line.rMin);
        }
        break;
    }
}

// Appends the lines of wave `number` of the script and sets its style;
// false when the script has no such wave.
template <size_t N>
bool AppendScriptWave(Line const (&script)[N], int number, SpawnList& list, DesignedLevelStyle& style)
{
    // A linear scan where the first matching Wave line wins. Lines that are not Wave lines are
    // skipped even if their wave field happens to be 0.
    size_t i = 0;
    while (i < N && !(script[i].shape == LineShape::Wave && script[i].wave == number))
        ++i;
    // When no wave matches, neither the list nor the style is touched.
    if (i == N)
        return false;
    // The style comes from the Wave line itself, before any of its records are appended.
    style = {script[i].speedScale, script[i].rotationKind};
    // The pre-increment steps past the Wave line. The loop ends at the next Wave line or at the
    // end of the table, so the last wave runs to the end. Records are appended after whatever the
    // list already holds, in script order.
    for (++i; i < N && script[i].shape != LineShape::Wave; ++i)
        AppendLine(list, script[i]);
    return true;
}

} // namespace

// Numbers outside the range are rejected before the scan. For any number in range, the
// static_assert guarantees that a matching Wave line exists, so the result is true. The list is
// appended to, not cleared.
bool AppendDesignedLevelGroups(SpawnList& list, int level, DesignedLevelStyle& style)
{
    if (level < 0 || level >= kDesignedLevelCount)
        return false;
    return AppendScriptWave(kLevels, level, list, style);
}

// There is no range check here; the scan itself decides. Only steps 10 and 20 exist in the
// tutorial table, so every other step returns false and leaves the list and style unchanged.
bool AppendTutorialGroups(SpawnList& list, int step, DesignedLevelStyle& style)
{
    return AppendScriptWave(kTutorialWaves, step, list, style);
}
