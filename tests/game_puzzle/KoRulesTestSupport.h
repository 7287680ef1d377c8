#pragma once
// Small strategies and a gem table for the rules tests: each fake records
// that it was asked and answers what the test set.

#include <string>
#include <vector>

#include "game/puzzle/board/IKoBehaviors.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFactory.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace rules_test {

// Disposes a result tree at the end of the scope, unless the root was
// attached under another node since (then that node's tree owns it).
struct ResultTree {
    KoMoveResults* Root = nullptr;
    explicit ResultTree(KoMoveResults* root) : Root(root) {}
    ~ResultTree() {
        if (Root != nullptr && Root->Parent == nullptr) Root->Dispose();
    }
    ResultTree(const ResultTree&) = delete;
    ResultTree& operator=(const ResultTree&) = delete;
    KoMoveResults* operator->() const { return Root; }
    KoMoveResults* get() const { return Root; }
    int Count() const { return Root->GetNumberOfResultingActions(); }
    KoMoveResults* Child(int index) const { return Root->ResultingAction(index); }
    // The direct children of kind T, in order.
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        for (int i = 0; i < Count(); ++i) {
            if (T* node = Child(i)->template As<T>()) found.push_back(node);
        }
        return found;
    }
};

// Makes a piece tagged with the prototype's colour, named after it.
class ColourGems : public KoGemFactory {
public:
    KoGemPiece* MakeGem(KoDefinitionTableGems::Prototype prototype, KoGemArena& arena) const override {
        KoGemPiece* piece = arena.NewPiece();
        piece->DebugIdentifier = VoEnumToText(prototype);
        if (prototype == KoDefinitionTableGems::Prototype::BlueNormal) piece->AddTag(KoGemPiece::Tag::Blue);
        if (prototype == KoDefinitionTableGems::Prototype::RedNormal) piece->AddTag(KoGemPiece::Tag::Red);
        return piece;
    }
};

class CanShoot : public IKoCanShootBehavior {
public:
    explicit CanShoot(bool answer)
        : IKoCanShootBehavior(answer ? KoBehaviorId::ShootBehaviorCan : KoBehaviorId::ShootBehaviorCant),
          _answer(answer) {}
    bool OnCanShoot(KoGemGroup&, KoGemPiece& piece) const override {
        asked.push_back(&piece);
        return _answer;
    }
    mutable std::vector<KoGemPiece*> asked;

private:
    bool _answer;
};

// Answers a state entry with the reason given, so the test sees who answered.
class Damaged : public IKoDamagedBehavior {
public:
    explicit Damaged(KoBehaviorId id = KoBehaviorId::DamagedBehaviorRemoveHit) : IKoDamagedBehavior(id) {}
    KoMoveResults* OnDamaged(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece& piece,
                             VoRandomGenerator&) const override {
        asked.push_back(&piece);
        return KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntry::Reason::PlaceHolder);
    }
    mutable std::vector<KoGemPiece*> asked;
};

class Revealed : public IKoRevealedBehavior {
public:
    explicit Revealed(bool answers) : IKoRevealedBehavior(KoBehaviorId::RevealedBehaviorDoNothing), _answers(answers) {}
    KoMoveResults* OnRevealed(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece&, VoRandomGenerator&) const override {
        return _answers ? KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntry::Reason::PlaceHolder)
                        : nullptr;
    }

private:
    bool _answers;
};

class AtBottom : public IKoAtBottomBehavior {
public:
    AtBottom(bool keepChecking, bool answers)
        : IKoAtBottomBehavior(KoBehaviorId::AtBottomBehaviorSkip), _keepChecking(keepChecking), _answers(answers) {}
    KoMoveResults* OnAtBottom(KoGemGroup&, VoPointInt3d position, KoBoard&, KoGemPiece&, bool& keepChecking,
                              VoRandomGenerator&) const override {
        asked.push_back(position);
        keepChecking = _keepChecking;
        return _answers ? KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntry::Reason::PlaceHolder)
                        : nullptr;
    }
    mutable std::vector<VoPointInt3d> asked;

private:
    bool _keepChecking;
    bool _answers;
};

// Removes the piece below it from the group while the group walks.
class SpawnedRemovesNext : public IKoSpawnedBehavior {
public:
    SpawnedRemovesNext() : IKoSpawnedBehavior(KoBehaviorId::SpawnBehaviorSetFirstColor) {}
    void OnSpawned(KoGemGroup& owner, VoPointInt3d, KoBoard&, KoGemPiece& piece, KoMoveResults*,
                   VoRandomGenerator&) const override {
        asked.push_back(&piece);
        const int index = owner.FindPiece(&piece);
        if (KoGemPiece* next = index + 1 < owner.GetPieceCount() ? owner.GetPieceAt(index + 1) : nullptr)
            owner.RemovePiece(next);
    }
    mutable std::vector<KoGemPiece*> asked;
};

inline KoGemPiece* Piece(KoGemArena& arena, std::initializer_list<KoGemPiece::Tag> tags) {
    KoGemPiece* piece = arena.NewPiece();
    for (KoGemPiece::Tag tag : tags) piece->AddTag(tag);
    return piece;
}

// Pieces listed from the top.
inline KoGemGroup* Group(KoGemArena& arena, std::initializer_list<KoGemPiece*> pieces) {
    KoGemGroup* group = arena.NewGroup();
    for (KoGemPiece* piece : pieces) group->AddPieceAt(piece, group->GetPieceCount());
    return group;
}

}  // namespace rules_test
