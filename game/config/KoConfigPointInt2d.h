#pragma once
// The grid point record of level files: board squares, group sizes and
// target squares, written {"X": 3, "Y": 1}. Loading a level turns each one
// into the engine's board position with MakeSceneObject. The records that
// hold a point build it with the checks Optional; the type factory (list
// items) uses the checks-only constructor with Default.

#include <cstdint>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/core/base/VoPointInt2d.h"

class KoConfigPointInt2d : public VoDictionary<> {
public:
    VO_FIELD(VoReadonlyInt, X, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, Y, 0, VoValidityChecks::Default);

    explicit KoConfigPointInt2d(VoValidityChecks checks) : VoDictionary(checks) {}
    // x and y become the code defaults, applied at once (source CodeDefault).
    KoConfigPointInt2d(int32_t x, int32_t y, VoValidityChecks checks) : VoDictionary(checks) {
        X->SetDefault(x, true);
        Y->SetDefault(y, true);
    }

    // A copy: the position keeps no link to the record.
    VoPointInt2d MakeSceneObject() const { return {X->Value(), Y->Value()}; }
};
