#pragma once
// The node a value being built is decoded from at once: decoding names it
// for the next value built on the thread (the value it makes for a member or
// an item), so that a class whose constructor builds content the decode
// would replace straight away can leave that content out. Nothing else of
// the value may depend on it: the decoded value must end as it would have.

#include "engine/config/values/VoValue.h"

class VoDecodeTarget {
    // What the scope innermost on this thread names: the node while no value
    // has claimed it yet, then the value that did and its node.
    struct State {
        const boost::json::value* armed;
        const VoValue* target;
        const boost::json::value* node;
    };
    // Constant-initialised: reaching it takes no guard.
    static constinit inline thread_local State current{};

public:
    // The next value built on this thread, until the scope ends, is decoded
    // from node right after.
    class Scope {
    public:
        // In line: a decode opens one for every member it builds a field for.
        explicit Scope(const boost::json::value& node) noexcept : _outer(current) {
            current = {&node, nullptr, nullptr};
        }
        ~Scope() { current = _outer; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        State _outer;
    };

    // The node value is decoded from at once, or null; for its constructor.
    static const boost::json::value* NodeFor(const VoValue& value) noexcept;

    // The node for value when it is an object that names no class (a command
    // set or another dynamic class): one the value's own decode reads. Else null.
    static const boost::json::object* ObjectFor(const VoValue& value) noexcept;
    // The member under key of that object, or null.
    static const boost::json::value* MemberFor(const VoValue& value, const char* key) noexcept;

private:
    friend class VoValue;
    // Called as each value is built: the first one after a scope starts is
    // the one the scope names.
    static void Claim(const VoValue& value) noexcept;
};
