/*
 * Supplies the count range that the condition records share, and the checks of two of them. Each
 * check returns the message of the first rule broken and hands over to the base check only once
 * its own rules hold. The emit count rules look names up in the containing level, while the UI
 * action rules compare two fields of the same record.
 */
#include "game/config/KoConfigEventCondition.h"

#include <limits>

#include "game/config/KoContainingLevel.h"

std::shared_ptr<const VoValidator> KoConfigEventCondition::CountRange() {
    // Built on the first call and used by every later one; nothing here deletes it.
    static const VoValidator* const range = new VoValidator(0.0, std::numeric_limits<double>::max());
    return VoValidator::Lasting(range);
}

std::optional<std::string> KoConfigEventConditionEmitCount::DoCustomValidation() const {
    const KoContainingLevel level = KoContainingLevel::Of(*this);
    if (!level.Found()) return std::string(KoContainingLevel::NotFoundMessage);
    // Must come before the value is dereferenced below.
    if (MixName->IsNullOrUndefined()) return std::string("Event condition emit count has undefined mix name.");
    const std::string& name = *MixName->Value();
    if (!level.HasGemMix(name)) return "Event condition emit count refers to non-existent gem mix: " + name;
    // Such a mix is in the level, so the test above lets it through and it needs its own rule.
    if (level.ListHasName("ReelMixNames", name)) {
        return "Event condition emit count refers to a reel piece mix " + name +
               " which is illegal because it will conflict with no-bad-spin evaluation. Use a reel enter event "
               "condition instead.";
    }
    return KoConfigEventCondition::DoCustomValidation();
}

std::optional<std::string> KoConfigEventConditionUIAction::DoCustomValidation() const {
    const bool specific = ActionType->Value() == KoEventConditionUIAction::UIType::SpecificBoardSquare;
    const bool hasSquares = BoardSquares->Count() > 0;
    // Together the two tests tie squares to the action: SpecificBoardSquare with 0 squares fails,
    // and so does AnyBoardSquare with 1.
    if (specific && !hasSquares)
        return std::string("Specific board square event type must have a list of board squares defined.");
    if (!specific && hasSquares)
        return std::string("Board squares should only be defined for specific board square type UI event.");
    return KoConfigEventCondition::DoCustomValidation();
}
