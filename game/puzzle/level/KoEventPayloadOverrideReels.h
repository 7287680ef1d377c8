#pragma once
// Fills the reels from a pattern at the next spin, and may spin at the next
// opportunity. The pattern record is the level's own.

#include <memory>
#include <string>

#include "game/puzzle/level/KoEventPayload.h"

class KoConfigPattern;

class KoEventPayloadOverrideReels : public KoEventPayload {
public:
    KoEventPayloadOverrideReels(std::shared_ptr<const KoConfigPattern> newReelPattern, bool spinNow)
        : _newReelPattern(std::move(newReelPattern)), _spinNow(spinNow) {}

    void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const override;

private:
    std::shared_ptr<const KoConfigPattern> _newReelPattern;
    bool _spinNow;
};
