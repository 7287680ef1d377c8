/*
 * Runs a chest from reveal to claimed, with its coins, their HUD and the chests' buttons. Open
 * starts a loop that plays the animations, stores the start and target positions in the chest,
 * starts one loop per coin and grants the gold once those loops have stopped. A coin flies its own
 * arc first and then slides to the gold label through the HUD service. The loops hold weak
 * references and lock them again after a wait, since the chest or a coin may be gone by then.
 */
#include "game/meta/KoChest.h"

#include <algorithm>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "engine/core/loops/IVoButton.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoSlider.h"
#include "engine/presentation/VoSliderSettings.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/meta/KoMapCamera.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoMetaServices.h"
#include "platform/engine/Camera.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"

namespace {

// Clips are optional: a missing clip or sound service means silence, and the chest carries on.
void PlaySound(const std::shared_ptr<platform::AudioClip>& clip) {
    if (!clip) return;
    if (IKoMapSound* sound = KoMetaServices::Sound()) sound->PlayClip(clip);
}

// The arcs' own source, apart from the rules' generator; main thread only.
VoRandomGenerator& PresentationRandom() {
    // Shared by the coins, so each arc continues one random sequence instead of starting its own.
    static VoRandomGenerator generator;
    return generator;
}

std::string ObjectName(const platform::Component& component) {
    const platform::SceneObject* object = component.GetSceneObject();
    return object ? object->GetName() : component.GetName();
}

}  // namespace

// -- KoChest ------------------------------------------------------------------------------

bool KoChest::EditorValidate(std::string& error) {
    // Only the first gap is reported. Each message ends in "on " so that the object's name
    // completes it: a chest object "Chest A" without an id gives "Empty 'Chest Id' field on Chest
    // A". The audio clips are not checked, as PlaySound accepts null.
    const char* missing = nullptr;
    if (_chestId.empty())
        missing = "Empty 'Chest Id' field on ";
    else if (!_chestReveal)
        missing = "Empty 'Chest Reveal' animation on ";
    else if (!_chestIdle)
        missing = "Empty 'Chest Idle' animation on ";
    else if (!_chestOpen)
        missing = "Empty 'Chest Open' animation on ";
    else if (!_chestHide)
        missing = "Empty 'Chest Hide' animation on ";
    else if (!_chestObject)
        missing = "Empty 'Chest Object' field on ";
    else if (!_coinTemplate)
        missing = "Empty 'Coin' field on ";
    if (missing != nullptr) {
        error = missing + ObjectName(*this);
        return false;
    }
    error.clear();
    return true;
}

// Covers the fields EditorValidate checks, plus the coin count.
void KoChest::DoValidate() {
    VoAssert::IsTrue(!_chestId.empty(), "Empty 'Chest Id' field in inspector.");
    VoAssert::IsNotNull(_chestReveal.get(), "Empty 'Chest Reveal' field in inspector.");
    VoAssert::IsNotNull(_chestIdle.get(), "Empty 'Chest Idle' field in inspector.");
    VoAssert::IsNotNull(_chestOpen.get(), "Empty 'Chest Open' field in inspector.");
    VoAssert::IsNotNull(_chestHide.get(), "Empty 'Chest Hide' field in inspector.");
    VoAssert::IsNotNull(_chestObject.get(), "Empty 'Chest Object' field in inspector.");
    VoAssert::IsNotNull(_coinTemplate.get(), "Empty 'Coin' field in inspector.");
    VoAssert::IsTrue(_numCoins > 0, "The number of coins must be positive.");
}

// Touches only the look: the saved claimed and reward flags and _opening stay as they are.
void KoChest::Reset() {
    if (_chestReveal) _chestReveal->SetToBeginning();
    if (_chestObject) _chestObject->SetActive(false);
}

// Does not activate the chest object, which Reset switches off; the caller has to do that. Without
// a clip the returned wait lets the caller's sequence go straight on.
VoYieldInstruction* KoChest::Reveal() {
    PlaySound(_chestRevealAudio);
    if (!_chestReveal) return VoYield::ContinueImmediately();
    return _chestReveal->Play(0.0f);
}

void KoChest::Idle() {
    // Play returns a wait that no loop here yields, so it is disposed at once.
    if (_chestIdle) VoYieldInstruction::DisposeChain(_chestIdle->Play(0.0f));
}

void KoChest::Open() {
    // A second tap while the chest opens would launch its coins and gold again.
    if (_opening) return;
    // Set before the loop starts and cleared only after the gold has been granted, so the guard
    // covers the whole flight of the coins.
    _opening = true;
    StartLoop(VoCoroutine([self = WeakSelf<KoChest>()] { return OpenChestAndLaunchCoins(self); }), OpenLoopName);
}

VoCoroutineSequence KoChest::OpenChestAndLaunchCoins(std::weak_ptr<KoChest> self) {
    // Released with the loop, also when it ends before the coins arrive.
    std::vector<VoLoopHandlePtr> coins;
    // The lock lives only inside this block, so the sequence does not own the chest while it
    // waits.
    if (auto chest = VoLockLive(self)) {
        PlaySound(chest->_chestOpenAudio);
        if (chest->_chestOpen) VoYieldInstruction::DisposeChain(chest->_chestOpen->Play(0.0f));
        if (chest->_chestHide) chest->_chestHide->PlayQueued();
    }
    co_yield VoYield::WaitForFrames(8);

    if (auto chest = VoLockLive(self)) {
        IKoChestHud* hud = KoMetaServices::ChestHud();
        if (hud != nullptr && hud->CoinCanvas() != nullptr) {
            const platform::SceneObject* owner = chest->GetSceneObject();
            // Both positions must be stored before the first coin starts, because LaunchCoin reads
            // them from the chest. The start is in viewport units and the target in canvas units,
            // so only the start is converted later.
            chest->_startPos = hud->WorldToViewport(owner ? owner->GetPosition() : platform::Vector3::Zero());
            chest->_targetPos = hud->GoldLabelCanvasPosition();
            for (int i = 0; i < chest->_numCoins; ++i) {
                coins.push_back(chest->StartLoop(VoCoroutine([self] { return LaunchCoin(self); }), "Launch Coin")
                                    .CreateHandlePtr());
            }
        } else {
            // Only the coins are lost here: the empty list counts as stopped and the gold is still
            // granted.
            VoDebug::LogError("No map HUD for the coins of chest {0}.", chest->_chestId);
        }
    }
    // Gold follows the step after the one that first finds every coin loop stopped.
    bool allStopped = false;
    // The flag is rebuilt on each pass, so one running coin keeps the wait going. With no coins
    // the first pass leaves it true, and the gold follows one step later.
    while (!allStopped) {
        allStopped = true;
        for (const VoLoopHandlePtr& coin : coins) allStopped = allStopped && coin->Stopped();
        co_yield VoYield::Continue();
    }
    if (auto chest = VoLockLive(self)) {
        chest->GrantGold();
        chest->_opening = false;
    }
    coins.clear();
}

// Two separate records are kept: the reward id guards the gold, the chest status says claimed. A
// chest reset and opened again adds no gold but is marked claimed again. Without player data
// neither is written.
void KoChest::GrantGold() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    const std::string rewardId = GoldRewardId();
    if (!player->GetRewardStatus(rewardId)) {
        // An amount below zero (which the content check reports) grants nothing.
        const int amount = std::max(0, KoGameConfig::Instance()->TreasureChestGoldAmount->Value());
        player->AddGold(amount, GoldLocation, 0, nullptr, nullptr);
        player->UpdateRewardStatus(rewardId, true);
        if (IKoChestHud* hud = KoMetaServices::ChestHud()) hud->UpdateGold();
    }
    player->UpdateChestStatus(_chestId, true);
}

// One coin's whole life: create it on the canvas, wait for its arc, wait for its slide, then play
// the arrival sound and destroy it. The HUD pointer is used only before the first yield.
VoCoroutineSequence KoChest::LaunchCoin(std::weak_ptr<KoChest> self) {
    std::shared_ptr<platform::SceneObject> coinObject;
    std::weak_ptr<KoChestCoin> coin;
    IKoChestHud* hud = KoMetaServices::ChestHud();
    if (auto chest = VoLockLive(self); chest && hud && hud->CoinCanvas() && chest->_coinTemplate) {
        coinObject = platform::Instantiate(*chest->_coinTemplate, hud->CoinCanvas());
        const platform::Vector3 size = hud->CanvasSize();
        // Viewport 0 to 1 becomes an offset from the canvas centre. On an 800 by 600 canvas,
        // (0.75, 0.5) gives x = 600 - 400 = 200 and y = 300 - 300 = 0.
        const platform::Vector2 start{chest->_startPos.x * size.x - size.x * 0.5f,
                                      chest->_startPos.y * size.y - size.y * 0.5f};
        // A coin on the canvas is placed by its anchors; a plain object by its local position.
        if (auto rect = coinObject->GetComponent<platform::RectTransform>()) {
            rect->SetAnchoredPosition(start);
        } else {
            coinObject->SetLocalPosition({start.x, start.y, 0.0f});
        }
        coin = coinObject->GetComponent<KoChestCoin>();
    }
    // Also empty when no coin was created or the template has no KoChestCoin. Stop has to end the
    // sequence here, as the next line uses the pointer.
    auto live = VoLockLive(coin);
    if (!live) co_yield VoYield::Stop();
    co_yield live->Launch();
    // Both are locked again because the arc took many frames. The slide begins wherever the arc
    // left the coin.
    live = VoLockLive(coin);
    auto chest = VoLockLive(self);
    if (!live || !chest) co_yield VoYield::Stop();
    co_yield VoYield::WaitForSeconds(live->SlideTo(chest->_targetPos.x, chest->_targetPos.y));
    if (auto owner = VoLockLive(self)) PlaySound(owner->_coinArriveAudio);
    if (coinObject) platform::Destroy(coinObject.get());
}

// -- KoChestCoin --------------------------------------------------------------------------

void KoChestCoin::DoValidate() {
    VoAssert::IsTrue(
        _xVelocity > 0 && _xVariance > 0 && _yVelocity > 0 && _yVariance > 0 && _gravity > 0 && _duration > 0,
        "Coin settings must be positive.");
    VoAssert::IsNotNull(_goldSliderSettings.get(), "Empty 'Gold Slider Settings' field in inspector.");
}

// An authored slider is reused, so the object does not end up with two.
void KoChestCoin::DoAwake() {
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    _slider = object->GetComponent<VoSlider>();
    if (!_slider) _slider = object->AddComponent<VoSlider>();
}

VoYieldInstruction* KoChestCoin::Launch() {
    return VoYield::WaitForLoop(VoCoroutine([self = WeakSelf<KoChestCoin>()] { return UpdateArc(self); }), "Update Arc",
                                true);
}

// Goes through the HUD service, which looks this component up again for its slider and settings. A
// result of 0 means that no slide was started.
float KoChestCoin::SlideTo(float x, float y) {
    IKoChestHud* hud = KoMetaServices::ChestHud();
    platform::SceneObject* object = GetSceneObject();
    return hud && object ? hud->SlideCoinTo(*object, x, y) : 0.0f;
}

VoCoroutineSequence KoChestCoin::UpdateArc(std::weak_ptr<KoChestCoin> self) {
    auto coin = VoLockLive(self);
    if (!coin) co_yield VoYield::Stop();
    VoRandomGenerator& random = PresentationRandom();
    float remaining = coin->_duration;
    float xSpeed = random.Range(0, 2) == 0 ? coin->_xVelocity : -coin->_xVelocity;
    // The variance is a fraction of the speed: velocity 2 with variance 0.25 gives 1.5 to 2.5, to
    // the side chosen above.
    xSpeed *= 1.0f + random.Range(-coin->_xVariance, coin->_xVariance);
    float ySpeed = coin->_yVelocity * (1.0f + random.Range(-coin->_yVariance, coin->_yVariance));
    const float gravity = coin->_gravity;
    // Speeds and gravity are copied by now, so the coin need not be held between frames; later
    // changes to its fields do not alter this arc.
    coin.reset();
    while (true) {
        auto live = VoLockLive(self);
        // Time is tested before the step, so the last step may overrun: a duration of 0.25 at 0.1
        // per frame takes three steps.
        if (!live || remaining <= 0.0f) break;
        const float dt = platform::Time::GetDeltaTime();
        // Along the coin's own axes, in world units (a scaled canvas does not stretch the arc).
        if (platform::SceneObject* object = live->GetSceneObject()) {
            object->SetPosition(object->GetPosition() + object->TransformDirection({xSpeed * dt, ySpeed * dt, 0.0f}));
        }
        // Gravity acts after the move. With speed 3, gravity 10 and a 0.1 frame the coin rises
        // 0.3, and the next step starts at speed 2.
        ySpeed -= gravity * dt;
        remaining -= dt;
        live.reset();
        co_yield VoYield::Continue();
    }
}

// -- KoShippedChestHud -------------------------------------------------------------------

namespace {

// Shared by the canvas, size and label lookups so that they agree on one rect. The returned
// pointer does not own it; use it at once and do not store it.
platform::RectTransform* CanvasRectOf(const KoMainHudView& hud) {
    const platform::SceneObject* object = hud.GetSceneObject();
    if (object == nullptr) return nullptr;
    std::shared_ptr<platform::RectTransform> rect = object->GetComponentInChildren<platform::RectTransform>(true);
    return rect.get();
}

}  // namespace

platform::SceneObject* KoShippedChestHud::CoinCanvas() {
    std::shared_ptr<KoMainHudView> hud = KoMainHudView::Find();
    platform::RectTransform* rect = hud ? CanvasRectOf(*hud) : nullptr;
    return rect ? rect->GetSceneObject() : nullptr;
}

platform::Vector3 KoShippedChestHud::CanvasSize() const {
    std::shared_ptr<KoMainHudView> hud = KoMainHudView::Find();
    platform::RectTransform* rect = hud ? CanvasRectOf(*hud) : nullptr;
    // A zero size makes LaunchCoin start the coin at the canvas origin.
    if (rect == nullptr) return platform::Vector3::Zero();
    const platform::Vector2 size = rect->GetSizeDelta();
    return {size.x, size.y, 0.0f};
}

// The camera sits on the controller's object, and a gap anywhere along the chain gives zero, which
// LaunchCoin turns into the canvas's lower left corner.
platform::Vector3 KoShippedChestHud::WorldToViewport(platform::Vector3 world) const {
    std::shared_ptr<KoMapCameraView> view = KoMapCameraView::Find();
    KoMapCameraController* controller = view ? view->CameraController() : nullptr;
    platform::SceneObject* object = controller ? controller->GetSceneObject() : nullptr;
    std::shared_ptr<platform::Camera> camera = object ? object->GetComponent<platform::Camera>() : nullptr;
    return camera ? camera->WorldToViewportPoint(world) : platform::Vector3::Zero();
}

platform::Vector3 KoShippedChestHud::GoldLabelCanvasPosition() const {
    std::shared_ptr<KoMainHudView> hud = KoMainHudView::Find();
    platform::RectTransform* rect = hud ? CanvasRectOf(*hud) : nullptr;
    VoUIText* label = hud ? hud->GoldAmount() : nullptr;
    platform::SceneObject* labelObject = label ? label->GetSceneObject() : nullptr;
    platform::SceneObject* canvas = rect ? rect->GetSceneObject() : nullptr;
    if (labelObject == nullptr || canvas == nullptr) return platform::Vector3::Zero();
    // Local to world through the parent, then world to canvas. With no rotation or scale, a label
    // at (10, 0) under a parent at (100, 50) is at (110, 50) in the world, and (10, 50) on a
    // canvas placed at (100, 0). Without a parent the local position already is the world
    // position.
    const platform::Vector3 local = labelObject->GetLocalPosition();
    const platform::SceneObject* parent = labelObject->GetParent();
    return canvas->InverseTransformPoint(parent ? parent->TransformPoint(local) : local);
}

void KoShippedChestHud::UpdateGold() {
    if (std::shared_ptr<KoMainHudView> hud = KoMainHudView::Find()) hud->UpdateGold();
}

float KoShippedChestHud::SlideCoinTo(platform::SceneObject& coin, float x, float y) {
    std::shared_ptr<KoChestCoin> component = coin.GetComponent<KoChestCoin>();
    VoSlider* slider = component ? component->Slider() : nullptr;
    if (slider == nullptr) return 0.0f;
    // Settings go in before the slide starts, and the time is read after it, so the returned
    // seconds belong to this slide. Without settings the slider keeps its own.
    if (component->_goldSliderSettings) slider->ApplySettings(*component->_goldSliderSettings);
    slider->SlideTo({x, y});
    return slider->GetRemainingSlideTime();
}

// -- KoChestView --------------------------------------------------------------------------

void KoChestView::DoAwake() {
    // Emptied first, so waking again rebuilds the list instead of appending to it.
    _chestButtons.clear();
    for (const auto& chest : _treasureChests) {
        std::shared_ptr<IVoButton> button;
        if (VoAssert::IsNotNull(chest.get(), "Empty 'Treasure Chest' field in inspector.")) {
            if (platform::SceneObject* object = chest->GetSceneObject()) {
                for (const auto& component : object->GetComponentsInChildren<platform::Component>(true)) {
                    // The first button found wins. The cast assigns on each pass, so a search
                    // without a match leaves the pointer null.
                    if ((button = std::dynamic_pointer_cast<IVoButton>(component))) break;
                }
            }
            VoAssert::IsNotNull(button.get(), "No Vo3DColliderButton found on Treasure Chest.");
        }
        // Registered, the button answers to the state that controls the view.
        const auto& listed = Buttons();
        if (button && std::find(listed.begin(), listed.end(), button) == listed.end()) RegisterButton(button);
        // Null is stored too, which keeps the indices aligned: chests A, null, C give buttons a,
        // null, c.
        _chestButtons.push_back(button);
    }
}
