#pragma once
// The tip of a loading screen. On the map's loading screen ("Loading_Map")
// one tip is shown, by precedence: an encouraging tip after an abandoned
// puzzle, the welcome tip for a brand-new player, the current story task's
// tip, else a generic tip. Any other loading screen places one of the game
// config's puzzle tip templates under its anchor.
//
//     KoLoadingTipController::SetRandomIndexSource([](int count) { return 0; });   // tests
//
// The fields are set in the scene; the controller acts when it starts.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/UI.h"

class KoAdventureData;
class KoLoadingTipData;

class KoLoadingTipController final : public VoComponent {
public:
    static constexpr const char* MapLoadingSceneName = "Loading_Map";
    // A uniform index from 0 up to, not including, count.
    using RandomIndexSource = std::function<int(int count)>;

    struct Tips {
        std::shared_ptr<platform::Text> TipText;
        std::shared_ptr<platform::Image> TipGraphic;
        std::shared_ptr<KoLoadingTipData> WelcomeTip;
        std::vector<std::shared_ptr<KoLoadingTipData>> GenericTips;
        std::vector<std::shared_ptr<KoLoadingTipData>> LoadingTips;
        std::vector<std::shared_ptr<KoLoadingTipData>> EncouragingTips;
        std::shared_ptr<platform::SceneObject> LoadingTipAnchor;
        std::shared_ptr<KoAdventureData> FirstAdventureData;
    };

    explicit KoLoadingTipController(Tips tips);
    ~KoLoadingTipController() override;

    platform::Text* TipText() const noexcept { return _tips.TipText.get(); }
    platform::Image* TipGraphic() const noexcept { return _tips.TipGraphic.get(); }
    KoLoadingTipData* WelcomeTip() const noexcept { return _tips.WelcomeTip.get(); }
    const std::vector<std::shared_ptr<KoLoadingTipData>>& GenericTips() const noexcept { return _tips.GenericTips; }
    const std::vector<std::shared_ptr<KoLoadingTipData>>& LoadingTips() const noexcept { return _tips.LoadingTips; }
    const std::vector<std::shared_ptr<KoLoadingTipData>>& EncouragingTips() const noexcept {
        return _tips.EncouragingTips;
    }

    // Null puts back the defaults: a fresh time-seeded generator on the map,
    // the engine's random range elsewhere.
    static void SetRandomIndexSource(RandomIndexSource source);

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override;

private:
    bool OnMapLoadingScreen() const;
    void StartOnMap();
    void ShowTip(const KoLoadingTipData& tip);
    void ShowRandomTip(const std::vector<std::shared_ptr<KoLoadingTipData>>& tips);
    void ShowStoryTip(const std::string& tipId);
    void PlacePuzzleTip();

    Tips _tips;
};
