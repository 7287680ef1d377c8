/*
 * Saves selected values of one scene object and writes them back on request. Six flags choose what
 * is saved, and the same flags are read again on restoring, so they should not change in between.
 * Components are remembered by weak reference, which lets a restore pass over those that were
 * missing or have since been destroyed.
 */
#include "engine/core/spawning/VoPooledObject.h"

#include "engine/core/scenes/VoMasterSpriteFader.h"
#include "engine/core/spawning/VoSpawnTemplate.h"

namespace {

// Null for an expired reference and also for an object that is still referenced but already
// destroyed by the engine.
template <class T>
std::shared_ptr<T> Live(const std::weak_ptr<T>& weak) {
    auto locked = weak.lock();
    return locked && !locked->IsDestroyed() ? locked : nullptr;
}

}  // namespace

void VoPooledObject::SetValuesToCache(bool activeState, bool transformProperties, bool spriteColor,
                                      bool masterSpriteFaderAlpha, bool uiGroupAlpha, bool children) {
    cacheActiveState = activeState;
    cacheTransformProperties = transformProperties;
    cacheSpriteColor = spriteColor;
    cacheMasterSpriteFaderAlpha = masterSpriteFaderAlpha;
    cacheUiGroupAlpha = uiGroupAlpha;
    cacheChildren = children;
}

void VoPooledObject::CopyFlagsFrom(const VoPooledObject& other) {
    SetValuesToCache(other.cacheActiveState, other.cacheTransformProperties, other.cacheSpriteColor,
                     other.cacheMasterSpriteFaderAlpha, other.cacheUiGroupAlpha, other.cacheChildren);
}

// Run this before RestoreCachedValues: without it, a restore writes the fields' defaults, such as
// a scale of One and an active state of true.
void VoPooledObject::CacheInitialValues() {
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    if (cacheActiveState) _activeSelf = object->GetActiveSelf();
    if (cacheTransformProperties) {
        _localPosition = object->GetLocalPosition();
        _localRotation = object->GetLocalRotation();
        _localScale = object->GetLocalScale();
    }
    if (cacheSpriteColor) {
        auto sprite = object->GetComponent<platform::SpriteRenderer>();
        // Stored even when null, so a component missing now clears an older reference and the
        // restore skips the colour.
        _sprite = sprite;
        if (sprite) _spriteColor = sprite->GetColor();
    }
    if (cacheMasterSpriteFaderAlpha) {
        auto fader = object->GetComponent<VoMasterSpriteFader>();
        _masterSpriteFader = fader;
        if (fader) _masterSpriteFaderAlpha = fader->Alpha;
    }
    if (cacheUiGroupAlpha) {
        auto group = object->GetComponent<platform::UIGroup>();
        _uiGroup = group;
        if (group) _uiGroupAlpha = group->GetAlpha();
    }
    if (cacheChildren) {
        // The children's own values are remembered when the template's walk reaches them.
        for (const auto& child : std::vector(object->GetChildren())) {
            if (child->IsDestroyed()) continue;
            auto pooled = child->GetComponent<VoPooledObject>();
            if (!pooled) pooled = child->AddComponent<VoPooledObject>();
            // Overwrites the flags of a child that already had a pooled object. cacheChildren is
            // copied as well, so when the walk caches this child, it passes the flags on to its
            // own children, and so on down to the leaves.
            pooled->CopyFlagsFrom(*this);
        }
    }
}

void VoPooledObject::RestoreCachedValues() {
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr || object->IsDestroyed()) return;
    if (cacheActiveState) object->SetActive(_activeSelf);
    if (cacheTransformProperties) {
        object->SetLocalPosition(_localPosition);
        object->SetLocalRotation(_localRotation);
        object->SetLocalScale(_localScale);
    }
    // Writes to the component found while caching, not to one added to the object since.
    if (cacheSpriteColor)
        if (auto sprite = Live(_sprite)) sprite->SetColor(_spriteColor);
    if (cacheMasterSpriteFaderAlpha)
        if (auto fader = Live(_masterSpriteFader)) fader->Alpha = _masterSpriteFaderAlpha;
    if (cacheUiGroupAlpha)
        if (auto group = Live(_uiGroup)) group->SetAlpha(_uiGroupAlpha);
}

void VoPooledObject::OnParticleSystemStopped() {
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    platform::SceneObject* parent = object->GetParent();
    // Looks at the direct parent only; a spawn point higher up is left alone, as is a parent
    // without one.
    if (parent != nullptr && parent->GetComponent<VoSpawnTemplate>()) parent->SetActive(false);
}
