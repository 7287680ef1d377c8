/*
 * Places a laser beam and its two end markers in the scene, or hides them, working from scene
 * references that may each be null. SetBeamTarget shows, positions and turns the parts in one
 * call; Hide only deactivates them and leaves their positions as they are.
 */
#include "game/puzzle/views/KoReelLaserAnimator.h"

#include "engine/core/base/VoAssert.h"
#include "engine/presentation/VoSoundManager.h"

void KoReelLaserAnimator::DoValidate() {
    KoStateAnimator::DoValidate();
    VoAssert::IsNotNull(LaserLine.Get(), "Empty 'LaserLine' field in inspector", {}, {}, {}, this);
}

void KoReelLaserAnimator::SetBeamTarget(platform::Vector3 newTarget) {
    platform::LineRenderer* line = LaserLine.Get();
    platform::SceneObject* lineObject = line != nullptr ? line->GetSceneObject() : nullptr;
    platform::SceneObject* start = _laserStart.Get();
    platform::SceneObject* end = _laserEnd.Get();
    for (platform::SceneObject* object : {lineObject, start, end})
        if (object != nullptr) object->SetActive(true);
    if (end != nullptr) end->SetPosition(newTarget);
    if (lineObject != nullptr) {
        const platform::Vector3 origin = lineObject->GetPosition();
        // The line's points are relative to its object, so the world target is converted: origin
        // (1, 1, 0) and target (3, 5, 0) give point (2, 4, 0).
        line->SetPosition(1, newTarget - origin);
        if (start != nullptr) start->SetPosition(origin);
    }
    if (start != nullptr && end != nullptr) {
        // Both markers must already be moved, since each turns toward the other's position.
        start->LookAt(end->GetPosition());
        end->LookAt(start->GetPosition());
    }
    if (_gatheringAudio) VoSoundManager::Instance()->PlayClip(_gatheringAudio, 0.0f);
}

void KoReelLaserAnimator::Hide() {
    platform::LineRenderer* line = LaserLine.Get();
    for (platform::SceneObject* object :
         {line != nullptr ? line->GetSceneObject() : nullptr, _laserStart.Get(), _laserEnd.Get()})
        if (object != nullptr) object->SetActive(false);
}
