// How loud each sound is as the game plays it, against the music, on a
// small speaker: the effects at their table's middle pitch and volume (the
// mixer's half amplitude and linear interpolation), the tracks decoded as
// the music back end decodes them, all through a 200 Hz to 8 kHz band and
// a K-weighting shelf. Effects are measured by their loudest 400 ms, loops
// and tracks over a whole period. Set VEXEL_MIX_REPORT=1 for the figures.
#include "engine/audio/Mp3LoopStream.h"
#include "game/audio/GameSoundTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

const double kRate = 44100.0;

// The ids of the game's sound table.
const int kHeavyKill = 1, kBossKill = 2, kCharge = 5, kCannon = 6, kFiring = 7;

bool Reporting()
{
    const char* report = std::getenv("VEXEL_MIX_REPORT");
    return report && *report && *report != '0';
}

std::vector<uint8_t> ReadFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A biquad (the audio EQ cookbook's forms).
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    static Biquad Make(const char* kind, double hz, double q, double gainDb = 0.0)
    {
        const double w = 2.0 * M_PI * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        Biquad f;
        double a0 = 1;
        if (std::string(kind) == "high")
        {
            f.b0 = (1 + c) / 2, f.b1 = -(1 + c), f.b2 = (1 + c) / 2;
            a0 = 1 + alpha, f.a1 = -2 * c, f.a2 = 1 - alpha;
        }
        else if (std::string(kind) == "low")
        {
            f.b0 = (1 - c) / 2, f.b1 = 1 - c, f.b2 = (1 - c) / 2;
            a0 = 1 + alpha, f.a1 = -2 * c, f.a2 = 1 - alpha;
        }
        else // high shelf
        {
            const double a = std::pow(10.0, gainDb / 40.0), root = 2 * std::sqrt(a) * alpha;
            f.b0 = a * ((a + 1) + (a - 1) * c + root);
            f.b1 = -2 * a * ((a - 1) + (a + 1) * c);
            f.b2 = a * ((a + 1) + (a - 1) * c - root);
            a0 = (a + 1) - (a - 1) * c + root;
            f.a1 = 2 * ((a - 1) - (a + 1) * c);
            f.a2 = (a + 1) - (a - 1) * c - root;
        }
        f.b0 /= a0, f.b1 /= a0, f.b2 /= a0, f.a1 /= a0, f.a2 /= a0;
        return f;
    }
    double Run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The squared, weighted signal of one channel (the effects are mono, the
// music's channels are weighted apart and summed): a small speaker's band
// (fourth order from 200 Hz, second to 8 kHz) when asked, and K-weighting's
// high shelf.
std::vector<double> Weighted(std::vector<double> const& x, bool smallSpeaker)
{
    Biquad stages[4] = {Biquad::Make("high", 200.0, 0.541), Biquad::Make("high", 200.0, 1.307),
                        Biquad::Make("low", 8000.0, 0.707), Biquad::Make("shelf", 1681.0, 0.707, 4.0)};
    Biquad lowCut = Biquad::Make("high", 38.0, 0.5);
    std::vector<double> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        double v = lowCut.Run(x[i]);
        for (int s = smallSpeaker ? 0 : 3; s < 4; ++s)
            v = stages[s].Run(v);
        out[i] = v * v;
    }
    return out;
}

double Lufs(double meanSquare)
{
    return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-20));
}

// Mean square over [from, to) of a squared signal.
double Mean(std::vector<double> const& squared, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to && i < squared.size(); ++i)
        sum += squared[i];
    return to > from ? sum / double(to - from) : 0.0;
}

// The loudest window of the given length, in 10 ms steps.
double Loudest(std::vector<double> const& squared, double seconds)
{
    const size_t window = size_t(seconds * kRate), hop = size_t(kRate / 100);
    double best = 0;
    for (size_t at = 0; at + window <= squared.size() + window / 2; at += hop)
        best = std::max(best, Mean(squared, at, at + window));
    return best;
}

// The effect's samples as the mixer plays them, in full scale 1.0: at
// the row's middle pitch and volume unless given, half amplitude, the
// gain clamped to one; a loop played round for seconds.
std::vector<double> AsPlayed(int id, double seconds = 0.0, double pitch = -1.0, double volume = -1.0)
{
    GameSoundEntry const* entry = GameSoundTable::Entry(id);
    const std::vector<uint8_t> bytes = ReadFile(std::string(VEXEL_DATA_DIR) + "/" + entry->asset + ".wav");
    std::vector<double> source;
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)
        source.push_back(double(int16_t(bytes[at] | (bytes[at + 1] << 8))) / 32768.0);
    if (pitch < 0)
        pitch = entry->pitchBase + entry->pitchJitter / 2;
    if (volume < 0)
        volume = entry->volumeBase + entry->volumeJitter / 2;
    const double gain = 0.5 * std::min(volume, 1.0);
    std::vector<double> out;
    const size_t wanted = size_t(seconds * kRate);
    for (double at = 10.0;; at += pitch)
    {
        if (at >= double(source.size()))
        {
            if (out.size() >= wanted)
                break;
            at -= double(source.size() - 10);
        }
        const size_t i = size_t(at);
        const double f = at - double(i);
        out.push_back(gain * ((1 - f) * source[i - 1] + f * source[i]));
        if (wanted && out.size() >= wanted)
            break;
    }
    return out;
}

struct Track
{
    std::vector<double> left, right;
};

Track Decoded(std::string const& name)
{
    const std::vector<uint8_t> bytes = ReadFile(std::string(VEXEL_DATA_DIR) + "/" + name + ".mp3");
    std::string error;
    Track track;
    std::unique_ptr<Vexel::Audio::Mp3LoopStream> stream =
        Vexel::Audio::Mp3LoopStream::Open(bytes.data(), bytes.size(), 44100, 2, error);
    if (!stream)
        return track;
    // One pass of the loop.
    int16_t samples[2048];
    for (bool passEnded = false; !passEnded;)
    {
        const size_t frames = stream->Read(samples, 1024, &passEnded);
        for (size_t i = 0; i < frames; ++i)
        {
            track.left.push_back(samples[i * 2] / 32768.0);
            track.right.push_back(samples[i * 2 + 1] / 32768.0);
        }
    }
    return track;
}

// A track's loudness over its whole loop.
double TrackLufs(Track const& track, bool smallSpeaker)
{
    const std::vector<double> l = Weighted(track.left, smallSpeaker), r = Weighted(track.right, smallSpeaker);
    return Lufs(Mean(l, 0, l.size()) + Mean(r, 0, r.size()));
}

// A mono effect sounds on both channels.
double EffectLufs(double meanSquare)
{
    return Lufs(2.0 * meanSquare);
}

double Loudest400(std::vector<double> const& played)
{
    const std::vector<double> w = Weighted(played, true);
    return EffectLufs(Loudest(w, 0.4));
}

double LoopLufs(std::vector<double> const& played)
{
    const std::vector<double> w = Weighted(played, true);
    return EffectLufs(Mean(w, size_t(kRate / 2), w.size()));
}

// The share of a sound's energy below hz (a sharp split through a fourth
// order low pass).
double ShareBelow(std::vector<double> const& x, double hz)
{
    Biquad a = Biquad::Make("low", hz, 0.541), b = Biquad::Make("low", hz, 1.307);
    double low = 0, all = 0;
    for (double v : x)
    {
        const double y = b.Run(a.Run(v));
        low += y * y;
        all += v * v;
    }
    return all > 0 ? low / all : 0.0;
}

TEST(Loudness, EffectsAndMusicStandWhereTheyShouldOnASmallSpeaker)
{
    const char* const names[4] = {"Menu", "InGame", "Tutorial", "Win"};
    double band[4], loss[4];
    for (int t = 0; t < 4; ++t)
    {
        const Track track = Decoded(names[t]);
        ASSERT_FALSE(track.left.empty()) << names[t];
        band[t] = TrackLufs(track, true);
        loss[t] = TrackLufs(track, false) - band[t];
    }
    const double music = band[1];
    const double heavy = Loudest400(AsPlayed(kHeavyKill)), boss = Loudest400(AsPlayed(kBossKill));
    const std::vector<double> cannonPlayed = AsPlayed(kCannon);
    const double cannon = Loudest400(cannonPlayed);
    const std::vector<double> cannonWeighted = Weighted(cannonPlayed, true);
    const double cannonStart = EffectLufs(Mean(cannonWeighted, 0, size_t(0.3 * kRate)));
    // Held fire and the charge hum at full charge, as the game drives them.
    const double firing = LoopLufs(AsPlayed(kFiring, 4.0, 0.9, 0.65));
    const double charge = LoopLufs(AsPlayed(kCharge, 4.0, 0.34, 0.25));
    double explosionLow = 0;
    const int explosions[5] = {0, 1, 2, 3, 4};
    for (int id : explosions)
        explosionLow = std::max(explosionLow, ShareBelow(AsPlayed(id), 60.0));

    if (Reporting())
    {
        for (int t = 0; t < 4; ++t)
            std::printf("%-8s %.1f LUFS on a small speaker, %.1f dB lost to it\n", names[t], band[t],
                        loss[t]);
        std::printf(
            "against InGame: heavy kill %+.1f LU, boss kill %+.1f, cannon %+.1f (first 300 ms %+.1f), "
            "held fire %+.1f, charge hum %+.1f; explosions' most energy below 60 Hz %.0f %%\n",
            heavy - music, boss - music, cannon - music, cannonStart - music, firing - music, charge - music,
            100.0 * explosionLow);
    }
    // The big weapon is at least as loud as a heavy kill, from its start.
    EXPECT_GE(cannon, heavy);
    EXPECT_GE(cannonStart, heavy);
    // Held for long stretches, the auto-fire sits under the music, its
    // shots' attacks heard through it, not buried.
    EXPECT_LT(firing - music, -2.0);
    EXPECT_GT(firing - music, -5.0);
    // The charge hum is heard under the music.
    EXPECT_GT(charge - music, -6.0);
    // Every track reads on a small speaker, and they match there.
    for (int t = 0; t < 4; ++t)
    {
        EXPECT_LT(loss[t], 3.5) << names[t];
        EXPECT_NEAR(band[t], music, 1.5) << names[t];
    }
    // Explosions' thump lies where a speaker plays it.
    EXPECT_LT(explosionLow, 0.1);
}

} // namespace
