// The data behind a TextureReference, shared by its CPU side
// (TextureReference.cpp: construction and the getters) and its loading
// (TextureReferenceLoading.cpp: decoding and upload). Internal to graphics.
#pragma once

#include "engine/core/Mutex.h"
#include "engine/graphics/TextureImage.h"
#include "engine/graphics/TextureReference.h"

#include <atomic>
#include <string>

namespace Vexel
{
namespace Graphics
{

class TextureReference::Impl
{
public:
    explicit Impl(std::string const& name) : name(name) {}

    // Stored last (release) after the fields it announces; read (acquire)
    // without a lock by IsUploaded and the getters.
    std::atomic<int> state{TextureState::Created};
    const std::string name;
    // The decoded image; before a from-memory decode, its pixels hold the
    // encoded source bytes.
    TextureImage image;
    int sourceSize = -1;        // -1: decode the file called name
    unsigned glTextureName = 0; // main thread
    Threading::Mutex mutex;     // guards Load
    std::atomic<bool> uploadOnFrame{false};
    std::atomic<bool> coverageLevels{false};
};

} // namespace Graphics
} // namespace Vexel
