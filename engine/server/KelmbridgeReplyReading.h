#pragma once
// How a call turns its reply into its callback's result. Shared by the
// transport's own calls and the session's; not for callers of the client.

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/server/KelmbridgeRequestException.h"
#include "engine/server/RequestState.h"

namespace Kelmbridge::detail {

inline std::exception_ptr ReadFailure(const std::string& api, const std::exception& failure) {
    return std::make_exception_ptr(
        KelmbridgeRequestException(0, "Reply to \"" + api + "\" could not be read: " + failure.what()));
}

// read(const VoBsonDocument&) -> Result; deliver(std::optional<Result>, std::exception_ptr).
// A reply that does not read is the caller's error too: a caller whose
// callback never came would wait for ever. The callback runs outside the
// try, so its own failure is not mistaken for the reply's.
template <class Read, class Deliver>
OnServerReply ReadingReply(std::string api, Read read, Deliver deliver) {
    return [api = std::move(api), read = std::move(read), deliver = std::move(deliver)](
               std::optional<VoBsonDocument> reply, std::exception_ptr error) {
        using Result = decltype(read(*reply));
        if (error) {
            deliver(std::optional<Result>(), error);
            return;
        }
        std::optional<Result> result;
        std::exception_ptr readError;
        try {
            if (!reply) throw std::runtime_error("no reply document");
            result.emplace(read(*reply));
        } catch (const std::exception& failure) {
            readError = ReadFailure(api, failure);
        }
        if (readError) {
            deliver(std::optional<Result>(), readError);
        } else {
            deliver(std::move(result), nullptr);
        }
    };
}

}  // namespace Kelmbridge::detail
