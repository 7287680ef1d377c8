#pragma once
// The screen of the headless engine: its size, the anti-aliasing level of the
// quality settings, and a record of the textures drawn over it (no pixels).
// Main thread only.

#include <memory>
#include <vector>

#include "platform/engine/Texture2D.h"
#include "platform/engine/Vector2.h"

namespace platform {

enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

struct DrawTextureCall {
    RectInt Position;
    std::weak_ptr<const Texture2D> Texture;
    ScaleMode Mode = ScaleMode::StretchToFill;
    bool AlphaBlend = true;
    int Frame = 0;
};

class Screen {
public:
    static int GetWidth() noexcept;
    static int GetHeight() noexcept;
    // Throws std::invalid_argument for a size below 1.
    static void SetSize(int width, int height);

    // Dots per inch; 0 when the device reports none.
    static float GetDpi() noexcept;
    static void SetDpi(float dpi) noexcept;
    // The part of the screen free of notches and rounded corners, in pixels
    // from the lower left; the whole screen unless set (and clamped to it).
    static Rect GetSafeArea() noexcept;
    static void SetSafeArea(Rect area) noexcept;
    // Back to the whole screen.
    static void ClearSafeArea() noexcept;

    // Multisample count: 0 (off), 2, 4 or 8.
    static int GetAntiAliasing() noexcept;
    // Other values are rounded down to the nearest allowed one (0 below 2).
    static void SetAntiAliasing(int level) noexcept;

    // Draws the texture into the screen rectangle; recorded with the frame.
    // A missing or destroyed texture draws nothing.
    static void DrawTexture(RectInt position, const std::shared_ptr<const Texture2D>& texture, ScaleMode mode,
                            bool alphaBlend);
    static const std::vector<DrawTextureCall>& GetDrawCalls() noexcept;
    static void ClearDrawCalls() noexcept;

    // Back to 1920 x 1080, no density, the whole screen safe, anti-aliasing 0, no draw calls.
    static void Reset() noexcept;

    static constexpr int DefaultWidth = 1920;
    static constexpr int DefaultHeight = 1080;
};

}  // namespace platform
