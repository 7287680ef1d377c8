#pragma once
// Implemented by engine objects that want to hear when the engine is about
// to write them and when it has just read them back.

namespace platform {

class ISerializationCallbackReceiver {
public:
    virtual ~ISerializationCallbackReceiver() = default;
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};

}  // namespace platform
