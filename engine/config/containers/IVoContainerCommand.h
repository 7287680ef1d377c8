#pragma once
// The structural patch commands that records, lists and ordered sets carry
// out themselves: add, insert, swap, apply at an index, remove. A command
// class implements this next to being a value; the container reads the kind
// and the fields it needs and hands every other command to the value base.

#include <cstdint>
#include <string>

namespace boost::json {
class value;
}

enum class VoContainerCommandType : int32_t {
    AddFirst,
    AddLast,
    InsertAtIndex,
    SwapOrderByIndex,
    SwapOrderByKey,
    ApplyAtIndex,
    RemoveFirst,
    RemoveLast,
    RemoveAtIndex,
    RemoveByKey,
    RemoveAll,
};

class IVoContainerCommand {
public:
    virtual ~IVoContainerCommand() = default;

    virtual VoContainerCommandType ContainerCommandType() const = 0;
    // The JSON to build or decode an item from; null when the command's
    // content is undefined.
    virtual const boost::json::value* ContentNode() const { return nullptr; }
    virtual int32_t Index() const { return 0; }
    virtual int32_t IndexA() const { return 0; }
    virtual int32_t IndexB() const { return 0; }
    virtual std::string ChildKey() const { return {}; }
    virtual std::string ChildKeyA() const { return {}; }
    virtual std::string ChildKeyB() const { return {}; }
};
