#pragma once
// The client of the promo-code service. Its error codes also pick the
// promo-code texts of ErrorStrings.

#include "engine/core/reflection/VoEnumDescription.h"

class KoPromoCodeManager {
public:
    // A redemption's failure; the service may also answer a code of its own.
    VO_NESTED_ENUM(PromoErrorCode, "Quorvalen.Game.Backend", AccessDenied = 0, InvalidRedemption = 1, Timeout = 2,
                   InvalidResponse = 3);
};
