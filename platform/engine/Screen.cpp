#include "platform/engine/Screen.h"

#include <stdexcept>
#include <string>

#include "platform/engine/Time.h"

namespace platform {

namespace {

struct ScreenState {
    int width = Screen::DefaultWidth;
    int height = Screen::DefaultHeight;
    int antiAliasing = 0;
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
    if (width < 1 || height < 1)
        throw std::invalid_argument("Screen size must be positive, got " + std::to_string(width) + "x" +
                                    std::to_string(height));
    State().width = width;
    State().height = height;
}

int Screen::GetAntiAliasing() noexcept { return State().antiAliasing; }

void Screen::SetAntiAliasing(int level) noexcept {
    State().antiAliasing = level >= 8 ? 8 : level >= 4 ? 4 : level >= 2 ? 2 : 0;
}

void Screen::DrawTexture(RectInt position, const std::shared_ptr<const Texture2D>& texture, ScaleMode mode,
                         bool alphaBlend) {
    if (IsNullOrDestroyed(texture.get())) return;
    State().drawCalls.push_back(DrawTextureCall{position, texture, mode, alphaBlend, Time::GetFrameCount()});
}

const std::vector<DrawTextureCall>& Screen::GetDrawCalls() noexcept { return State().drawCalls; }
void Screen::ClearDrawCalls() noexcept { State().drawCalls.clear(); }

void Screen::Reset() noexcept {
    ScreenState& state = State();
    state.width = DefaultWidth;
    state.height = DefaultHeight;
    state.antiAliasing = 0;
    state.drawCalls.clear();
}

}  // namespace platform
