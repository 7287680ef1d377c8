#pragma once
// One row of the to-do list: the task's description, its star cost with the
// star icon, the verb of its button and its icon. The to-do view makes the
// rows and fills them; the row's button is named "TaskButton" followed by
// the row index from 0, which is how the to-do dialog knows the row tapped.

#include <memory>

#include "engine/core/scenes/VoComponent.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/presentation/VoButton.h"
#include "platform/engine/UI.h"

namespace platform {
class SceneObject;
}  // namespace platform

class KoTaskItemView : public VoComponent {
public:
    static constexpr const char* ButtonNamePrefix = "TaskButton";

    // Scene references, in this order.
    std::shared_ptr<VoUIText> _descriptionText;
    std::shared_ptr<VoUIText> _starCostText;
    std::shared_ptr<platform::SceneObject> _starIcon;
    std::shared_ptr<VoUIText> _customVerbText;
    std::shared_ptr<platform::Image> _taskIcon;
    std::shared_ptr<VoButton> _taskButton;

    VoUIText* DescriptionText() const noexcept { return _descriptionText.get(); }
    VoUIText* StarCostText() const noexcept { return _starCostText.get(); }
    platform::SceneObject* StarIcon() const noexcept { return _starIcon.get(); }
    VoUIText* CustomVerbText() const noexcept { return _customVerbText.get(); }
    platform::Image* TaskIcon() const noexcept { return _taskIcon.get(); }
    VoButton* TaskButton() const noexcept { return _taskButton.get(); }

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};
