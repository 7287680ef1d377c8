#pragma once
// The lost-level offers' world: the puzzle states' test world with a level
// open on a turn state, the game config's continue table and the rewarded
// video set per test, and the dialogs started in place of the turn state.

#include <algorithm>
#include <functional>
#include <string>

#include "KoPuzzleStatesTestSupport.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "game/backend/KoRewardedVideoManager.h"
#include "game/dialogs/KoContinueDialog.h"
#include "platform/ads/RewardedVideoAds.h"
#include "platform/engine/Input.h"
#include "platform/native/NativeCatalogue.h"
#include "platform/native/NativeLayer.h"

class KoLostLevelTest : public KoPuzzleStatesTest {
protected:
    void TearDown() override {
        if (auto live = KoRewardedVideoManager::LiveInstance()) platform::DestroyImmediate(live->GetSceneObject());
        ads::RewardedVideoAds::Instance().Reset();
        KoPuzzleStatesTest::TearDown();
    }

    // The game config's fields over the shipped ones; "video" also makes the
    // rewarded video available. Call before opening the level.
    void Configure(const std::string& fields, bool video = false) {
        std::string json = "{" + fields;
        if (video)
            json += std::string(fields.empty() ? "" : ", ") +
                    R"("EnableRewardedVideoAndroid": true, "AdMediationAndroidAppKey": "ad-key")";
        folders->Persistent("Config/PelloraConfig.voconfig", json + "}");
        VoAssetDatabase::UnloadAllAssets();
        ads::RewardedVideoAds::Instance().Reset();
        ads::RewardedVideoAds::Instance().SetAvailable(video);
    }

    // Replaces the turn state by the state and runs until it is active.
    bool StartInPlaceOfTurn(std::shared_ptr<VoState> state, const std::string& name) {
        turn->next = std::move(state);
        return RunUntilActive(name, 300);
    }

    // Runs frames until the condition holds; false after maxFrames.
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 300) {
        for (int i = 0; i < maxFrames && !condition(); ++i) Frames(1);
        return condition();
    }
    // Until the dialog's buttons take clicks again.
    bool UntilUsable(IVoButton* button) {
        return button != nullptr && FramesUntil([button] { return button->GetInteractable(); });
    }

    static void PressEscape() { platform::Input::PlayKeyScript({{27}}); }

    double LevelPlays(const char* key) { return Player().LevelPlays->GetDouble(key, 0.0); }
    // The analytics placements logged since the last MarkPlacements.
    std::vector<std::string> Placements() const {
        std::vector<std::string> names;
        for (const auto& call :
             native::NativeLayer::Instance().CallsTo(native::javaclass::HlvGameReporting, "logCustomPlacement"))
            names.push_back(call.args.at(0).AsString().value_or(""));
        names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(std::min(_placementMark, names.size())));
        return names;
    }
    void MarkPlacements() {
        _placementMark = 0;
        _placementMark = Placements().size();
    }
    // The data the puzzle end handed to the switch back to the map; empty before.
    std::any EndData() {
        if (!RunUntilActive(KoStateSwitchGameScreen::StateName, 300)) return {};
        const auto* sw = dynamic_cast<const KoStateSwitchGameScreen*>(machine->TryPeekStateStack());
        return sw != nullptr ? sw->DataFromPrevState() : std::any();
    }
    // Pops the state on top with the data at its next step.
    void PopTop(std::any data) {
        machine->TryPeekStateStack()->StartLoop(
            VoCoroutine([data]() -> VoCoroutineSequence { co_yield VoStateYield::PopState(data); }), "Pop", true);
    }

private:
    std::size_t _placementMark = 0;
};
