// A music source fitted to the device: another source's samples at the
// device's rate and channel count, converted as they play. A track at
// another rate is interpolated linearly between its two neighbouring
// frames, across the seam too (the source goes straight on into its next
// pass), and a pass ends at the first output frame at or past the source's
// pass end. Two channels become one by their mean, one becomes two by
// copying.
//
// Not thread-safe: used as its source is (MusicLoop.h).
#pragma once

#include "engine/audio/MusicSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vexel
{
namespace Audio
{

class MusicConverter : public MusicSource
{
public:
    // source plays at sourceRate with sourceChannels (1 or 2); the
    // converter at rate with channels (1 or 2).
    MusicConverter(std::unique_ptr<MusicSource> source, int sourceRate, int sourceChannels, int rate,
                   int channels);
    ~MusicConverter() override;
    MusicConverter(const MusicConverter&) = delete;
    MusicConverter& operator=(const MusicConverter&) = delete;

    void Rewind() override;
    size_t Read(int16_t* out, size_t frames, bool* passEnded) override;

    // The bytes of its own buffers.
    size_t GetHeldBytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Audio
} // namespace Vexel
