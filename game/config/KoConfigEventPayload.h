#pragma once
// The base of the payload records of level events: the actions an event
// runs, in list order, each time it fires. An event's Payloads list holds
// each record in a KoConfigEventPayloadUnion, which names its kind:
//
//   {"_type": "GemMix", "_value": {"MixName": "Reel", "Activated": false}}
//
// Scalar fields are read-only values (the game reads them, never edits
// them) and enum fields name their member, each kind with its own enums.

#include <memory>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoField.h"
#include "game/config/KoConfigPointInt2d.h"

class KoEventPayload;

class KoConfigEventPayload : public VoDictionary<> {
public:
    // A new runtime payload from the current values. The base builds none.
    virtual std::shared_ptr<KoEventPayload> MakeSceneObject() const;

protected:
    // The play field, which the square rules hold points to. Fixed: not the
    // level's own size.
    static constexpr int BoardColumns = 7;
    static constexpr int BoardRows = 8;

    KoConfigEventPayload() : VoDictionary(VoValidityChecks::Default) {}

    static bool IsOnBoard(const KoConfigPointInt2d& point) {
        const int x = point.X->Value();
        const int y = point.Y->Value();
        return x >= 0 && x < BoardColumns && y >= 0 && y < BoardRows;
    }
};
