// The texture handle's GL side: textures made by name or from bytes through
// the cache, decoded on the pool, uploaded and bound.
#include "engine/graphics/Texture.h"

#include "engine/core/AppSettings.h"
#include "engine/core/ThreadPool.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/TextureCache.h"
#include "engine/graphics/TextureReference.h"

namespace Vexel
{
namespace Graphics
{

Texture::Texture(std::string const& name, int mode)
{
    const std::string mapped = GetAppSettings()->MapFileName(name);
    // OnDemand sets the upload-on-frame flag but passes queueDecode false, so nothing decodes
    // until Prefetch or EnsureUploaded calls Load; once decoded, Load queues the reference for the
    // next Animating upload.
    const bool uploadOnFrame = mode == TextureMode::UploadOnFrame || mode == TextureMode::OnDemand;
    if (uploadOnFrame)
        TextureCache::EnsureFrameUploadHandler();
    reference = TextureCache::GetOrCreate(mapped, uploadOnFrame, mode != TextureMode::OnDemand);
    if (mode == TextureMode::Immediate)
    {
        // Load takes the reference's mutex, so while a worker is decoding it blocks until that
        // decode ends; it returns at once in any state but Created.
        reference->Load(); // waits while a worker decodes
        EnsureUploaded();
    }
}

Texture::Texture(std::string const& name, const uint8_t* data, int offset, int size, int mode)
{
    const std::string mapped = GetAppSettings()->MapFileName(name);
    if (mode == TextureMode::UploadOnFrame)
        TextureCache::EnsureFrameUploadHandler();
    const uint8_t* source = data ? data + offset : nullptr;
    // TryCreate copies whenever the size is 0 or more, so a null pointer or a size of 0 or less
    // becomes an empty source that decodes to NoData instead of falling back to the file.
    const int sourceSize = source && size > 0 ? size : 0;
    TextureReference* created = nullptr;
    const bool isNew =
        TextureCache::TryCreate(mapped, created, source, sourceSize, mode == TextureMode::UploadOnFrame);
    reference = created;
    // An existing reference keeps its own source and flag, and nothing is queued for it.
    if (!isNew)
        return;
    if (mode == TextureMode::Immediate)
        reference->Load(); // decoded here; uploaded at the first EnsureUploaded
    else
        Threading::ThreadPool::QueueWorkItem(Action<>(reference, &TextureReference::Load));
}

void Texture::EnsureUploaded() const
{
    // After Load the state is final for this call: only Decoded goes on to Upload, while NoData, a
    // failed Loading or Uploaded leave it untouched.
    reference->Load();
    if (reference->GetState() == TextureState::Decoded)
        reference->Upload();
}

void Texture::Prefetch() const
{
    // Two Prefetch calls may both queue a Load; the second does nothing, since Load decodes only
    // from Created.
    if (reference->GetState() == TextureState::Created)
        Threading::ThreadPool::QueueWorkItem(Action<>(reference, &TextureReference::Load));
}

void Texture::Bind() const
{
    // GetTextureName gives 0 in every state but Uploaded, and after DeleteUpload, so such a
    // texture binds texture 0.
    GL::BindTexture(GL_TEXTURE_2D, reference->GetTextureName());
}

void Texture::Unbind()
{
    GL::BindTexture(GL_TEXTURE_2D, 0);
}

} // namespace Graphics
} // namespace Vexel
