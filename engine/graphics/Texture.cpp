// The texture handle's CPU side: the empty texture and what a handle reads
// of its reference. Making, decoding, uploading and binding textures is the
// GL side's (TextureGL.cpp).
#include "engine/graphics/Texture.h"

#include "engine/graphics/TextureReference.h"

namespace Vexel
{
namespace Graphics
{

namespace
{
// Outside the cache; its name cannot be a file name.
TextureReference g_emptyReference(std::string(10, '\n'), 0, 1, 1, 0);
} // namespace

// Constant-initialised from the reference's address.
const Texture Texture::Empty(&g_emptyReference);

Texture::Texture() : reference(&g_emptyReference) {}

bool Texture::IsUploaded() const
{
    return reference->GetState() > TextureState::Decoded;
}

int Texture::GetWidth() const
{
    return int(reference->GetWidth());
}

int Texture::GetHeight() const
{
    return int(reference->GetHeight());
}

unsigned Texture::GetTextureName() const
{
    return reference->GetTextureName();
}

} // namespace Graphics
} // namespace Vexel
