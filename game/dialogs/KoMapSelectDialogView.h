#pragma once
// The testers' map picker: one button per map name, named "MapButton" and
// the map's index. The list of map names is empty in this build, so waking
// creates no button.

#include <memory>
#include <string>
#include <vector>

#include "engine/presentation/VoButton.h"
#include "game/dialogs/KoTwoButtonDialogView.h"

class KoMapSelectDialogView : public KoTwoButtonDialogView {
public:
    using KoTwoButtonDialogView::KoTwoButtonDialogView;

    // A new button under the panel, named "MapButton<index>" and labelled "<index>: <name>".
    std::shared_ptr<VoButton> CreateMapButton(const std::string& mapName, int mapIndex);

    std::shared_ptr<platform::SceneObject> _mapButtonPanel;
    std::shared_ptr<platform::SceneObject> _mapButtonTemplate;

protected:
    void DoAwake() override;

private:
    std::vector<std::string> _mapNames;
};
