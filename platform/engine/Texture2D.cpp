/*
 * Records what is done to a texture and keeps one process-wide count of live ones. Construction
 * raises the count; an explicit destroy or the release of the last holder lowers it, whichever
 * comes first.
 */
#include "platform/engine/Texture2D.h"

#include <stdexcept>
#include <string>

#include "platform/engine/Time.h"

namespace platform {

namespace {
int g_liveTextures = 0;
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : EngineObject("Texture2D"), _width(width), _height(height), _format(format), _mipChain(mipChain) {
    ++g_liveTextures;
}

Texture2D::~Texture2D() {
    // An explicitly destroyed texture was already taken off the count, so subtracting it again
    // here would count it twice.
    if (!IsDestroyed()) --g_liveTextures;
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
    if (width < 1 || height < 1)
        throw std::invalid_argument("Texture size must be positive, got " + std::to_string(width) + "x" +
                                    std::to_string(height));
    return std::shared_ptr<Texture2D>(new Texture2D(width, height, format, mipChain));
}

void Texture2D::ReadPixels(RectInt source, int destX, int destY) {
    if (IsDestroyed()) throw std::logic_error("ReadPixels on a destroyed texture");
    _readSource = source;
    // A frame number of 0 or more also makes HasReadPixels true.
    _readFrame = Time::GetFrameCount();
}

void Texture2D::Destroy(Texture2D* texture) noexcept {
    if (IsNullOrDestroyed(texture)) return;
    texture->MarkDestroyed();
    --g_liveTextures;
}

int Texture2D::GetLiveCount() noexcept { return g_liveTextures; }

}  // namespace platform
