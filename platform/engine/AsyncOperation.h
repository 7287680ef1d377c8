#pragma once
// An operation that finishes over later frames, such as a scene load. Loading
// reports progress from 0 to 0.9; while scene activation is held back it stays
// at 0.9 and the operation is not done; once allowed, the frame driver completes
// it (progress 1, done, completion callbacks in order).

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class AsyncOperation {
public:
    using Callback = std::function<void(AsyncOperation&)>;

    // Progress at which a load held back from activation stops.
    static constexpr float HeldProgress = 0.9f;

    // Loads over the given number of frames run after this call (at least one).
    static std::shared_ptr<AsyncOperation> CreateForFrames(int frames);
    // Loads until FinishLoading is called.
    static std::shared_ptr<AsyncOperation> CreateManual();

    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    float GetProgress() const noexcept { return _progress; }
    bool IsDone() const noexcept { return _done; }
    bool GetAllowSceneActivation() const noexcept { return _allowActivation; }
    // Allowing a finished load completes it at the next frame.
    void SetAllowSceneActivation(bool allow) noexcept { _allowActivation = allow; }

    // Called once on completion; at once when already done.
    void AddCompletedCallback(Callback callback);

    // For manual operations: loading progress from 0 to 1, reported as 0 to 0.9.
    void SetLoadingProgress(float fraction) noexcept;
    // Ends loading now; completes at once when activation is allowed, else
    // holds at 0.9 until it is.
    void FinishLoading();

    bool IsLoaded() const noexcept { return _loaded; }

private:
    friend class FrameDriver;
    friend class World;
    AsyncOperation() = default;

    // One frame of every pending operation, in creation order.
    static void StepPending();
    static void ClearPending() noexcept;
    void Step();
    void Complete();

    int _framesLeft = -1;  // -1: manual
    int _totalFrames = 0;
    float _progress = 0.0f;
    bool _loaded = false;
    bool _done = false;
    bool _allowActivation = true;
    std::vector<Callback> _callbacks;
};

}  // namespace platform
