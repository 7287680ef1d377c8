#pragma once
// What every response of a server request answers: whether it failed, and why.

#include <string>

class IVoServerResponse {
public:
    virtual ~IVoServerResponse() = default;
    virtual bool IsError() const = 0;
    // Empty when there is no error.
    virtual std::string ErrorMessage() const = 0;
};
