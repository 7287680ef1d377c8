#pragma once
// One effect of a level event, run in list order each time the event fires.
// Payloads set overrides and flags on the game logic, queue work for later
// steps of the turn and switch mixes and events; they add no results.
//
// A payload holds only the values it was built with and never changes
// them, so one object serves an event and all its lookahead copies, on any
// thread.

#include <string>

class KoGameLogic;
class KoMoveResults;

class KoEventPayload {
public:
    KoEventPayload() = default;
    KoEventPayload(const KoEventPayload&) = delete;
    KoEventPayload& operator=(const KoEventPayload&) = delete;
    virtual ~KoEventPayload() = default;

    // resultsToAppendTo is the node that made the event fire; eventName the
    // firing event's name.
    virtual void Run(KoMoveResults* resultsToAppendTo, const std::string& eventName, KoGameLogic& logic) const = 0;
};
