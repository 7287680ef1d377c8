#pragma once
// What a request wait asks of a server request. The server layer implements it.

#include <cstdint>

enum class VoServerRequestState : int32_t {
    NotStarted = 0,
    InProgress = 1,
    Finished = 2,
};

class IVoServerRequest {
public:
    virtual ~IVoServerRequest() = default;
    virtual VoServerRequestState GetState() const = 0;
};
