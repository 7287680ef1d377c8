#pragma once
// Placed on every cell button of the board and reel views: which cell of
// which view the button is. Set in the scene; the turn steps read it from
// the touched button.

#include <cstdint>

#include "platform/engine/Component.h"

class KoBoardButtonTraits : public platform::Component {
public:
    enum class BoardType : int32_t { Board = 0, Slots = 1 };

    int32_t X = 0;
    int32_t Y = 0;
    BoardType WhichBoard = BoardType::Board;
};
