#pragma once
// The publisher SDK's utility module (the device id) and the small types the
// manager module hands to and from the SDK.

#include <cstdint>
#include <optional>
#include <string>
#include "engine/core/reflection/VoEnumDescription.h"

class hlvUtils {
public:
    // A rectangle of the SDK, in screen pixels in the customer-support calls.
    struct hlvRect {
        float x = 0;
        float y = 0;
        float w = 0;
        float h = 0;
        hlvRect(float x, float y, float w, float h) : x(x), y(y), w(w), h(h) {}
        bool operator==(const hlvRect&) const = default;
    };

    // Crosses the bridge as the member's name.
    VO_NESTED_ENUM(hlvAnchorLocation, "Quorvalen.Engine.Sdk", TOP = 0, CENTER = 1, BOTTOM = 2, LEFT = 3, RIGHT = 4);
    // Empty for a value outside the locations.
    static std::string AnchorName(hlvAnchorLocation location);

    // Nothing in the game implements it; the manager's policy listener uses
    // notification handlers instead.
    class hlvPolicyListener {
    public:
        virtual ~hlvPolicyListener() = default;
        virtual void willShowPolicies() = 0;
        virtual void onPoliciesCompleted() = 0;
    };

    // "hlvUDID" (): the device identifier.
    static std::optional<std::string> hlvUDID();
    // Unavailable on this platform.
    static std::optional<std::string> hlvIDFV();
};
