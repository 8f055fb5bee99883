// The bit reservoir of layer III: a frame's main data may start in the
// frames before it (up to 511 bytes back), so a decoder that starts at a
// frame must first be given the frames it reaches back into. A looped track
// reaches back across the seam: its first frame into its last ones.
#pragma once

#include "engine/audio/Mp3FrameTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vexel
{
namespace Audio
{
namespace Mp3Reservoir
{

// How many frames before frame index, going round the loop, hold the main
// data it reaches back into; 0 for a frame that reaches back into none (and
// for layers I and II), at most kMostFrames.
size_t FramesReachedBack(const uint8_t* bytes, std::vector<Mp3FrameSpan> const& frames, size_t index);

// How many of the loop's last frames a fresh decoder must decode before the
// first, so that the first frame decodes as in every later pass: as many as
// its reservoir reaches back into, and enough that the last frame decodes
// whole too (its filter-bank overlap runs on into the first). At least one.
size_t PrimingFrames(const uint8_t* bytes, std::vector<Mp3FrameSpan> const& frames);

// Beyond any reach a real stream has (511 bytes over frames of a few bytes
// of main data each).
const size_t kMostFrames = 64;

} // namespace Mp3Reservoir
} // namespace Audio
} // namespace Vexel
