/*
 * Keeps two parallel vectors, the tracked sprites and the alpha each had when first tracked, and
 * multiplies the second by Alpha on demand. The late-update loop compares Alpha with the last
 * applied value and rewrites colours only when they differ. Scanning changes which sprites are
 * tracked but writes no colours.
 */
#include "engine/core/scenes/VoMasterSpriteFader.h"

#include <algorithm>

#include "engine/core/loops/VoYield.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"

void VoMasterSpriteFader::ScanForSpriteChanges() {
    platform::SceneObject* object = GetSceneObject();
    std::vector<std::shared_ptr<platform::SpriteRenderer>> found;
    if (object != nullptr) found = object->GetComponentsInChildren<platform::SpriteRenderer>(true);
    auto isFound = [&found](platform::SpriteRenderer* sprite) {
        return sprite != nullptr &&
               std::any_of(found.begin(), found.end(), [sprite](const auto& f) { return f.get() == sprite; });
    };
    // Compacts both vectors in step, so index i keeps naming the same sprite in each. Kept sprites
    // retain their stored alpha: one stored as 0.8 shows 0.4 at Alpha 0.5, and reading it again
    // would scale it twice.
    size_t kept = 0;
    for (size_t i = 0; i < _spritesList.size(); ++i) {
        if (!isFound(_spritesList[i].Get())) continue;
        _spritesList[kept] = _spritesList[i];
        _initialAlphas[kept] = _initialAlphas[i];
        ++kept;
    }
    _spritesList.resize(kept);
    _initialAlphas.resize(kept);
    for (const auto& sprite : found) {
        const bool tracked = std::any_of(_spritesList.begin(), _spritesList.end(),
                                         [&sprite](const auto& ref) { return ref.Get() == sprite.get(); });
        if (tracked) continue;
        _spritesList.emplace_back(sprite);
        _initialAlphas.push_back(sprite->GetColor().a);
    }
}

void VoMasterSpriteFader::StartMainLoop() {
    if (CheckForDirtyLoop) return;
    std::weak_ptr<VoMasterSpriteFader> weak = WeakSelf<VoMasterSpriteFader>();
    VoUpdateLoop body = [weak]() -> VoYieldInstruction* {
        auto self = VoLockLive(weak);
        if (!self) return VoYield::Stop();
        self->ApplyIfChanged();
        return VoYield::Continue();
    };
    CheckForDirtyLoop =
        StartLoop(std::move(body), "Update alpha faders", false, VoLoopPhase::LateUpdate).CreateHandlePtr();
}

void VoMasterSpriteFader::StopMainLoop() {
    // Runs before the handle is released, since no later step would pick up an Alpha set after the
    // last one.
    ApplyIfChanged();
    CheckForDirtyLoop.reset();
}

void VoMasterSpriteFader::ApplyIfChanged() {
    if (Alpha == _alphaSave) return;
    UpdateAlphas();
    _alphaSave = Alpha;
}

void VoMasterSpriteFader::UpdateAlphas() {
    for (size_t i = 0; i < _spritesList.size(); ++i) {
        platform::SpriteRenderer* sprite = _spritesList[i].Get();
        if (sprite == nullptr) continue;
        platform::Color color = sprite->GetColor();
        // Computed from the stored alpha and not the current colour, so repeated calls do not
        // compound: 0.8 at Alpha 0.5 gives 0.4 each time, and Alpha 1 restores 0.8.
        color.a = _initialAlphas[i] * Alpha;
        sprite->SetColor(color);
    }
}
