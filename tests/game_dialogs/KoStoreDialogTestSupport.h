/*
 * Lets a test drive a purchase dialog from opening to outcome without real billing. Open puts the
 * dialog over an opener state, and what the dialog buys lands in the recording store, which
 * answers at once or holds the handler until Complete. A completed success adds its gold to the
 * player record before the dialog hears of it. ShowMapHuds is optional and builds the map scene,
 * whose transitions write to the fixture's trace. The store, clock and transitions are tied to the
 * fixture, so the order in TearDown matters.
 */
#pragma once
// The purchase dialogs' test world: the dialog tests' one with a recording
// store, a fixed UTC clock for the player record, the map's two HUDs on the
// "Map1" scene (their transitions recorded), and lookups by object name.

#include <boost/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scenes/IVoTransitionAnimation.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/IKoStore.h"
#include "game/meta/KoMapHudViews.h"
#include "tests/game_dialogs/KoDialogTestSupport.h"

// Answers purchases as the test scripts them and records what was asked.
class KoRecordingStore final : public IKoStore {
public:
    // Later keeps the handler for Complete, AtOnce calls it inside Purchase with a failure, Refuse
    // returns false without calling it, and Throw raises a runtime_error.
    enum class Answer { Later, AtOnce, Refuse, Throw };

    ProductList products;
    // When false, AllProducts gives null, but GetProductById still finds products.
    bool billing = true;
    std::set<std::string> hidden;
    Answer answer = Answer::Later;
    // The status code of an answer at once.
    KoPurchase::PurchaseStatusCode atOnceCode = KoPurchase::PurchaseStatusCode::Offline;
    // One entry per request, such as "gold_small discount 0".
    std::vector<std::string> purchases;
    // Holds a single handler: a second purchase answered Later replaces the first, which then gets
    // no answer.
    PurchaseHandler pending;
    std::string pendingId;

    const ProductList* AllProducts() const override { return billing ? &products : nullptr; }
    std::shared_ptr<KoProduct> GetProductById(const std::string& id) const override {
        for (const auto& product : products)
            if (product->Id() == id) return product;
        return nullptr;
    }
    bool IsProductVisibleInStore(const std::string& id) const override {
        // An unknown id counts as not visible, even if it isn't in `hidden`.
        return GetProductById(id) != nullptr && hidden.count(id) == 0;
    }
    // Built from the id, so a test can tell from a price label which product it belongs to.
    std::string PriceText(const KoProduct& product) const override { return "$" + product.Id(); }
    bool Purchase(const std::shared_ptr<KoProduct>& product, int discount, PurchaseHandler handler) override {
        // Recorded before the answer is chosen, so refused and throwing purchases appear in the
        // list too.
        purchases.push_back(product->Id() + " discount " + std::to_string(discount));
        switch (answer) {
            case Answer::Refuse: return false;
            case Answer::Throw: throw std::runtime_error("billing is gone");
            // The handler runs before Purchase returns, so the dialog must cope with an outcome
            // arriving in the middle of its own call.
            case Answer::AtOnce: handler(KoPurchase::Failed(product, atOnceCode)); return true;
            case Answer::Later: break;
        }
        pending = std::move(handler);
        // Just the id is kept. Complete looks the product up again, so it must still be in
        // `products` by then.
        pendingId = product->Id();
        return true;
    }
    // The store's own loop answers: a success grants the product's gold first.
    void Complete(KoPurchase::PurchaseStatus status, KoPurchase::PurchaseStatusCode code) {
        ASSERT_TRUE(pending);
        if (status == KoPurchase::PurchaseStatus::Success) {
            // Gold is the one consumable granted here: entries of 100 and 50 add 150, while other
            // types leave the record as it was.
            const auto& consumables = GetProductById(pendingId)->Consumables();
            for (int i = 0; i < consumables.Count(); ++i)
                if (consumables.Item(i)->Type() == ConsumableType::Gold)
                    KoPlayerManager::Data()->AddGold(consumables.Item(i)->Quantity(), "store", 0, nullptr, nullptr);
        }
        // The exchange empties `pending` before the handler runs, so a handler that starts another
        // purchase keeps its new one, and a second Complete fails the assertion above.
        std::exchange(pending, nullptr)(KoPurchase(GetProductById(pendingId), 0, status, code, ""));
    }
};

// A product of the id granting the consumables, given as JSON.
inline std::shared_ptr<KoProduct> KoMakeProduct(const std::string& id, const std::string& consumables) {
    auto product = std::make_shared<KoProduct>();
    // Both strings are pasted into the JSON as they are: the id must need no escaping, and the
    // consumables must be a complete JSON value, or parse throws.
    product->Decode(boost::json::parse(R"({"_confId":")" + id +
                                       R"(","_confIsVisibleInStore":true,"_confConsumables":)" + consumables + "}"),
                    VoValueSource::AppBundle);
    return product;
}

// A transition of a HUD that records its starts and ends in two frames.
class KoRecordingTransition final : public platform::Component, public IVoTransitionAnimation {
public:
    KoRecordingTransition(std::string name, std::vector<std::string>& trace) : _name(std::move(name)), _trace(trace) {}
    bool GetTransitionEnabled() const override { return true; }
    void SetTransitionEnabled(bool) override {}
    VoYieldInstruction* StartTransitionIn() override {
        _trace.push_back(_name + " in");
        // The two frames give a test time to look while the transition is still running.
        return VoYield::WaitForFrames(2);
    }
    VoYieldInstruction* StartTransitionOut() override {
        _trace.push_back(_name + " out");
        return VoYield::WaitForFrames(2);
    }
    // The immediate forms record nothing, so the trace lists just the animated transitions.
    void SetTransitionIn() override {}
    void SetTransitionOut() override {}

private:
    std::string _name;
    // Belongs to the fixture, so the HUD objects must not run a transition after it is gone.
    std::vector<std::string>& _trace;
};

class KoStoreDialogTest : public KoDialogTest {
protected:
    void SetUp() override {
        KoDialogTest::SetUp();
        store = std::make_shared<KoRecordingStore>();
        KoDialogStore::Set(store);
        // The clock reads `now` on each call, so a test moves time by assigning to it. It captures
        // the fixture, which is why TearDown has to clear it.
        KoPlayerDataServices::SetClock([this] { return now; });
    }
    void TearDown() override {
        machine.reset();
        // The HUD and its lives updater hold each other.
        if (mainHud && mainHud->_livesUpdater) mainHud->_livesUpdater->_mainHud.reset();
        // Released after the link back from the updater is cut; dropping this pointer alone would
        // leave the two keeping each other alive.
        mainHud.reset();
        KoDialogStore::Set(nullptr);
        KoPlayerDataServices::SetClock(nullptr);
        KoDialogTest::TearDown();
    }
    static KoPlayerData& Player() { return *KoPlayerManager::Data(); }
    static KoGameConfig& Config() { return *KoGameConfig::Instance(); }

    // Opens the dialog over the opener and runs until the named button is interactable.
    template <class Dialog>
    std::shared_ptr<Dialog> Open(std::any data, const std::string& readyButton) {
        auto dialog = std::make_shared<Dialog>();
        // A second Open reuses the running opener, so a test can open one dialog after another on
        // the same machine.
        KoOpenerState& opener = machine ? *_opener : StartOpener();
        opener.openData = std::move(data);
        opener.open = [dialog] { return dialog; };
        EXPECT_TRUE(FramesUntil([&] { return Ready(readyButton); })) << readyButton;
        return dialog;
    }
    // Steps frames until the check holds; false after 200.
    bool FramesUntil(const std::function<bool()>& check) {
        // The check comes before each step, so a condition that already holds costs no frame.
        // After the 200th frame the last line checks once more.
        for (int i = 0; i < 200; ++i) {
            if (check()) return true;
            Frames(1);
        }
        return check();
    }
    std::string ActiveStateName() const { return machine->ActiveState() ? machine->ActiveState()->GetName() : ""; }

    static bool Active(const std::string& path) {
        auto object = Find(path);
        return object && object->GetActiveInHierarchy();
    }
    // "Root/Child" finds below the first root of that name.
    static std::shared_ptr<platform::SceneObject> Find(const std::string& path) {
        // Splits at the first slash only: "Root/A/B" looks up "Root" and passes "A/B" on to its
        // own search.
        const auto slash = path.find('/');
        auto root = platform::World::Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        return root->Find(path.substr(slash + 1));
    }
    // The button at the path is interactable.
    static bool Ready(const std::string& path) {
        auto object = Find(path);
        if (!object) return false;
        // Looks for the interface and not a class, so different kinds of button match; the first
        // one found decides.
        for (const auto& component : object->GetComponents())
            if (auto* button = dynamic_cast<IVoButton*>(component.get())) return button->GetInteractable();
        return false;
    }
    static std::string Text(const std::string& path) {
        auto object = Find(path);
        // "?" marks a missing object or label, which keeps it apart from a label whose text is
        // empty.
        if (!object) return "?";
        if (auto text = object->GetComponent<VoUIText>()) return text->GetText();
        if (auto text = object->GetComponent<platform::Text>()) return text->GetText();
        return "?";
    }
    // Sends the click without asking Ready first, so a test that needs an interactable button has
    // to wait for it.
    static void ClickAt(const std::string& path) {
        auto object = Find(path);
        ASSERT_TRUE(object) << path;
        platform::PointerEventData data;
        platform::EventSystem::Send(*object, platform::PointerEventKind::Click, data);
    }

    // Shows the map's top and bottom HUDs on the "Map1" scene.
    void ShowMapHuds() {
        // On a repeated call the earlier HUD still forms a cycle with its updater, so the link is
        // cut before `mainHud` is replaced.
        if (mainHud && mainHud->_livesUpdater) mainHud->_livesUpdater->_mainHud.reset();
        // Each view wakes when it is shown, with its parts in place.
        KoSceneFixtures::AddRoot("Map1", "MainHud", [this](platform::SceneObject& root) {
            root.SetActive(false);
            auto hud = root.AddComponent<KoMainHudView>();
            auto part = [&root](const char* name) { return platform::SceneObject::Create(name, root); };
            hud->_plusIcon1 = part("PlusIcon1");
            hud->_plusIcon2 = part("PlusIcon2");
            hud->_infinityIcon = part("HudInfinityIcon");
            hud->_livesCount = part("HudLivesCount")->AddComponent<VoUIText>();
            hud->_livesStatus = part("HudLivesStatus")->AddComponent<VoUIText>();
            hud->_goldAmount = part("HudGold")->AddComponent<VoUIText>();
            hud->_starAmount = part("HudStars")->AddComponent<VoUIText>();
            hud->_livesUpdater = part("LivesUpdater")->AddComponent<KoLivesHudUpdater>();
            // This closes the cycle of shared pointers that TearDown has to break.
            hud->_livesUpdater->_mainHud = hud;
            part("TopTransition")->AddComponent<KoRecordingTransition>("top", hudTrace);
        });
        KoSceneFixtures::AddRoot("Map1", "BottomHud", [this](platform::SceneObject& root) {
            root.SetActive(false);
            root.AddComponent<KoMapBottomHudView>();
            platform::SceneObject::Create("BottomTransition", root)
                ->AddComponent<KoRecordingTransition>("bottom", hudTrace);
        });
        // Comes after both AddRoot calls, so the two HUDs are registered when the fixtures are
        // installed and the scene is loaded.
        KoSceneFixtures::Install();
        const KoSceneFixtureInfo* info = KoSceneFixtures::Find("Map1");
        ASSERT_NE(info, nullptr);
        mapScene = VoSceneManager::Get(info->Path);
        Await(mapScene->LoadAssetBundlesSync());
        Await(mapScene->LoadSceneAndActivateInOneFrame(false));
        ASSERT_EQ(mapScene->State(), VoSceneState::Active);
        mainHud = mapScene->FindSceneView<KoMainHudView>();
        mapScene->FindSceneView<KoMainHudView>()->Activate();
        mapScene->FindSceneView<KoMapBottomHudView>()->Activate();
        // Drops whatever showing the HUDs recorded, so a test's trace starts with the dialog's own
        // effects.
        hudTrace.clear();
    }
    void Await(VoYieldInstruction* instruction) {
        // Shared with the loop because the loop may still be running when this function gives up
        // after 20 frames; a plain local would then be written after its end.
        auto done = std::make_shared<bool>(false);
        VoMasterLoopRunner::Instance().StartLoop(VoCoroutine([instruction, done]() -> VoCoroutineSequence {
                                                     co_yield instruction;
                                                     *done = true;
                                                     // Ends the loop, which has nothing left to do once
                                                     // the flag is set.
                                                     co_yield VoYield::Stop();
                                                 }),
                                                 "Await");
        for (int i = 0; i < 20 && !*done; ++i) Frames(1);
        EXPECT_TRUE(*done);
    }

    std::shared_ptr<KoRecordingStore> store;
    DateTime now = DateTime(2026, 3, 1, 12, 0, 0, DateTimeKind::Utc);
    std::vector<std::string> hudTrace;
    std::shared_ptr<VoScene> mapScene;
    std::shared_ptr<KoMainHudView> mainHud;
};
