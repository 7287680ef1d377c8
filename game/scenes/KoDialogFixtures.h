#pragma once
// The dialog scenes' contents: a root per dialog with its view and the
// labels and buttons the view references, named as the scripted player and
// tests find them ("ActionButton", "CancelButton", "InvisibleCancelButton",
// "CloseButton"; "Title", "Body"; "Spinner").

#include <string>

namespace platform {
class Scene;
}

class KoDialogFixtures {
public:
    KoDialogFixtures() = delete;

    // Fills the scene of the dialog entry; nothing for an entry without a view here.
    static void Build(const std::string& entry, platform::Scene& scene);
};
