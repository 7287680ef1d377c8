/*
 * Holds the simulated screen as one function-local state that the static methods of Screen read
 * and write. Setters filter or reject bad values, while the safe area is fitted to the screen only
 * when read. Texture draws are appended to a list that grows until ClearDrawCalls or Reset empties
 * it.
 */
#include "platform/engine/Screen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/engine/Time.h"

namespace platform {

namespace {

struct ScreenState {
    int width = Screen::DefaultWidth;
    int height = Screen::DefaultHeight;
    int antiAliasing = 0;
    float dpi = 0.0f;
    // While false, safeArea is ignored, so clearing and resetting need not touch the rectangle.
    bool hasSafeArea = false;
    Rect safeArea;
    std::vector<DrawTextureCall> drawCalls;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::GetWidth() noexcept { return State().width; }
int Screen::GetHeight() noexcept { return State().height; }

void Screen::SetSize(int width, int height) {
    // Checked before either field is written, so a rejected size leaves the old one whole.
    if (width < 1 || height < 1)
        throw std::invalid_argument("Screen size must be positive, got " + std::to_string(width) + "x" +
                                    std::to_string(height));
    State().width = width;
    State().height = height;
}

float Screen::GetDpi() noexcept { return State().dpi; }
// NaN, infinite, zero and negative densities are all stored as 0, the value for unknown.
void Screen::SetDpi(float dpi) noexcept { State().dpi = std::isfinite(dpi) && dpi > 0.0f ? dpi : 0.0f; }

Rect Screen::GetSafeArea() noexcept {
    const ScreenState& state = State();
    const Rect whole{0.0f, 0.0f, static_cast<float>(state.width), static_cast<float>(state.height)};
    if (!state.hasSafeArea) return whole;
    // Clamping on read lets a stored area follow later size changes. The origin is clamped first
    // and limits the extent: on a width of 1920, x 100 with width 1900 gives width 1820.
    const float x = std::clamp(state.safeArea.x, 0.0f, whole.width);
    const float y = std::clamp(state.safeArea.y, 0.0f, whole.height);
    return Rect{x, y, std::clamp(state.safeArea.width, 0.0f, whole.width - x),
                std::clamp(state.safeArea.height, 0.0f, whole.height - y)};
}

void Screen::SetSafeArea(Rect area) noexcept {
    // A non-finite area is ignored as a whole and the previous setting stays in force.
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) || !std::isfinite(area.height))
        return;
    State().safeArea = area;
    State().hasSafeArea = true;
}

void Screen::ClearSafeArea() noexcept { State().hasSafeArea = false; }

int Screen::GetAntiAliasing() noexcept { return State().antiAliasing; }

void Screen::SetAntiAliasing(int level) noexcept {
    // Tested from the top down: 16 gives 8, 5 gives 4, and 1 or a negative level gives 0.
    State().antiAliasing = level >= 8 ? 8 : level >= 4 ? 4 : level >= 2 ? 2 : 0;
}

void Screen::DrawTexture(RectInt position, const std::shared_ptr<const Texture2D>& texture, ScaleMode mode,
                         bool alphaBlend) {
    if (IsNullOrDestroyed(texture.get())) return;
    // The record holds the texture weakly, so it does not keep it alive; readers must expect it to
    // have expired.
    State().drawCalls.push_back(DrawTextureCall{position, texture, mode, alphaBlend, Time::GetFrameCount()});
}

// Refers to the live list, so later draws and clears show through it; copy it to keep a snapshot.
const std::vector<DrawTextureCall>& Screen::GetDrawCalls() noexcept { return State().drawCalls; }
void Screen::ClearDrawCalls() noexcept { State().drawCalls.clear(); }

void Screen::Reset() noexcept {
    ScreenState& state = State();
    state.width = DefaultWidth;
    state.height = DefaultHeight;
    state.antiAliasing = 0;
    state.dpi = 0.0f;
    state.hasSafeArea = false;
    state.drawCalls.clear();
}

}  // namespace platform
