#include "engine/server/VoServer.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoLoopPhase.h"
#include "engine/core/loops/VoMasterLoopRunner.h"

void VoServer::InitializeInstance() {
    VoUpdateLoop loop = [] { return static_cast<VoYieldInstruction*>(Instance().UpdateStep()); };
    VoMasterLoopRunner::Instance().StartLoop(std::move(loop), "Server Request Manager", false, VoLoopPhase::Update);
}

VoYieldRef<VoYield::VoWaitForServerRequest> VoServer::StartRequest(const std::shared_ptr<VoServerRequest>& request) {
    if (!VoAssert::IsNotNull(request.get())) return VoYield::WaitForRequest(request);
    // Starting twice would issue the transport a second time.
    if (!VoAssert::IsTrue(request->State() == VoServerRequestState::NotStarted, "Request has already been started.")) {
        return VoYield::WaitForRequest(request);
    }
    if (request->IsOptimizable()) {
        for (const auto& listed : _requests) {
            if (listed->IsOptimizable() && request->CheckIsDuplicate(*listed)) {
                listed->AddDuplicate(request);
                request->SetInProgress(true);
                return VoYield::WaitForRequest(request);
            }
        }
    }
    _requests.push_back(request);
    request->StartRequestInternal();
    request->SetInProgress(false);
    return VoYield::WaitForRequest(request);
}

VoYieldRef<VoYield::VoWaitForServerRequests> VoServer::StartRequests(
    const std::vector<std::shared_ptr<VoServerRequest>>& requests) {
    std::vector<std::shared_ptr<const IVoServerRequest>> waited;
    waited.reserve(requests.size());
    for (const auto& request : requests) {
        // Each wait is disposed at once: the array wait below covers them.
        if (request != nullptr) StartRequest(request)->Dispose();
        waited.push_back(request);
    }
    return VoYield::WaitForRequests(waited);
}

std::vector<std::shared_ptr<VoServerRequest>> VoServer::EditorOnly_GetRequests() const {
    return {_requests.begin(), _requests.end()};
}

VoYieldInstruction* VoServer::UpdateStep() {
    for (auto node = _requests.begin(); node != _requests.end();) {
        auto next = std::next(node);
        if ((*node)->HasResponseInternal()) {
            std::shared_ptr<VoServerRequest> request = std::move(*node);
            _requests.erase(node);
            request->EndRequest();
        }
        node = next;
    }
    if (!_detached.empty()) {
        std::vector<std::shared_ptr<VoServerRequest>> ready;
        for (auto item = _detached.begin(); item != _detached.end();) {
            if ((*item)->HasResponseInternal()) {
                ready.push_back(std::move(*item));
                item = _detached.erase(item);
            } else {
                ++item;
            }
        }
        for (const auto& request : ready) request->EndRequest();
    }
    return VoYield::Continue();
}

void VoServer::AdoptDetached(std::shared_ptr<VoServerRequest> request) {
    if (request != nullptr) _detached.push_back(std::move(request));
}
