#pragma once

// The JSON node types themselves, for the value model's code. Include this
// only in .cpp files and narrow headers: it pulls in all of Boost.JSON.

#include <boost/json.hpp>

#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoValueEnums.h"

// The node's type as messages name it; every number kind is a Number.
inline VoJsonNodeType VoJsonNodeTypeOf(const boost::json::value& node) noexcept {
    switch (node.kind()) {
        case boost::json::kind::object: return VoJsonNodeType::Object;
        case boost::json::kind::array: return VoJsonNodeType::Array;
        case boost::json::kind::string: return VoJsonNodeType::String;
        case boost::json::kind::int64:
        case boost::json::kind::uint64:
        case boost::json::kind::double_: return VoJsonNodeType::Number;
        case boost::json::kind::bool_: return VoJsonNodeType::Boolean;
        case boost::json::kind::null: break;
    }
    return VoJsonNodeType::Null;
}
