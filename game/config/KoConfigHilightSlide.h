#pragma once
// One dimming step of a tutorial level: a board pattern and a reel pattern
// drawn with two fixed symbols, "H" for a highlighted square and "P" for a
// pointed-out one, whose tutorial pieces live on layer TutorialZ of the
// board and of the reels. The "Hilight" event payload holds one; the game
// logic applies both patterns when the payload's phase comes.
//
// Designers write only the rows (and may set the operation and a filter);
// the symbols come from the constructor:
//
//   {"BoardPattern": {"PatternData": ["H  ", " P "]},
//    "ReelPattern": {"PatternData": ["  H"]}}

#include <optional>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoField.h"
#include "game/config/KoConfigPattern.h"

class KoConfigHilightSlide : public VoDictionary<> {
public:
    // The layer of the tutorial pieces, above every piece of play.
    static constexpr int TutorialZ = 30;

    // Both start with the symbols "H" and "P" and the operation Delete.
    VO_FIELD(KoConfigPattern, BoardPattern);
    VO_FIELD(KoConfigPattern, ReelPattern);

    KoConfigHilightSlide();

    // The symbols of both patterns must stay as the constructor made them,
    // the board pattern's checked first.
    std::optional<std::string> DoCustomValidation() const override;
};
