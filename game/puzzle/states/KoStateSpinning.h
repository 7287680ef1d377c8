#pragma once
// The reel spin: charges the level on its first spin (a life and each
// enabled boost), lets the rules spin, and animates the result: the old reel
// pieces spin away, the new groups appear column by column, and each new
// shootable piece flickers through the colours of its mix before it settles
// on its own. The reel laser check follows.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateSpinning>());
//
// Main thread only.

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "platform/engine/Ref.h"

class KoGemGroupAnimator;
class KoGemGroupView;
class KoGemMix;
class KoGemPieceView;
class KoInOutAnimator;
class KoMoveResults;

class KoStateSpinning : public KoStatePuzzleBase {
public:
    static constexpr const char* StateName = "Spinning";
    static constexpr const char* AnimateLoopName = "Animate Spinning Gems";
    static constexpr const char* GroupLoopName = "Spin and then be idle gemgroup";
    static constexpr const char* PieceLoopName = "Spin and then be idle gempiece";

    // The flicker colours, in the order the used colours are looked up.
    static constexpr KoGemPiece::Tag FlickerColours[7] = {
        KoGemPiece::Tag::Blue, KoGemPiece::Tag::Green, KoGemPiece::Tag::Orange, KoGemPiece::Tag::Purple,
        KoGemPiece::Tag::Red,  KoGemPiece::Tag::Wild,  KoGemPiece::Tag::Yellow};

    KoStateSpinning();
    ~KoStateSpinning() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    // The first flicker colour of each piece of the mix, each colour once.
    static std::vector<KoGemPiece::Tag> UsedColours(const KoGemMix& mix);
    // Where the piece's first used colour sits in the list; 0 when it has none.
    static int FinalIndex(const std::vector<KoGemPiece::Tag>& used, const KoGemPiece& piece);
    // The flicker's indices into the used list, drawn from the engine's
    // random generator from the last entry back: no entry equals the one
    // after it, the last not the final index. Empty for fewer than two
    // colours or no changes.
    static std::vector<int> FlickerSequence(int changes, int usedCount, int finalIndex);

    // One flicker: the colours shown in order and the colour it settles on
    // (the used colour at the final index; Colorless without used colours).
    struct Flicker {
        std::vector<KoGemPiece::Tag> Shown;
        KoGemPiece::Tag Final = KoGemPiece::Tag::Colorless;
    };
    // For tests and logs: the stagger waits made, the flickers run and the
    // mixes whose used colours were collected.
    int StaggerWaits() const noexcept { return _staggerWaits; }
    const std::vector<Flicker>& Flickers() const noexcept { return _flickers; }
    int ColourCollections() const noexcept { return static_cast<int>(_usedColours.size()); }

protected:
    explicit KoStateSpinning(std::string_view name);
    // The spin's result tree, now the state's: the rules' spin.
    virtual KoMoveResults* TakeSpinResults();

private:
    void ChargeLevel();
    void AnimateSpunAway(VoYieldRef<>& waitForSpunAwayPieces);
    void DetachSpunAway(std::vector<platform::Ref<KoGemGroupView>>& detached);
    static VoCoroutineSequence AnimateSpinningGems(VoStateRef life);
    static VoCoroutineSequence SpinGroup(VoStateRef life);
    static VoCoroutineSequence SpinPiece(VoStateRef life);
    // UsedColours of the mix, collected once a spin: the mixes do not change
    // while it animates, and a tall group flickers once a piece.
    const std::vector<KoGemPiece::Tag>& UsedColoursOf(const KoGemMix& mix);

    KoMoveResults* _spinResults = nullptr;
    platform::Ref<KoGemGroupAnimator> _animatorToSpin;
    platform::Ref<KoGemPieceView> _pieceViewToSpin;
    const KoGemPiece* _pieceToSpin = nullptr;
    const KoGemMix* _mixForPiece = nullptr;
    int _staggerWaits = 0;
    std::vector<Flicker> _flickers;
    std::vector<std::pair<const KoGemMix*, std::vector<KoGemPiece::Tag>>> _usedColours;
};
