/*
 * Takes a screen capture in a coroutine and offers the result to waiting and drawing loops. The
 * constructor records the screen settings and starts the capture at once; the texture appears in
 * the shared state when the coroutine has run. WaitForLoad and StartDrawToScreen run loops that
 * look at that same state, and Dispose marks it so that a pending capture makes nothing.
 */
#include "engine/core/debug/VoScreenshot.h"

#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/Screen.h"

// Owned jointly by the screenshot and its loops, so a loop that runs after the screenshot is
// destroyed still reads valid memory.
struct VoScreenshot::Shared {
    int width = 0;
    int height = 0;
    bool disableAntiAliasing = false;
    int antiAliasing = 0;
    bool disposed = false;
    std::shared_ptr<platform::Texture2D> texture;

    // The pointer can outlast the engine's texture, so both are checked.
    bool HasTexture() const { return texture && !texture->IsDestroyed(); }
};

VoCoroutineSequence VoScreenshot::CaptureRoutine(std::shared_ptr<Shared> shared) {
    // The frames rendered after the change are the ones without anti-aliasing.
    if (shared->disableAntiAliasing) co_yield VoYield::WaitForFrames(2);
    // Checked after the wait, since Dispose may have run in the meantime. The sizes can be set
    // from outside, and an empty area makes no texture.
    if (!shared->disposed && shared->width > 0 && shared->height > 0) {
        auto texture =
            platform::Texture2D::Create(shared->width, shared->height, platform::TextureFormat::RGB24, false);
        texture->ReadPixels({0, 0, shared->width, shared->height}, 0, 0);
        texture->Apply();
        // Stored only once the pixels are in, because the other loops take a present texture as a
        // finished capture.
        shared->texture = std::move(texture);
    }
    co_yield VoYield::Stop();
}

VoScreenshot::VoScreenshot(bool disableAntiAliasing) : _shared(std::make_shared<Shared>()) {
    _shared->width = platform::Screen::GetWidth();
    _shared->height = platform::Screen::GetHeight();
    // Must be read before anti-aliasing is set to 0 below, or there would be no level to restore.
    _shared->antiAliasing = platform::Screen::GetAntiAliasing();
    _shared->disableAntiAliasing = disableAntiAliasing;
    if (disableAntiAliasing) platform::Screen::SetAntiAliasing(0);
    auto shared = _shared;
    VoCoroutine capture = [shared] { return CaptureRoutine(shared); };
    VoMasterLoopRunner::Instance().StartLoop(std::move(capture), "Screenshot", false, VoLoopPhase::EndOfFrame);
}

VoScreenshot::~VoScreenshot() { Dispose(); }

int VoScreenshot::Width() const noexcept { return _shared->width; }
// The capture reads the size when it runs, and the draw loop on each pass, so a change before the
// capture alters the captured area and a later one only the drawn rectangle.
void VoScreenshot::SetWidth(int width) noexcept { _shared->width = width; }
int VoScreenshot::Height() const noexcept { return _shared->height; }
void VoScreenshot::SetHeight(int height) noexcept { _shared->height = height; }

std::shared_ptr<platform::Texture2D> VoScreenshot::Texture() const {
    return _shared->HasTexture() ? _shared->texture : nullptr;
}

bool VoScreenshot::IsReady() const { return _shared->HasTexture(); }

VoYieldRef<> VoScreenshot::WaitForLoad() {
    auto shared = _shared;
    VoUpdateLoop wait = [shared]() -> VoYieldInstruction* {
        return shared->HasTexture() ? static_cast<VoYieldInstruction*>(VoYield::Stop())
                                    : static_cast<VoYieldInstruction*>(VoYield::Continue());
    };
    return VoYield::WaitForLoop(std::move(wait), "Screenshot Wait For Load");
}

void VoScreenshot::StartDrawToScreen() {
    if (_drawLoop) return;
    auto shared = _shared;
    VoUpdateLoop draw = [shared]() -> VoYieldInstruction* {
        // Start drawing once IsReady is true: without a texture the loop stops on its first run.
        // Destroying the texture ends it the same way.
        if (!shared->HasTexture()) return VoYield::Stop();
        platform::Screen::DrawTexture({0, 0, shared->width, shared->height}, shared->texture,
                                      platform::ScaleMode::ScaleToFit, false);
        return VoYield::Continue();
    };
    _drawLoop = VoMasterLoopRunner::Instance()
                    .StartLoop(std::move(draw), "Screenshot Draw", false, VoLoopPhase::OnGUI)
                    .CreateHandlePtr();
}

void VoScreenshot::StopDrawToScreen() {
    if (_shared->disableAntiAliasing) platform::Screen::SetAntiAliasing(_shared->antiAliasing);
    _drawLoop.reset();
}

void VoScreenshot::Dispose() {
    StopDrawToScreen();
    // Keeps a capture still waiting for its frame from creating a texture after this clean-up.
    _shared->disposed = true;
    if (_shared->texture) platform::Texture2D::Destroy(_shared->texture.get());
    _shared->texture.reset();
}
