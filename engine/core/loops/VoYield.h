#pragma once
// The instruction kinds of the loop runtime and the factory through which the
// whole system obtains them. Every instruction comes from the pool of its own
// kind and goes back there when the loop that took it on has finished it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/loops/IVoAnimator.h"
#include "engine/core/loops/IVoPlayableAnimation.h"
#include "engine/core/loops/IVoServerRequest.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoLoopController.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/pools/VoObjectPool.h"

namespace platform {
class AsyncOperation;
class EngineObject;
}  // namespace platform

class VoEnumerator;

class VoYield {
public:
    // Base of every pooled kind: one pool per kind T, practically unbounded.
    // Kinds reset their own fields in ResetFields.
    template <class T>
    class VoPoolableYieldInstruction : public VoYieldInstruction {
    public:
        explicit VoPoolableYieldInstruction(VoYieldKind kind = VoYieldKind::Other) noexcept
            : VoYieldInstruction(kind) {}
        static VoObjectPool<T>& Pool() {
            // Never destroyed, so instructions can still be released while the process exits.
            static auto* pool = new VoObjectPool<T>(2147483647);
            return *pool;
        }
        static T* Create() { return Pool().Get(); }

        void Dispose() override {
            if (IsInPool()) return;
            VoYieldInstruction::Dispose();
            ResetFields();
            Pool().Put(static_cast<T*>(this));
        }

    protected:
        virtual void ResetFields() {}
        // Dispose for a kind without fields, free of the call through the table.
        void DisposeUnlinked() {
            // Taken first, so that the pool's own checks fold into the one below.
            VoObjectPool<T>& pool = Pool();
            if (IsInPool()) return;
            VoYieldInstruction::Dispose();
            pool.Put(static_cast<T*>(this));
        }
    };

    class VoContinueYieldInstruction final : public VoPoolableYieldInstruction<VoContinueYieldInstruction> {
    public:
        VoContinueYieldInstruction() noexcept : VoPoolableYieldInstruction(VoYieldKind::Continue) {}
        void Dispose() final { DisposeUnlinked(); }
        // Dispose into the kind's pool, which the caller has fetched: a walk
        // that releases many takes it once.
        void DisposeInto(VoObjectPool<VoContinueYieldInstruction>& pool) {
            if (IsInPool()) return;
            VoYieldInstruction::Dispose();
            pool.Put(this);
        }
        bool Step(bool immediate) override { return immediate; }
        std::string ToString() const override { return "Continue"; }
    };

    class VoContinueImmediatelyInstruction final : public VoPoolableYieldInstruction<VoContinueImmediatelyInstruction> {
    public:
        VoContinueImmediatelyInstruction() noexcept : VoPoolableYieldInstruction(VoYieldKind::ContinueImmediately) {}
        void Dispose() final { DisposeUnlinked(); }
        bool Step(bool) override { return false; }
        std::string ToString() const override { return "ContinueImmediately"; }
    };

    class VoStopYieldInstruction final : public VoPoolableYieldInstruction<VoStopYieldInstruction> {
    public:
        VoStopYieldInstruction() noexcept : VoPoolableYieldInstruction(VoYieldKind::Stop) {}
        bool EndsChain() const override { return true; }
        bool Step(bool) override { return true; }
        std::string ToString() const override { return "Stop"; }
    };

    class VoRestartYieldInstruction final : public VoPoolableYieldInstruction<VoRestartYieldInstruction> {
    public:
        VoRestartYieldInstruction() noexcept : VoPoolableYieldInstruction(VoYieldKind::Restart) {}
        bool EndsChain() const override { return true; }
        bool Step(bool) override { return false; }
        std::string ToString() const override { return "Restart"; }
    };

    // Runs loops on a private controller and waits until they have all ended.
    class VoRunChildLoop final : public VoPoolableYieldInstruction<VoRunChildLoop> {
    public:
        VoRunChildLoop();
        ~VoRunChildLoop() override;
        bool Step(bool immediate) override;
        std::string ToString() const override { return "StartLoop"; }
        // Kept across uses of this instance.
        VoLoopController& Controller() const noexcept { return *_controller; }

    private:
        friend class VoYield;
        void ResetFields() override;
        std::unique_ptr<VoLoopController> _controller;
        bool _immediateStepDone = false;
    };

    // Waits while the handle's loop plays; a paused or stopped loop ends the wait.
    class VoWaitForLoop final : public VoPoolableYieldInstruction<VoWaitForLoop> {
    public:
        VoLoopHandle* LoopHandle = nullptr;
        bool DisposeHandleWhenDone = false;

        bool Step(bool) override { return LoopHandle != nullptr && LoopHandle->Playing(); }
        std::string ToString() const override { return "WaitForLoop"; }

    private:
        void ResetFields() override;
    };

    // Counts seconds down by the frame time (the fixed step in FixedUpdate); the
    // overshoot of one wait shortens a seconds wait that follows it.
    class VoWaitForSeconds final : public VoPoolableYieldInstruction<VoWaitForSeconds> {
    public:
        float Seconds = 0.0f;
        bool IsScaled = true;

        bool Step(bool immediate) override;
        void Start(VoYieldInstructionStartData previous) override;
        VoYieldInstructionStartData Finished() override;
        std::string ToString() const override { return IsScaled ? "WaitForSeconds" : "WaitForSecondsUnscaled"; }

    private:
        void ResetFields() override {
            Seconds = 0.0f;
            IsScaled = true;
            _usedUpOnStart = false;
        }
        // Set when the carried overshoot used the wait up as it was taken on:
        // the loop's step goes on at once, and charging this frame's time a
        // second time would grow the overshoot without end once a frame
        // outlasts the wait.
        bool _usedUpOnStart = false;
    };

    class VoWaitForFrames final : public VoPoolableYieldInstruction<VoWaitForFrames> {
    public:
        float EndFrame = 0.0f;

        bool Step(bool) override;
        std::string ToString() const override { return "WaitForFrames"; }

    private:
        void ResetFields() override { EndFrame = 0.0f; }
    };

    class VoWaitForPlayableAnimation final : public VoPoolableYieldInstruction<VoWaitForPlayableAnimation> {
    public:
        std::shared_ptr<const IVoPlayableAnimation> Animation;
        // Has no effect on the wait.
        std::weak_ptr<const platform::EngineObject> Context;

        bool Step(bool) override;
        std::string ToString() const override { return "WaitForPlayableAnimation"; }

    private:
        void ResetFields() override {
            Animation.reset();
            Context.reset();
        }
    };

    class VoWaitForServerRequest final : public VoPoolableYieldInstruction<VoWaitForServerRequest> {
    public:
        std::shared_ptr<const IVoServerRequest> Request;

        bool Step(bool) override;
        std::string ToString() const override { return "WaitForRequest"; }

    private:
        void ResetFields() override { Request.reset(); }
    };

    class VoWaitForServerRequests final : public VoPoolableYieldInstruction<VoWaitForServerRequests> {
    public:
        std::vector<std::shared_ptr<const IVoServerRequest>> Requests;

        bool Step(bool) override;
        std::string ToString() const override { return "WaitForRequests"; }

    private:
        void ResetFields() override { Requests.clear(); }
    };

    class VoWaitForAnimation final : public VoPoolableYieldInstruction<VoWaitForAnimation> {
    public:
        std::shared_ptr<const IVoAnimator> Animator;
        int32_t AnimStateHash = 0;

        bool Step(bool immediate) override;
        std::string ToString() const override { return "WaitForAnimation"; }

    private:
        void ResetFields() override {
            Animator.reset();
            AnimStateHash = 0;
        }
    };

    // Rebinds the loop that takes it on to another body. Derived kinds are
    // recognised too.
    class VoReplaceLoopAction : public VoPoolableYieldInstruction<VoReplaceLoopAction> {
    public:
        VoReplaceLoopAction() noexcept : VoPoolableYieldInstruction(VoYieldKind::ReplaceLoop) {}
        // The replacement body, of any kind.
        VoLoopBody Action;
        // Owned until the replacement is bound.
        VoYieldInstruction* FirstYieldInstruction = nullptr;

        std::string ToString() const override { return "ReplaceLoop"; }
        // Binds the enumerator (whose current instruction this is) to the
        // replacement body and its first instruction.
        void BindReplacement(VoEnumerator& enumerator);

    protected:
        void ResetFields() override;
    };

    class VoSwitchCase final : public VoPoolableYieldInstruction<VoSwitchCase> {
    public:
        VoSwitchCase() noexcept : VoPoolableYieldInstruction(VoYieldKind::SwitchCase) {}
        int32_t NextCase = 0;

        bool EndsChain() const override { return true; }
        std::string ToString() const override { return "SwitchCase"; }

    private:
        void ResetFields() override { NextCase = 0; }
    };

    class VoWaitForAsyncOperation final : public VoPoolableYieldInstruction<VoWaitForAsyncOperation> {
    public:
        std::shared_ptr<platform::AsyncOperation> Operation;
        // Called once when the wait is finished.
        std::function<void()> Callback;

        bool Step(bool) override;
        VoYieldInstructionStartData Finished() override;
        std::string ToString() const override { return "WaitForAssetBundleLoad"; }

    private:
        void ResetFields() override;
    };

    static VoYieldRef<VoContinueYieldInstruction> Continue();
    static VoYieldRef<VoContinueImmediatelyInstruction> ContinueImmediately();
    static VoYieldRef<VoStopYieldInstruction> Stop();
    static VoYieldRef<VoRestartYieldInstruction> Restart();

    // Adds the body to a child-loop instruction's private controller; with
    // stepImmediately the controller takes its first step before this returns.
    static VoYieldRef<VoRunChildLoop> WaitForLoop(VoLoopBody body, std::string_view loopName,
                                                  bool stepImmediately = false);
    // Waits on the handle's loop; with disposeHandleWhenDone the wait releases the handle.
    static VoYieldRef<VoWaitForLoop> WaitForLoop(VoLoopHandle* handle, bool disposeHandleWhenDone);
    // Waits on a new handle made from the creator, released with the wait.
    static VoYieldRef<VoWaitForLoop> WaitForLoop(const VoLoopHandleCreator& creator);

    // Continue-immediately for 0 seconds or less.
    static VoYieldRef<> WaitForSeconds(float seconds);
    static VoYieldRef<> WaitForSecondsUnscaled(float seconds);
    // Continue-immediately for fewer than 1 frame.
    static VoYieldRef<> WaitForFrames(int32_t frames);

    static VoYieldRef<VoWaitForServerRequest> WaitForRequest(std::shared_ptr<const IVoServerRequest> request);
    static VoYieldRef<VoWaitForServerRequests> WaitForRequests(
        const std::vector<std::shared_ptr<const IVoServerRequest>>& requests);

    static VoYieldRef<VoWaitForPlayableAnimation> WaitForAnimation(
        std::shared_ptr<const IVoPlayableAnimation> animation,
        std::shared_ptr<const platform::EngineObject> context = {});
    static VoYieldRef<VoWaitForAnimation> WaitForAnimation(int32_t animStateHash,
                                                           std::shared_ptr<const IVoAnimator> animator);

    // A continue-immediately instruction stands in for a missing first instruction.
    static VoYieldRef<VoReplaceLoopAction> StopAndReplace(VoLoopBody body, VoYieldInstruction* first = nullptr);

    static VoYieldRef<VoSwitchCase> SwitchCase(int32_t nextCase);

    static VoYieldRef<VoWaitForAsyncOperation> WaitForAsyncOperation(
        std::shared_ptr<platform::AsyncOperation> operation, std::function<void()> callback = {});
};
