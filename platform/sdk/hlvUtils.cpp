#include "platform/sdk/hlvUtils.h"

#include "platform/sdk/HlvCall.h"

std::string hlvUtils::AnchorName(hlvAnchorLocation location) { return std::string(VoEnumNameOf(location)); }

std::optional<std::string> hlvUtils::hlvUDID() { return HlvCall::String(native::javaclass::HlvUtils, "hlvUDID"); }

std::optional<std::string> hlvUtils::hlvIDFV() { HlvCall::NotImplemented(); }
