#pragma once
// Remembers chosen initial values of a scene object inside a poolable
// template, so that a returned instance can be put back into its initial look.

#include <memory>

#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Vector3.h"

class VoMasterSpriteFader;

class VoPooledObject : public VoComponent {
public:
    // Set on the template; SetValuesToCache sets all six at once.
    bool cacheActiveState = true;
    bool cacheTransformProperties = false;
    bool cacheSpriteColor = false;
    bool cacheMasterSpriteFaderAlpha = false;
    bool cacheUiGroupAlpha = false;
    // Gives each direct child a VoPooledObject with the same six flags.
    bool cacheChildren = false;

    void SetValuesToCache(bool activeState, bool transformProperties, bool spriteColor, bool masterSpriteFaderAlpha,
                          bool uiGroupAlpha, bool children);
    void CopyFlagsFrom(const VoPooledObject& other);

    void CacheInitialValues();
    void RestoreCachedValues();

    // The engine's notice that a particle effect on this object has stopped:
    // deactivates a parent spawn point, which may return the effect to its pool.
    void OnParticleSystemStopped();

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}

private:
    bool _activeSelf = true;
    platform::Vector3 _localPosition;
    platform::Quaternion _localRotation;
    platform::Vector3 _localScale = platform::Vector3::One();
    platform::Color _spriteColor;
    float _masterSpriteFaderAlpha = 1.0f;
    float _uiGroupAlpha = 1.0f;
    std::weak_ptr<platform::SpriteRenderer> _sprite;
    std::weak_ptr<VoMasterSpriteFader> _masterSpriteFader;
    std::weak_ptr<platform::UIGroup> _uiGroup;
};
