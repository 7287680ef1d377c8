#pragma once
// The node a value being built is decoded from at once: decoding names it
// for the next value built on the thread (the value it makes for a member or
// an item), so that a class whose constructor builds content the decode
// would replace straight away can leave that content out. Nothing else of
// the value may depend on it: the decoded value must end as it would have.

#include "engine/config/values/VoValue.h"

class VoDecodeTarget {
public:
    // The next value built on this thread, until the scope ends, is decoded
    // from node right after.
    class Scope {
    public:
        explicit Scope(const boost::json::value& node) noexcept;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const boost::json::value* _outerArmed;
        const VoValue* _outerTarget;
        const boost::json::value* _outerNode;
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
