#pragma once
// A texture of the headless engine: its size and format and what was read into
// it, no pixels. Destroying it marks it destroyed for every holder.

#include <memory>

#include "platform/engine/EngineObject.h"

namespace platform {

enum class TextureFormat { RGB24, RGBA32 };

struct RectInt {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const RectInt&, const RectInt&) = default;
};

class Texture2D : public EngineObject {
public:
    // Throws std::invalid_argument for a size below 1.
    static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format, bool mipChain);

    int GetWidth() const noexcept { return _width; }
    int GetHeight() const noexcept { return _height; }
    TextureFormat GetFormat() const noexcept { return _format; }
    bool HasMipChain() const noexcept { return _mipChain; }

    // Copies the screen's pixels of the rectangle to (destX, destY): here only
    // recorded, with the frame it happened in.
    void ReadPixels(RectInt source, int destX, int destY);
    bool HasReadPixels() const noexcept { return _readFrame >= 0; }
    RectInt GetReadSource() const noexcept { return _readSource; }
    int GetReadFrame() const noexcept { return _readFrame; }
    // Uploads to the graphics device; counted.
    void Apply() noexcept { ++_applyCount; }
    int GetApplyCount() const noexcept { return _applyCount; }

    // Marks the texture destroyed; a destroyed one is ignored.
    static void Destroy(Texture2D* texture) noexcept;
    // Textures made and not yet destroyed.
    static int GetLiveCount() noexcept;

    ~Texture2D() override;

private:
    Texture2D(int width, int height, TextureFormat format, bool mipChain);

    int _width;
    int _height;
    TextureFormat _format;
    bool _mipChain;
    RectInt _readSource;
    int _readFrame = -1;
    int _applyCount = 0;
};

}  // namespace platform
