#pragma once
// The account dialogs' tests: recording account services (player manager,
// social login, promo-code client, network, the publisher's screens) whose
// tasks the test completes when it chooses, the map's two HUDs with a
// counting slide each, and a recording analytics sink.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/VoLockedSingleton.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/scenes/VoUIText.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoBackgroundTask.h"
#include "game/backend/KoBgTaskHlv.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/dialogs/KoAccountServices.h"
#include "game/meta/KoMapHudViews.h"
#include "game/scenes/KoDialogFixtures.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "tests/game_dialogs/KoDialogTestSupport.h"

// A task that stays active until the test gives it a result.
inline std::shared_ptr<KoBackgroundTask> KoPendingTask(const std::string& summary) {
    auto task = std::make_shared<KoBackgroundTask>();
    task->SummaryString = summary;
    return task;
}

class KoRecordingAccountServices final : public IKoAccountServices {
public:
    std::vector<std::string> calls;
    bool authenticated = false;
    bool networkLastMeasured = true;
    bool networkNow = true;
    bool mobile = true;
    std::optional<std::string> lumoId;
    std::optional<std::string> adkInUse;
    // Made by Login, Logout and PresentProfileUi; pending until the test completes them.
    std::shared_ptr<KoBackgroundTask> loginTask, logoutTask;
    std::shared_ptr<KoBgTaskHlvProfile> profileTask;
    bool makeLoginTask = true;
    // Conflicts and the answer of a resolution (null: success).
    bool conflictsWaiting = true;
    KoAdkConflicts conflicts;
    std::vector<std::string> resolvedAdks;
    std::exception_ptr resolveFailure;
    // Set: the resolution waits in heldResolve until the test answers it.
    bool holdResolve = false;
    ResolveCompletion heldResolve;
    // The codes exactly as the client received them, and the answer it gives.
    std::vector<std::string> promoCodes;
    std::shared_ptr<KoPromoResponse> promoResponse;

    bool IsAuthenticated() override { return authenticated; }
    std::shared_ptr<KoBackgroundTask> Login(LoginType type, const std::string& uiTag) override {
        calls.push_back("Login " + std::string(KoHlvSdkLogin::LoginTypeName(type)) + " " + uiTag);
        if (!makeLoginTask) return nullptr;
        return loginTask = KoPendingTask("login");
    }
    std::shared_ptr<KoBackgroundTask> Logout() override {
        calls.push_back("Logout");
        return logoutTask = KoPendingTask("logout");
    }
    std::shared_ptr<KoBgTaskHlvProfile> PresentProfileUi(const std::string& uiTag) override {
        calls.push_back("PresentProfileUi " + uiTag);
        return profileTask = std::make_shared<KoBgTaskHlvProfile>();
    }
    bool AreAdkConflictsWaitingToBeResolved() override { return conflictsWaiting; }
    KoAdkConflicts PlayerDataConflicts() override { return conflicts; }
    void ResolveAdkConflict(const std::shared_ptr<KoAdkConflictEntry>& entry, ResolveCompletion completion) override {
        resolvedAdks.push_back(entry ? entry->Key : "null");
        calls.push_back("ResolveAdkConflict " + resolvedAdks.back());
        if (holdResolve) {
            heldResolve = std::move(completion);
            return;
        }
        completion(resolveFailure);
    }
    std::optional<std::string> CurrentLumoAdk() override { return adkInUse; }
    std::optional<std::string> CurrentLumoId() override { return lumoId; }
    void RequestPromoCode(const std::string& code, PromoResponseHandler handler) override {
        promoCodes.push_back(code);
        calls.push_back("RequestPromoCode");
        handler(promoResponse);
    }
    bool IsNetworkAvailable() override { return networkLastMeasured; }
    bool IsNetworkAvailableNow() override {
        calls.push_back("IsNetworkAvailableNow");
        return networkNow;
    }
    bool IsMobilePlatform() override { return mobile; }
    void ShowPrivacy() override { calls.push_back("ShowPrivacy"); }
    void ShowSupport() override { calls.push_back("ShowSupport"); }
    void ShowTerms() override { calls.push_back("ShowTerms"); }

    // Only the calls that reach the account (not the network probes).
    std::vector<std::string> AccountCalls() const {
        std::vector<std::string> kept;
        for (const auto& call : calls)
            if (call != "IsNetworkAvailableNow") kept.push_back(call);
        return kept;
    }
};

class KoAnalyticsEvents final : public IKoAnalyticsSink {
public:
    std::vector<std::string> events;
    std::vector<std::string> payloads;
    void Send(const std::string& eventName, const std::string& payload) override {
        events.push_back(eventName);
        payloads.push_back(payload);
    }
    int PayloadsWith(const std::string& text) const {
        int count = 0;
        for (const auto& payload : payloads) count += payload.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

class KoAccountDialogTest : public KoDialogTest {
protected:
    void SetUp() override {
        KoDialogTest::SetUp();
        // The back end's monitor runs on the master loop runner, which each
        // test makes afresh: a back end made by an earlier test monitors again.
        const bool backEndExisted = VoLockedSingleton<KoBackEnd>::TryGetInstance() != nullptr;
        KoBackEnd::Start();
        if (backEndExisted) {
            VoMasterLoopRunner::Instance().StartLoop(VoUpdateLoop([] { return KoBackEnd::Instance().MonitorLoop(); }),
                                                     KoBackEnd::MonitorLoopTag, false, VoLoopPhase::Update);
        }
        // The player is loaded, as the map has it before any of these dialogs.
        KoPlayerManager::Data();
        services = std::make_shared<KoRecordingAccountServices>();
        KoAccountServices::Set(services);
        analytics = std::make_shared<KoAnalyticsEvents>();
        if (auto instance = KoAnalytics::Instance()) instance->SetSink(analytics);
    }
    void TearDown() override {
        // Only the map HUD fixtures' missing references are reported.
        for (const std::string& failure : assertions) EXPECT_NE(failure.find("not set"), std::string::npos) << failure;
        machine.reset();
        KoBackEnd::Instance().ClearTasksForTests();
        if (auto instance = KoAnalytics::LiveInstance()) instance->SetSink(nullptr);
        KoAccountServices::Set(nullptr);
        KoDialogTest::TearDown();
    }

    static KoPlayerData& Player() { return *KoPlayerManager::Data(); }

    // The map's two HUDs, each with one slide that counts its transitions.
    void MakeMapHuds() {
        _mapScene = platform::World::CreateScene("Map");
        mainSlide = MakeHud<KoMainHudView>("MainHud", [](KoMainHudView& hud, platform::SceneObject& root) {
            hud._plusIcon1 = platform::SceneObject::Create("PlusIcon1", root);
        });
        bottomSlide = MakeHud<KoMapBottomHudView>("BottomHud", [](KoMapBottomHudView&, platform::SceneObject&) {});
    }

    // Pushes the dialog made now with the data and runs until the named
    // button is interactable.
    template <class D, class... Args>
    std::shared_ptr<D> Open(std::any data, const std::string& button, Args&&... args) {
        auto dialog = std::make_shared<D>(std::forward<Args>(args)...);
        KoOpenerState& opener = StartOpener();
        opener.openData = std::move(data);
        opener.open = [dialog] { return dialog; };
        RunUntil([&] { return Interactable(button); });
        EXPECT_TRUE(Interactable(button)) << button;
        return dialog;
    }
    // Steps frames until the condition holds, at most maxFrames.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 120) {
        for (int i = 0; i < maxFrames && !condition(); ++i) Frames(1);
        return condition();
    }
    bool RunUntilActiveName(const std::string& name) {
        return RunUntil([&] { return ActiveName() == name && !machine->HasPendingState(); });
    }
    // Clicks the button once its dialog is on top and it is interactable.
    void Press(const std::string& name) {
        ASSERT_TRUE(RunUntil([&] { return Interactable(name); })) << name;
        Click(name);
        Frames(1);
    }

    // The same for a button below a dialog's root, where names repeat.
    void PressIn(const std::string& root, const std::string& path) {
        auto find = [&]() -> std::shared_ptr<platform::SceneObject> {
            auto object = platform::World::Find(root);
            return object ? object->Find(path) : nullptr;
        };
        auto interactable = [&] {
            auto object = find();
            if (!object || !object->GetActiveInHierarchy()) return false;
            for (const auto& component : object->GetComponents())
                if (auto* button = dynamic_cast<IVoButton*>(component.get())) return button->GetInteractable();
            return false;
        };
        ASSERT_TRUE(RunUntil(interactable)) << root << "/" << path;
        platform::PointerEventData data;
        platform::EventSystem::Send(*find(), platform::PointerEventKind::Click, data);
        Frames(1);
    }
    int EventCount(const std::string& name) const {
        return static_cast<int>(std::count(analytics->events.begin(), analytics->events.end(), name));
    }
    // The text of a label below a dialog's root; "?" when there is none.
    static std::string TextIn(const std::string& root, const std::string& path) {
        auto object = platform::World::Find(root);
        auto label = object ? object->Find(path) : nullptr;
        if (!label) return "?";
        if (auto text = label->GetComponent<VoUIText>()) return text->GetText();
        if (auto text = label->GetComponent<platform::Text>()) return text->GetText();
        return "?";
    }
    // The message of the error dialog on top; empty when it is not on top.
    std::string ErrorShown() const {
        return ActiveName() == "Error Dialog" ? TextIn("ErrorDialogView", "Body") : std::string();
    }
    std::string OpenerResult() const { return _opener != nullptr ? ResultText(_opener->result) : "?"; }

    std::shared_ptr<KoRecordingAccountServices> services;
    std::shared_ptr<KoAnalyticsEvents> analytics;
    std::shared_ptr<KoFixturePanelTransition> mainSlide, bottomSlide;

private:
    template <class View, class Fill>
    std::shared_ptr<KoFixturePanelTransition> MakeHud(const std::string& name, Fill fill) {
        auto object = platform::SceneObject::Create(name, _mapScene.get());
        object->SetActive(false);
        auto slide = platform::SceneObject::Create(name + "Slide", *object)->AddComponent<KoFixturePanelTransition>();
        fill(*object->AddComponent<View>(), *object);
        object->SetActive(true);
        return slide;
    }

    std::shared_ptr<platform::Scene> _mapScene;
};
