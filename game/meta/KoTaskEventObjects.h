#pragma once
// What a task sequence needs of the scene objects that its events name and
// that other parts of the map own: conversations, variant choices, skin and
// action selections, and the payload of a dialog event. The real components
// implement these; the sequence finds them on the event's object by type.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"
#include "platform/engine/EngineObject.h"

class KoTaskSequence;

// The story conversation of a Conversation event.
class IKoConversation {
public:
    virtual ~IKoConversation() = default;
};

// The variant choice of a VariantSelection event: a skin selection, an
// action selection, or another kind of choice.
class IKoVariantSelection {
public:
    virtual ~IKoVariantSelection() = default;
    // Design-time check; false with the error text.
    virtual bool EditorValidate(std::string& error) = 0;
};

// A map object whose look is picked from variants.
class IKoSkinSelection : public IKoVariantSelection {
public:
    virtual std::string SkinSelectionId() const = 0;
    // The id of variant `index` (an out-of-range index falls back to variant 0).
    virtual std::string VariantIdAt(int index) const = 0;
    // Shows the variant of that id; the empty id hides every variant object.
    virtual void ActivateVariant(const std::string& variantId) = 0;
    // Puts the custom sequence of that variant (the chosen one for the empty
    // id) before or after itself.
    virtual void SetCustomSequenceToBeginning(const std::string& variantId) = 0;
    virtual void SetCustomSequenceToEnd(const std::string& variantId) = 0;
};

// A map object that plays one of several actions.
class IKoActionSelection : public IKoVariantSelection {
public:
    virtual void SetToBeginning() = 0;
    virtual void SetToEnd() = 0;
};

// The payload of a ShowDialog event: which dialog, and what it needs.
class KoShowDialog : public platform::EngineObject {
public:
    VO_NESTED_ENUM(DialogToShow, "Quorvalen.Game.Meta", ToDo = 0, Welcome = 1, DayComplete = 2, MuseumIntro = 3,
                   NameEntry = 4, RelicClaim = 5);

    // Handed first to the to-do dialog when it is to show the day-complete tutorial.
    struct DayCompleteTutorialMarker {};
    static const std::shared_ptr<const DayCompleteTutorialMarker>& ShowDayCompleteTutorialObject();

    DialogToShow _dialogToShow = DialogToShow::ToDo;
    std::string _dayCompletePrizesId;
    bool _showDayCompleteTutorial = false;

    DialogToShow Dialog() const noexcept { return _dialogToShow; }
    const std::string& DayCompletePrizesId() const noexcept { return _dayCompletePrizesId; }
    bool ShowDayCompleteTutorial() const noexcept { return _showDayCompleteTutorial; }
};
