#pragma once
// The request manager: starts each request or merges it into an equal one in
// flight, and ends requests on the main thread once their responses are in,
// from the loop "Server Request Manager" on the master loop runner.

#include <list>
#include <memory>
#include <vector>

#include "engine/core/base/VoLockedSingleton.h"
#include "engine/core/loops/VoYield.h"
#include "engine/server/VoServerRequest.h"

class VoServer {
public:
    // Created on first use, which starts the update loop.
    static VoServer& Instance() { return VoLockedSingleton<VoServer>::Instance(); }

    // Main thread. The returned wait may be yielded until the request is
    // Finished; a caller that does not yield it disposes it.
    VoYieldRef<VoYield::VoWaitForServerRequest> StartRequest(const std::shared_ptr<VoServerRequest>& request);
    VoYieldRef<VoYield::VoWaitForServerRequests> StartRequests(
        const std::vector<std::shared_ptr<VoServerRequest>>& requests);

    // Started requests that have not ended, in start order.
    std::vector<std::shared_ptr<VoServerRequest>> EditorOnly_GetRequests() const;

    void InitializeInstance();

    // A merged request that left its original: ended by the next update step
    // once it holds its own response. Main thread.
    void AdoptDetached(std::shared_ptr<VoServerRequest> request);

private:
    friend class VoLockedSingleton<VoServer>;
    VoServer() = default;

    VoYieldInstruction* UpdateStep();

    // Main thread only.
    std::list<std::shared_ptr<VoServerRequest>> _requests;
    // Never matched by a later request: their responses are their own.
    std::vector<std::shared_ptr<VoServerRequest>> _detached;
};
