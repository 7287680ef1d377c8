#pragma once
// The strategies for revealing, reaching the bottom, being shot onto, being
// chomped, level start, a linked piece leaving, finding an open square and
// leaving the board. Shared by every board of every thread, so they keep
// nothing: the configured ones hold only what their constructor was given.

#include "game/puzzle/board/IKoBehaviors.h"

// Revealed.
class KoRevealedBehaviorDoNothing final : public IKoRevealedBehavior {
public:
    KoRevealedBehaviorDoNothing() noexcept : IKoRevealedBehavior(KoBehaviorId::RevealedBehaviorDoNothing) {}
    KoMoveResults* OnRevealed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return nullptr;
    }
};

// A treasure that comes to the top is collected at once.
class KoRevealedBehaviorFullyMatch final : public IKoRevealedBehavior {
public:
    KoRevealedBehaviorFullyMatch() noexcept : IKoRevealedBehavior(KoBehaviorId::RevealedBehaviorFullyMatch) {}
    KoMoveResults* OnRevealed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& revealedPiece,
                              VoRandomGenerator& random) const override;
};

// A lock takes one hit when the last piece shot onto it leaves.
class KoRevealedBehaviorDamage final : public IKoRevealedBehavior {
public:
    KoRevealedBehaviorDamage() noexcept : IKoRevealedBehavior(KoBehaviorId::RevealedBehaviorDamage) {}
    KoMoveResults* OnRevealed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& revealedPiece,
                              VoRandomGenerator& random) const override;
};

// At bottom.
class KoAtBottomBehaviorFullyMatch final : public IKoAtBottomBehavior {
public:
    KoAtBottomBehaviorFullyMatch() noexcept : IKoAtBottomBehavior(KoBehaviorId::AtBottomBehaviorFullyMatch) {}
    KoMoveResults* OnAtBottom(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& bottomPiece,
                              bool& keepChecking, VoRandomGenerator& random) const override;
};

// A missing square is not the bottom: the column's scan goes on upwards.
class KoAtBottomBehaviorSkip final : public IKoAtBottomBehavior {
public:
    KoAtBottomBehaviorSkip() noexcept : IKoAtBottomBehavior(KoBehaviorId::AtBottomBehaviorSkip) {}
    KoMoveResults* OnAtBottom(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, bool& keepChecking,
                              VoRandomGenerator&) const override {
        keepChecking = true;
        return nullptr;
    }
};

// Covered: the target's pieces are destroyed and the shot group takes the square.
class KoCoveredBehaviorRemoveGroup final : public IKoCoveredBehavior {
public:
    KoCoveredBehaviorRemoveGroup() noexcept : IKoCoveredBehavior(KoBehaviorId::CoveredBehaviorRemoveGroup) {}
    KoMoveResults* OnCovered(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece, KoGemGroup& coveringGroup,
                             KoBoard& board, VoPointInt3d position) const override;
};

// Covered, the lock: the shot pieces stack on top of it and the shot group
// is left empty, off the board.
class KoCoveredBehaviorAttachToGroup final : public IKoCoveredBehavior {
public:
    KoCoveredBehaviorAttachToGroup() noexcept : IKoCoveredBehavior(KoBehaviorId::CoveredBehaviorAttachToGroup) {}
    KoMoveResults* OnCovered(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece, KoGemGroup& coveringGroup,
                             KoBoard& board, VoPointInt3d position) const override;
};

// Chomped, the golden frog: its spawner hears of it.
class KoChompedBehaviorActivateLinkedGem final : public IKoChompedBehavior {
public:
    KoChompedBehaviorActivateLinkedGem() noexcept
        : IKoChompedBehavior(KoBehaviorId::ChompedBehaviorActivateLinkedGem) {}
    KoMoveResults* OnChomped(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                             KoGemPiece& chompedPiece) const override;
};

// Chomped, a spreader: pauses every spreader of the tag on the gem layer,
// then runs the next link. Always answers a result.
// Pauses every piece on the board's gem layer that carries the spreader tag
// and is not paused yet; with addStunResults, one stunned result for each
// such piece other than except, added to stunned (the caller attaches them).
void KoPauseSpreaders(KoBoard& board, KoGemPiece::Tag spreaderTag, bool addStunResults, const KoGemPiece* except,
                      std::vector<KoMoveResults*>& stunned);

class KoChompedBehaviorStopSpread final : public IKoChompedBehavior {
public:
    KoChompedBehaviorStopSpread(KoGemPiece::Tag spreaderTag, const IKoChompedBehavior* nextBehaviorToRun,
                                bool addStunResults) noexcept
        : IKoChompedBehavior(KoBehaviorId::ChompedBehaviorStopSpread),
          _spreaderTag(spreaderTag),
          _nextBehaviorToRun(nextBehaviorToRun),
          _addStunResults(addStunResults) {}
    KoMoveResults* OnChomped(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                             KoGemPiece& chompedPiece) const override;

    KoGemPiece::Tag SpreaderTag() const noexcept { return _spreaderTag; }
    const IKoChompedBehavior* NextBehaviorToRun() const noexcept { return _nextBehaviorToRun; }
    bool AddStunResults() const noexcept { return _addStunResults; }

private:
    const KoGemPiece::Tag _spreaderTag;
    const IKoChompedBehavior* const _nextBehaviorToRun;
    const bool _addStunResults;
};

// Level start, the frog maker: relinks its frog still on the board, or
// spawns the first one when its timer is due.
class KoLevelStartBehaviorConfigureFrogSpawner final : public IKoLevelStartBehavior {
public:
    KoLevelStartBehaviorConfigureFrogSpawner() noexcept
        : IKoLevelStartBehavior(KoBehaviorId::LevelStartBehaviorConfigureFrogSpawner) {}
    KoMoveResults* OnLevelStart(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                KoGemPiece& affectedPiece, VoRandomGenerator& random) const override;

private:
    KoMoveResults* PassCall(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board, KoGemPiece& affectedPiece,
                            VoRandomGenerator& random) const;
};

// Level start, walls: edge tags toward neighbouring walls pick the skin.
class KoLevelStartBehaviorSetWallSkin final : public IKoLevelStartBehavior {
public:
    KoLevelStartBehaviorSetWallSkin() noexcept : IKoLevelStartBehavior(KoBehaviorId::LevelStartBehaviorSetWallSkin) {}
    KoMoveResults* OnLevelStart(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                KoGemPiece& affectedPiece, VoRandomGenerator& random) const override;
};

// The frog maker hears that its frog left: a new one comes after the reset time.
class KoLinkedGemDestroyedBehaviorResetTimer final : public IKoLinkedGemDestroyedBehavior {
public:
    KoLinkedGemDestroyedBehaviorResetTimer() noexcept
        : IKoLinkedGemDestroyedBehavior(KoBehaviorId::LinkedGemDestroyedBehaviorResetTimer) {}
    KoMoveResults* OnLinkedGemDestroyed(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                        KoGemPiece& affectedPiece, KoGemPiece* triggeringPiece) const override;
};

// A missing square looks upwards through further missing squares.
class KoFindOpenSquareBehaviorMissing final : public IKoFindOpenSquareBehavior {
public:
    KoFindOpenSquareBehaviorMissing() noexcept
        : IKoFindOpenSquareBehavior(KoBehaviorId::FindOpenSquareBehaviorMissing) {}
    VoPointInt3d OnFindOpenSquare(KoGemGroup& ownerGroup, KoGemPiece& controllingPiece, KoBoard& board,
                                  VoPointInt3d position) const override;
};

// Fully matched: the piece leaves its group, the new top reacts, and then
// each variant does its own part.
class KoFullyMatchedBehaviorDestroySelf final : public IKoFullyMatchedBehavior {
public:
    KoFullyMatchedBehaviorDestroySelf() noexcept
        : IKoFullyMatchedBehavior(KoBehaviorId::FullyMatchedBehaviorDestroySelf) {}
    KoMoveResults* OnFullyMatched(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                  KoGemPiece& fullyMatchedPiece, VoRandomGenerator& random) const override;
};

// The ring passes its match on to the piece below.
class KoFullyMatchedBehaviorDestroyAndPass final : public IKoFullyMatchedBehavior {
public:
    KoFullyMatchedBehaviorDestroyAndPass() noexcept
        : IKoFullyMatchedBehavior(KoBehaviorId::FullyMatchedBehaviorDestroyAndPass) {}
    KoMoveResults* OnFullyMatched(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                  KoGemPiece& fullyMatchedPiece, VoRandomGenerator& random) const override;
};

// The default: tells a linked piece and matches the square's other layers.
class KoFullyMatchedBehaviorDestroySelfAndSquare final : public IKoFullyMatchedBehavior {
public:
    KoFullyMatchedBehaviorDestroySelfAndSquare() noexcept
        : IKoFullyMatchedBehavior(KoBehaviorId::FullyMatchedBehaviorDestroySelfAndSquare) {}
    KoMoveResults* OnFullyMatched(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                  KoGemPiece& fullyMatchedPiece, VoRandomGenerator& random) const override;
};

// Walls: after the next behaviour, neighbours drop the edge tags that
// pointed at the wall.
class KoFullyMatchedBehaviorUpdateNeighborTags final : public IKoFullyMatchedBehavior {
public:
    explicit KoFullyMatchedBehaviorUpdateNeighborTags(const IKoFullyMatchedBehavior& nextBehavior) noexcept
        : IKoFullyMatchedBehavior(KoBehaviorId::FullyMatchedBehaviorUpdateNeighborTags), _nextBehavior(nextBehavior) {}
    KoMoveResults* OnFullyMatched(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                  KoGemPiece& fullyMatchedPiece, VoRandomGenerator& random) const override;

    const IKoFullyMatchedBehavior& NextBehavior() const noexcept { return _nextBehavior; }

private:
    const IKoFullyMatchedBehavior& _nextBehavior;
};
