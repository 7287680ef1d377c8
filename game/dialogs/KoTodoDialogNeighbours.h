#pragma once
// The states the journal pushes over itself that are built elsewhere (the
// not-enough-stars notice, the collectable info, the rewarded video) and the
// results of theirs it must recognise, as one narrow seam. While none is
// installed, or it makes no state, the journal logs the miss and stays open.
//
//     KoTodoDialogNeighbours::Set(std::make_shared<MyNeighbours>());   // tests
//
// Main thread only.

#include <any>
#include <memory>
#include <string>

class VoState;

class IKoTodoDialogNeighbours {
public:
    virtual ~IKoTodoDialogNeighbours() = default;
    // New states, not yet started; null for none.
    // Opened with no data; its action result asks to go and play a level.
    virtual std::shared_ptr<VoState> MakeNotEnoughStarsDialog() = 0;
    // Opened with {RelicInfoPressed or FriendInfoPressed, the collectable's view}.
    virtual std::shared_ptr<VoState> MakeCollectableInfoDialog() = 0;
    // Opened with {placement name, show-reward-dialog flag}.
    virtual std::shared_ptr<VoState> MakeRewardedVideoState() = 0;
    // The rewarded-video placement of the to-do list.
    virtual std::string ToDoVideoPlacement() = 0;
    // Whether an ad can be shown now for the placement; none without a video service.
    virtual bool IsAdAvailable(const std::string& placement) {
        (void)placement;
        return false;
    }
    virtual bool IsRewardedVideoComplete(const std::any& result) = 0;
    virtual bool IsNotEnoughStarsAction(const std::any& result) = 0;
};

class KoTodoDialogNeighbours {
public:
    KoTodoDialogNeighbours() = delete;

    // Null puts back none.
    static void Set(std::shared_ptr<IKoTodoDialogNeighbours> neighbours);
    static IKoTodoDialogNeighbours* Get() noexcept;
};
