/*
 * Fills a loading screen with one tip when its controller starts. DoAwake only asserts that the
 * scene's references are set; DoStart then branches on the scene's name. StartOnMap reads the
 * player record, picks a tip and writes its text and sprite through ShowTip, while PlacePuzzleTip
 * instantiates a template instead. Both random picks prefer the index source held by Injected(),
 * which all controllers share, and check the returned index before using it.
 */
#include "game/dialogs/KoLoadingTipController.h"

#include <chrono>
#include <random>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoAdventureData.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoLoadingTipData.h"
#include "game/config/KoLoadingTipsConfig.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace {

// A function-local static is built on first use, so a source can be set before any controller
// exists. It starts empty, which callers test to fall back on their own default.
KoLoadingTipController::RandomIndexSource& Injected() {
    static KoLoadingTipController::RandomIndexSource source;
    return source;
}

// Needs a count of at least 1, which ShowRandomTip ensures by returning on an empty list. The
// distribution includes both ends, hence count - 1: a count of 4 gives 0 to 3.
int TimeSeededIndex(int count) {
    std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

}  // namespace

KoLoadingTipController::KoLoadingTipController(Tips tips) : _tips(std::move(tips)) {}
KoLoadingTipController::~KoLoadingTipController() = default;

void KoLoadingTipController::SetRandomIndexSource(RandomIndexSource source) { Injected() = std::move(source); }

bool KoLoadingTipController::OnMapLoadingScreen() const {
    const platform::SceneObject* object = GetSceneObject();
    // Without an object or a scene the answer is false, so such a controller takes the puzzle tip
    // path.
    const platform::Scene* scene = object != nullptr ? object->GetScene() : nullptr;
    return scene != nullptr && scene->GetName() == MapLoadingSceneName;
}

void KoLoadingTipController::DoAwake() {
    // The assert only knows null, so an empty list is passed as a null pointer to make it fail
    // too.
    VoAssert::AssertIsNotNull(_tips.GenericTips.empty() ? nullptr : &_tips.GenericTips,
                              "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::AssertIsNotNull(_tips.EncouragingTips.empty() ? nullptr : &_tips.EncouragingTips,
                              "Expected object to not be null.", {}, {}, {}, this);
    if (OnMapLoadingScreen()) {
        VoAssert::AssertIsNotNull(_tips.WelcomeTip.get(), "Expected object to not be null.", {}, {}, {}, this);
        VoAssert::AssertIsNotNull(_tips.FirstAdventureData.get(), "Expected object to not be null.", {}, {}, {}, this);
    }
}

void KoLoadingTipController::DoStart() {
    if (OnMapLoadingScreen()) {
        StartOnMap();
    } else {
        PlacePuzzleTip();
    }
}

void KoLoadingTipController::StartOnMap() {
    if (_tips.LoadingTips.empty() || !_tips.TipText || !_tips.TipGraphic) return;
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    const std::string tipId = player->GetCurrentTaskTipId();
    if (player->GetPuzzleAbandoned()) {
        // The flag is toggled before the tip is picked, so this abandonment is used up even if the
        // encouraging list is empty and nothing gets shown.
        player->TogglePuzzleAbandoned();
        ShowRandomTip(_tips.EncouragingTips);
        return;
    }
    const std::string firstAdventure =
        _tips.FirstAdventureData ? _tips.FirstAdventureData->AdventureId().value_or(std::string()) : std::string();
    // All three conditions must hold; a player on level 2 goes on to the story tip check. A
    // missing welcome tip still ends here, with no generic tip in its place.
    if (player->GetAdventureState(firstAdventure).empty() && player->GetProgressAdventureNumber() == 1 &&
        player->GetCurrentLevel() == 1) {
        if (_tips.WelcomeTip) ShowTip(*_tips.WelcomeTip);
        return;
    }
    if (!tipId.empty()) {
        ShowStoryTip(tipId);
        return;
    }
    ShowRandomTip(_tips.GenericTips);
}

void KoLoadingTipController::ShowTip(const KoLoadingTipData& tip) {
    if (_tips.TipText) _tips.TipText->SetText(tip.TipText().value_or(std::string()));
    if (_tips.TipGraphic) _tips.TipGraphic->SetSprite(tip.TipSprite());
}

void KoLoadingTipController::ShowRandomTip(const std::vector<std::shared_ptr<KoLoadingTipData>>& tips) {
    if (tips.empty()) return;
    const int count = static_cast<int>(tips.size());
    const int index = Injected() ? Injected()(count) : TimeSeededIndex(count);
    // An injected source may return anything: 5 for a count of 5 is rejected here. A null entry
    // also shows nothing, without a second draw.
    if (index < 0 || index >= count || !tips[static_cast<size_t>(index)]) return;
    ShowTip(*tips[static_cast<size_t>(index)]);
}

void KoLoadingTipController::ShowStoryTip(const std::string& tipId) {
    for (const auto& tip : _tips.LoadingTips) {
        // The first entry with the id wins. Its remaining count drops only once it has been shown,
        // say from 3 to 2; an id that is not listed leaves the count alone.
        if (!tip || tip->TipSaveId() != tipId) continue;
        ShowTip(*tip);
        if (KoPlayerData* player = KoPlayerManager::Data())
            player->SetTipRemainingAppearances(player->GetTipRemainingAppearances() - 1);
        return;
    }
    VoDebug::LogError("Active story tip: {0} reference missing from Loading_Map Dialog Content Loading Tips list",
                      tipId);
}

void KoLoadingTipController::PlacePuzzleTip() {
    if (!_tips.LoadingTipAnchor) return;
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    std::shared_ptr<KoLoadingTipsConfig> tips = config ? config->LoadingTips->Value() : nullptr;
    if (!tips) return;
    auto& templates = *tips->PuzzleLoadingTips;
    const int count = templates.Count();
    if (count <= 0) return;
    const int index = Injected() ? Injected()(count) : platform::Random::Range(0, count);
    VoTemplateAsset* chosen = index >= 0 && index < count ? templates.Item(index) : nullptr;
    if (chosen == nullptr) return;
    // A template that fails to instantiate costs only the tip: the error is logged and does not
    // leave DoStart.
    try {
        chosen->Instantiate(_tips.LoadingTipAnchor.get());
    } catch (const std::exception& error) {
        VoDebug::LogError("The loading tip cannot be made: {0}", error.what(), {}, {}, this);
    }
}
