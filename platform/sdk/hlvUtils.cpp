#include "platform/sdk/hlvUtils.h"

#include "platform/sdk/HlvCall.h"

const char* hlvUtils::AnchorName(hlvAnchorLocation location) {
    switch (location) {
        case hlvAnchorLocation::TOP: return "TOP";
        case hlvAnchorLocation::CENTER: return "CENTER";
        case hlvAnchorLocation::BOTTOM: return "BOTTOM";
        case hlvAnchorLocation::LEFT: return "LEFT";
        case hlvAnchorLocation::RIGHT: return "RIGHT";
    }
    return "";
}

std::optional<std::string> hlvUtils::hlvUDID() { return HlvCall::String(native::javaclass::HlvUtils, "hlvUDID"); }

std::optional<std::string> hlvUtils::hlvIDFV() { HlvCall::NotImplemented(); }
