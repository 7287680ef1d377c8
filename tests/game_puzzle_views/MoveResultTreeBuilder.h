/*
 * Takes results from their pools, fills in what the pool call does not cover and hangs each under
 * a parent through one shared helper, starting from a root state entry at time 0. The returned
 * pointers serve as parents for later calls but stay part of the tree, so they are not to be
 * disposed one by one. A single root pointer decides who owns the whole: Take hands it to the
 * caller and leaves the builder empty, otherwise the destructor disposes it. The tree is therefore
 * built first and taken last.
 */
#pragma once
// Builds timed move-result trees out of the rules model's own pooled
// results, for replay tests: each call attaches one result under a parent
// and returns it, so a test reads as the tree it makes.
//
//     MoveResultTreeBuilder tree;
//     auto* match = tree.Destroyed(tree.Root(), 0.1f, {3, 4, 0}, piece, group);
//     tree.Goal(match, 0.0f, "Goal", 0);
//     auto controller = KoMatchController::Create(tree.Take(), ...);
//
// The builder disposes a tree it still holds.

#include <utility>
#include <vector>

#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/results/KoMoveResultsGemChanged.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDamaged.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemStunned.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/results/KoMoveResultsRevealed.h"
#include "game/puzzle/results/KoMoveResultsSquareHitByBurst.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

class MoveResultTreeBuilder {
public:
    using Reason = KoMoveResultsStateEntryReason;
    using ProjectileType = KoBoard::BurstDirection::ProjectileType;

    explicit MoveResultTreeBuilder(Reason reason = Reason::Matching)
        : _root(KoMoveResultsStateEntry::GetFromPool(0.0f, reason)) {}
    // After Take the root is null and nothing is disposed here, so the tree is not released twice.
    // Just the root is disposed, the results below it being left to it.
    ~MoveResultTreeBuilder() {
        if (_root != nullptr) _root->Dispose();
    }
    // A copy would hold the same root, and both destructors would dispose it.
    MoveResultTreeBuilder(const MoveResultTreeBuilder&) = delete;
    MoveResultTreeBuilder& operator=(const MoveResultTreeBuilder&) = delete;

    // Lends the root without giving it up; null once the tree has been taken.
    KoMoveResults* Root() const noexcept { return _root; }
    // The tree, now the caller's.
    KoMoveResults* Take() noexcept { return std::exchange(_root, nullptr); }

    KoMoveResultsStateEntry* Entry(KoMoveResults* parent, float dt, Reason reason) {
        return Attach(parent, KoMoveResultsStateEntry::GetFromPool(dt, reason));
    }
    // The reason is fixed to FullyMatched, whatever reason the root was built with.
    KoMoveResultsGemPieceDestroyed* Destroyed(KoMoveResults* parent, float dt, VoPointInt3d at, KoGemPiece* piece,
                                              KoGemGroup* group, bool makesBurst = false) {
        auto* result = KoMoveResultsGemPieceDestroyed::GetFromPool(
            dt, KoMoveResultsGemPieceDestroyed::Reason::FullyMatched, at, piece, group, nullptr);
        // Written even when false, so the value does not depend on what a pooled result held
        // before.
        result->MakesBurst = makesBurst;
        return Attach(parent, result);
    }
    // A powerup's destruction that fires one projectile per direction, ids from firstId on.
    KoMoveResultsGemPieceDestroyed* Fired(KoMoveResults* parent, float dt, VoPointInt3d at, KoGemPiece* piece,
                                          KoGemGroup* group, std::vector<ProjectileType> directions,
                                          std::vector<VoPointInt3d> offsets, int firstId) {
        // Attached before its burst lists are filled; the pointer stays valid, so the tree sees
        // them all the same.
        auto* result = Destroyed(parent, dt, at, piece, group);
        std::vector<int> ids;
        // Three directions with a firstId of 10 give the ids 10, 11 and 12. The loop needs the
        // size of directions and so must run before that list is moved away below.
        for (std::size_t i = 0; i < directions.size(); ++i) ids.push_back(firstId + static_cast<int>(i));
        result->BurstDirections = std::move(directions);
        result->BurstIDs = std::move(ids);
        // Passed on as given: index i of directions, ids and offsets belongs together, so the
        // caller keeps the lists in step.
        result->BurstOriginOffsets = std::move(offsets);
        return result;
    }
    KoMoveResultsGemPieceDamaged* Damaged(KoMoveResults* parent, float dt, VoPointInt3d at, KoGemPiece* piece,
                                          KoGemGroup* group, int initialHits, int finalHits) {
        return Attach(parent, KoMoveResultsGemPieceDamaged::GetFromPool(dt, initialHits, finalHits, at, piece, group,
                                                                        std::nullopt, std::nullopt));
    }
    // The contributing pieces go in by address, which is non-null even for the empty default. That
    // default is a temporary and lives no longer than the calling statement.
    KoMoveResultsGemPieceCreated* Created(KoMoveResults* parent, float dt, VoPointInt3d at, KoGemPiece* piece,
                                          KoGemGroup* owner, const std::vector<KoGemPiece*>& contributing = {}) {
        return Attach(parent,
                      KoMoveResultsGemPieceCreated::GetFromPool(dt, KoMoveResultsGemPieceCreated::Reason::CreatingBurst,
                                                                at, piece, owner, 0, &contributing));
    }
    // Takes the group before the piece, unlike the other methods. To let a hit belong to a shot
    // from Fired, pass one of the ids counted up from its firstId.
    KoMoveResultsSquareHitByBurst* Hit(KoMoveResults* parent, float dt, VoPointInt3d at, KoGemGroup* group,
                                       KoGemPiece* piece, int projectileId, bool blocked = false) {
        auto* result = KoMoveResultsSquareHitByBurst::GetFromPool(dt, at, group, piece, 0, projectileId);
        result->Blocked = blocked;
        return Attach(parent, result);
    }
    KoMoveResultsGemPieceStunned* Stunned(KoMoveResults* parent, float dt, VoPointInt3d at, KoGemPiece* piece,
                                          KoGemGroup* group) {
        return Attach(parent, KoMoveResultsGemPieceStunned::GetFromPool(dt, at, piece, group));
    }
    KoMoveResultsGemPieceChanged* Changed(KoMoveResults* parent, float dt, VoPointInt3d at, KoGemPiece* piece,
                                          KoGemGroup* group) {
        // The piece's present tags are given twice, so the result describes a change without a
        // difference in tags. The piece is dereferenced here and must not be null.
        return Attach(parent, KoMoveResultsGemPieceChanged::GetFromPool(dt, at, piece, group, piece->GetAllTags(),
                                                                        piece->GetAllTags()));
    }
    KoMoveResultsRevealed* Revealed(KoMoveResults* parent, float dt, VoPointInt3d at, KoGemPiece* piece,
                                    KoGemGroup* group) {
        return Attach(parent, KoMoveResultsRevealed::GetFromPool(dt, piece, group, at));
    }
    KoMoveResultsGoalProgress* Goal(KoMoveResults* parent, float dt, const char* eventName, int conditionIndex) {
        return Attach(parent, KoMoveResultsGoalProgress::GetFromPool(dt, eventName, conditionIndex, 0.0f, 1.0f));
    }

private:
    // Returns the child under its concrete type, so a test can set further fields without a cast.
    // The parent must not be null and should belong to a tree still alive.
    template <class T>
    static T* Attach(KoMoveResults* parent, T* child) {
        parent->AddResultingAction(child);
        return child;
    }

    // Non-null exactly while the builder owns the tree.
    KoMoveResults* _root;
};
