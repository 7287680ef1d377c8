/*
 * Measures the nesting under RootNode before the base class decodes anything, so a refusal is
 * thrown before any field of the filter is read.
 */
#include "game/config/KoConfigFilter.h"

#include "engine/config/values/VoJsonDom.h"

void KoConfigFilter::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    if (node.is_object()) {
        if (const boost::json::value* root = node.get_object().if_contains("RootNode"))
            KoConfigFilterNode::RequireNestingWithinLimit(*root);
    }
    VoDictionary::DecodeInternal(node, source);
}
