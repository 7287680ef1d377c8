#pragma once
// The read of an asset reference for callers that go on without its file: a
// file of another type cached under the GUID is logged and read as none.

#include <exception>

#include "engine/core/base/VoDebug.h"

template <class Reference>
auto KoValueOrNone(Reference& reference) -> decltype(reference.Value()) {
    try {
        return reference.Value();
    } catch (const std::exception& error) {
        VoDebug::LogException(&error);
        return nullptr;
    }
}
