// Typeface loading: file bytes -> TypeFile tables -> lookup maps and an
// embedded texture decoded at once (uploaded later by the drawing thread).
#include "engine/graphics/type/Typeface.h"

#include "engine/core/Delegate.h"
#include "engine/core/File.h"
#include "engine/core/Log.h"
#include "engine/core/Mutex.h"
#include "engine/core/ThreadPool.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureReference.h"
#include "engine/graphics/type/TypeFile.h"

#include <atomic>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace Vexel
{
namespace Graphics
{
namespace Type
{

// Holds everything Load fills in. Load writes the fields under the mutex, and the getters read
// them without it only after IsReady, so the release store of state at the end of Load is what
// makes them visible.
class Typeface::Impl
{
public:
    // The face starts Pending. The two maps start with room for 100 buckets so that filling them
    // seldom rehashes.
    explicit Impl(std::string const& fileName)
        : fileName(fileName), state(TypeState::Pending), characterMap(100), kerning(100)
    {
    }

    // The acquire load pairs with the release store at the end of Load, so a caller that sees
    // Ready also sees the fields written before it.
    bool IsReady() const { return state.load(std::memory_order_acquire) == TypeState::Ready; }

    std::string fileName;
    std::string faceName;
    // Holds a TypeState value: Pending, then Loading while Load runs, then the result that
    // TypeFile::Read or the texture check produced.
    std::atomic<int> state;
    // Reserved to the glyph count before filling, so the map's pointers
    // into it stay valid.
    std::vector<Glyph> glyphs;
    // Maps a character code to a pointer into glyphs. These pointers are only valid because glyphs
    // is not resized after the map is built.
    std::unordered_map<int, Glyph*> characterMap;
    std::unordered_map<uint32_t, float> kerning;
    // Deleted in the destructor whether or not loading succeeded.
    Texture* texture = nullptr; // owned handle
    float size = 0.0f;
    float verticalOffset = 0.0f;
    float lineSpacing = 0.0f;
    float characterSpacing = 0.0f;
    // Serialises calls to Load. The getters never take it.
    Threading::Mutex mutex;
};

namespace
{

// Decodes the embedded texture now; null when it is not a usable image.
Texture* DecodeTexture(std::string const& name, const uint8_t* bytes, int offset, int length)
{
    // Immediate mode decodes the image inside the constructor, so its state can be checked right
    // away.
    Texture* texture = new Texture(name, bytes, offset, length, TextureMode::Immediate);
    const int state = texture->GetReference()->GetState();
    // A texture is accepted only if it is decoded or uploaded and has a positive width and height.
    // Otherwise it is deleted here, and Load reports the face as BadFile.
    if ((state != TextureState::Decoded && state != TextureState::Uploaded) || texture->GetWidth() <= 0 ||
        texture->GetHeight() <= 0)
    {
        delete texture;
        return nullptr;
    }
    // Text is drawn from a large face at many smaller sizes.
    texture->GetReference()->SetCoverageLevels(true);
    return texture;
}

// Gives the reason text for the log line. Any state other than the two named ones is reported as
// an invalid font file.
const char* DescribeFailure(int state)
{
    switch (state)
    {
    case TypeState::CannotOpen:
        return "cannot be opened";
    case TypeState::SizeMismatch:
        return "has a size field that differs from its length";
    default:
        return "is not a valid font file";
    }
}

} // namespace

Typeface::Typeface(std::string const& fileName) : Typeface(fileName, true) {}

// With queueLoad false, nothing loads until the caller runs Load. Until then GetState stays
// Pending and every getter returns its empty value.
Typeface::Typeface(std::string const& fileName, bool queueLoad) : impl(new Impl(fileName))
{
    if (queueLoad)
        Threading::ThreadPool::QueueWorkItem(Action<>(this, &Typeface::Load));
}

Typeface::~Typeface()
{
    delete impl->texture;
    delete impl;
}

// Load runs its body at most once. A second call finds the state past Pending and returns at once.
void Typeface::Load()
{
    Threading::ScopedLock<Threading::Mutex> lock(impl->mutex);
    if (impl->state.load(std::memory_order_acquire) != TypeState::Pending)
        return;
    // Publishes Loading so that GetState callers can tell a load is under way.
    impl->state.store(TypeState::Loading, std::memory_order_release);

    int length = -1;
    IO::File::ReadResult read;
    uint8_t* bytes = IO::File::ReadAllBytes(impl->fileName, IO::FileContent::Font, &length, &read);
    TypeFile file;
    int result = file.Read(bytes, length);
    // Fields are copied only on success. On failure they keep their defaults, which the getters
    // hide anyway.
    if (result == TypeState::Ready)
    {
        Texture* texture = DecodeTexture(impl->fileName, bytes, file.textureOffset, file.textureLength);
        if (!texture)
            result = TypeState::BadFile;
        else
        {
            impl->texture = texture;
            impl->faceName = file.faceName;
            impl->size = file.size;
            impl->verticalOffset = file.verticalOffset;
            impl->lineSpacing = file.lineSpacing;
            impl->characterSpacing = file.characterSpacing;
            // The glyphs are moved into impl before the map is built, so the map points into the
            // vector that stays.
            impl->glyphs = std::move(file.glyphs);
            // Divides vertex coordinates by the texture size, so u = 256 on a 512-wide texture
            // becomes 0.5.
            const float w = float(texture->GetWidth());
            const float h = float(texture->GetHeight());
            for (Glyph& glyph : impl->glyphs)
                for (Geometry::VertexP2T2C& vertex : glyph.vertices)
                {
                    vertex.u /= w;
                    vertex.v /= h;
                }
            // A later entry for the same code or pair wins.
            for (TypeFile::MapEntry const& entry : file.characterMap)
                impl->characterMap[entry.code] = &impl->glyphs[entry.glyphIndex];
            for (TypeFile::KerningEntry const& entry : file.kerning)
                impl->kerning[entry.key] = entry.amount;
        }
    }
    // The decoded texture no longer needs the file bytes, since it was decoded in Immediate mode.
    delete[] bytes;
    // One line: a file that is there but not a font file to open (a folder,
    // a pipe) is named for what it is.
    if (read.outcome == IO::File::ReadOutcome::Unreadable)
        Vexel::Log::Error("typeface", "\"%s\" %s", impl->fileName.c_str(), read.problem.c_str());
    else if (result != TypeState::Ready)
        Vexel::Log::Error("typeface", "\"%s\" %s", impl->fileName.c_str(), DescribeFailure(result));
    // Stored last so that every field above is published before a reader can see Ready.
    impl->state.store(result, std::memory_order_release);
}

int Typeface::GetState() const
{
    return impl->state.load(std::memory_order_acquire);
}

std::string const& Typeface::GetFileName() const
{
    return impl->fileName;
}

uintptr_t Typeface::GetIdentity() const
{
    // The identity is the object's address, so it is unique only while the object is alive.
    return reinterpret_cast<uintptr_t>(this);
}

std::string Typeface::GetName() const
{
    return impl->IsReady() ? impl->faceName : std::string();
}

Texture* Typeface::GetTexture() const
{
    return impl->IsReady() ? impl->texture : nullptr;
}

float Typeface::GetSize() const
{
    return impl->IsReady() ? impl->size : 0.0f;
}

float Typeface::GetVerticalOffset() const
{
    return impl->IsReady() ? impl->verticalOffset : 0.0f;
}

float Typeface::GetLineSpacing() const
{
    return impl->IsReady() ? impl->lineSpacing : 0.0f;
}

float Typeface::GetCharacterSpacing() const
{
    return impl->IsReady() ? impl->characterSpacing : 0.0f;
}

int Typeface::GetGlyphCount() const
{
    return impl->IsReady() ? int(impl->glyphs.size()) : 0;
}

// Out-of-range indices, and every index before the face is Ready, give null.
Glyph const* Typeface::GetGlyph(int index) const
{
    if (!impl->IsReady() || index < 0 || index >= int(impl->glyphs.size()))
        return nullptr;
    return &impl->glyphs[size_t(index)];
}

Glyph const* Typeface::FindGlyph(int code) const
{
    if (!impl->IsReady())
        return nullptr;
    auto it = impl->characterMap.find(code);
    return it == impl->characterMap.end() ? nullptr : it->second;
}

// amount may be null, which makes this call a pure presence test.
bool Typeface::FindKerning(uint32_t key, float* amount) const
{
    if (!impl->IsReady())
        return false;
    auto it = impl->kerning.find(key);
    if (it == impl->kerning.end())
        return false;
    if (amount)
        *amount = it->second;
    return true;
}

} // namespace Type
} // namespace Graphics
} // namespace Vexel
