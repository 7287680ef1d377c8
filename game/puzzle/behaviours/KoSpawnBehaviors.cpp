#include "game/puzzle/behaviours/KoSpawnBehaviors.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"

namespace {

using Tag = KoGemPiece::Tag;
using Created = KoMoveResultsGemPieceCreated;
using Destroyed = KoMoveResultsGemPieceDestroyed;

// Where this thread last took a created result from. A stack's pieces have
// their created results added in order before their spawn events, so the
// next piece's result stands where the last one was taken: the search starts
// there, and goes round the whole list. The address is only compared, never
// followed.
struct LastTaken {
    const KoMoveResults* Results = nullptr;
    int Index = 0;

    static LastTaken& ThisThread() noexcept {
        thread_local LastTaken last;
        return last;
    }
};

// Detaches the created result of the spawned piece from the direct children;
// null when there is none. The piece is new and its caller adds one created
// result for it, so the one found is the first, wherever the search starts,
// and a search after it finds nothing more.
Created* TakeCreatedResult(KoMoveResults* ownerResults, const KoGemPiece& spawnedPiece) {
    if (ownerResults == nullptr) return nullptr;
    const int count = ownerResults->GetNumberOfResultingActions();
    LastTaken& last = LastTaken::ThisThread();
    const int start = last.Results == ownerResults ? std::clamp(last.Index, 0, std::max(count - 1, 0)) : 0;
    for (int step = 0; step < count; ++step) {
        const int index = step < count - start ? start + step : start + step - count;
        Created* candidate = ownerResults->ResultingAction(index)->As<Created>();
        if (candidate == nullptr || candidate->CreatedPiece() != &spawnedPiece) continue;
        ownerResults->DetachAction(index);
        last = {ownerResults, index};
        return candidate;
    }
    return nullptr;
}

// The object's squares that lie on the board, as an end (exclusive) along
// one axis. The size comes from content, so it is limited to the board
// before anything is made.
int ObjectEnd(int origin, int size, int boardSize) {
    const std::int64_t end = static_cast<std::int64_t>(origin) + std::max(size, 0);
    return static_cast<int>(std::min<std::int64_t>(end, boardSize));
}

// The new group of one square. On the owner's own square its other pieces
// keep their places around the new part; anywhere else the part is alone.
KoGemGroup* MakeSquareGroup(KoGemArena& arena, const KoGemGroup* existing, const KoGemGroup& ownerGroup,
                            const KoGemPiece& spawnedPiece, KoGemPiece* newPiece) {
    KoGemGroup* group = arena.NewGroup();
    if (existing == &ownerGroup) {
        bool replaced = false;
        for (KoGemPiece* piece : ownerGroup.Pieces()) {
            const bool isSpawned = piece == &spawnedPiece;
            replaced = replaced || isSpawned;
            group->AddPieceAt(isSpawned ? newPiece : piece, group->GetPieceCount());
        }
        if (!replaced) group->AddPiece(newPiece);
    } else {
        group->AddPiece(newPiece);
    }
    return group;
}

}  // namespace

KoSpawnBehaviorAddRandomTag::KoSpawnBehaviorAddRandomTag(std::vector<KoGemPiece::Tag> possibleTags)
    : IKoSpawnedBehavior(KoBehaviorId::SpawnBehaviorAddRandomTag), _possibleTags(std::move(possibleTags)) {
    VoAssert::AssertIsTrue(!_possibleTags.empty(), "A random-tag spawn behaviour needs at least one tag.");
}

void KoSpawnBehaviorAddRandomTag::OnSpawned(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece& spawnedPiece,
                                            KoMoveResults*, VoRandomGenerator& random) const {
    if (_possibleTags.empty()) return;
    const int index = random.Range(0, static_cast<int>(_possibleTags.size()));
    spawnedPiece.AddTag(_possibleTags[static_cast<std::size_t>(index)]);
}

void KoSpawnBehaviorSetFirstColor::OnSpawned(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece& spawnedPiece,
                                             KoMoveResults*, VoRandomGenerator&) const {
    const std::vector<Tag>& colors = spawnedPiece.PossibleColors;
    if (!VoAssert::AssertIsTrue(!colors.empty(), "Piece {0} has no possible colours.", spawnedPiece.DebugIdentifier))
        return;
    if (!VoAssert::AssertIsTrue(KoGemPiece::IsColor(colors.front()), "Piece {0} lists {1} as its first colour.",
                                spawnedPiece.DebugIdentifier, VoEnumToText(colors.front())))
        return;
    spawnedPiece.AddTag(colors.front());
}

void KoSpawnBehaviorSetRandomColor::OnSpawned(KoGemGroup&, VoPointInt3d, KoBoard&, KoGemPiece& spawnedPiece,
                                              KoMoveResults*, VoRandomGenerator& random) const {
    const std::vector<Tag>& colors = spawnedPiece.PossibleColors;
    // One colour is reported but still given: the vault is then simply not random.
    VoAssert::AssertIsTrue(colors.size() > 1, "Piece {0} has {1} possible colours; a random one needs two or more.",
                           spawnedPiece.DebugIdentifier, static_cast<int>(colors.size()));
    if (colors.empty()) return;
    const bool allColors = std::all_of(colors.begin(), colors.end(), [](Tag tag) { return KoGemPiece::IsColor(tag); });
    if (!VoAssert::AssertIsTrue(allColors, "Piece {0} lists a possible colour that is no colour.",
                                spawnedPiece.DebugIdentifier))
        return;
    const int index = random.Range(0, static_cast<int>(colors.size()));
    spawnedPiece.AddTag(colors[static_cast<std::size_t>(index)]);
}

void KoSpawnBehaviorPlaceBigObjectPieces::OnSpawned(KoGemGroup& ownerGroup, VoPointInt3d position, KoBoard& board,
                                                    KoGemPiece& spawnedPiece, KoMoveResults* ownerResults,
                                                    VoRandomGenerator& random) const {
    // The origin must be visited first: it holds the owner and its created result.
    if (!VoAssert::AssertIsTrue(board.IsPointOnBoard(position), "Multi-square object {0} spawned off the board at {1}.",
                                spawnedPiece.DebugIdentifier, position.ToString()))
        return;
    const VoPointInt2d size = ownerGroup.GroupSize;
    const VoPointInt2d dimensions = board.Dimensions();
    const int endX = ObjectEnd(position.X, size.X, dimensions.X);
    const int endY = ObjectEnd(position.Y, size.Y, dimensions.Y);
    if (endX - position.X < size.X || endY - position.Y < size.Y)
        VoDebug::LogError(
            "Multi-square object {0} of size {1} at {2} reaches off the board; only its squares on "
            "the board are placed.",
            spawnedPiece.DebugIdentifier, size.ToString(), position.ToString());

    const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();
    KoGemArena& arena = board.Arena();
    Created* created = nullptr;
    Created* originCreated = nullptr;
    // Searched once, at the first square with a group: nothing here adds the
    // spawned piece's created result, so a second search would find none.
    bool searched = false;
    bool reportedMissing = false;
    for (int x = position.X; x < endX; ++x) {
        for (int y = position.Y; y < endY; ++y) {
            const VoPointInt3d square(x, y, position.Z);
            KoGemGroup* existing = board.GetGemAt(square);
            if (existing != nullptr) {
                board.RemoveGemAt(square);
                if (!searched) created = TakeCreatedResult(ownerResults, spawnedPiece);
                searched = true;
                // Without a created result the presentation hears of the
                // pieces that leave the board; the owner's others stay.
                if (created == nullptr && ownerResults != nullptr) {
                    for (KoGemPiece* piece : existing->Pieces()) {
                        if (existing == &ownerGroup && piece != &spawnedPiece) continue;
                        ownerResults->AddResultingAction(Destroyed::GetFromPool(
                            0.0f, Destroyed::Reason::DestroyedBySpawn, square, piece, existing, nullptr));
                    }
                }
            }

            const VoPointInt2d place(x - position.X, y - position.Y);
            const bool isOrigin = place.X == 0 && place.Y == 0;
            KoGemPiece* newPiece = table.MakeGem(isOrigin ? _topLeftType : _notTopLeftType, arena);
            newPiece->GroupSize = size;
            if (isOrigin) newPiece->ExtraHits = spawnedPiece.ExtraHits;
            KoGemGroup* group = MakeSquareGroup(arena, existing, ownerGroup, spawnedPiece, newPiece);
            group->GroupSize = size;
            group->PositionInGroup = place;
            board.InsertGemAt(group, square);

            if (created != nullptr && ownerResults != nullptr) {
                Created* replacement = Created::GetFromPool(created->DeltaTime, created->Initiator, square, newPiece,
                                                            &ownerGroup, 0, &created->ContributingPieces);
                ownerResults->AddResultingAction(replacement);
                if (originCreated == nullptr) originCreated = replacement;
            } else if (!reportedMissing) {
                // The callers add the created result before the spawn event;
                // without it the object still unfolds, unannounced.
                VoAssert::AssertIsNotNull(created, "Multi-square object {0} at {1} spawned without its created result.",
                                          spawnedPiece.DebugIdentifier, position.ToString());
                reportedMissing = true;
            }
            if (spawnedPiece.HasTag(Tag::JustMade)) newPiece->AddTag(Tag::JustMade);
            ownerGroup.OnSpawned(newPiece, board, position, ownerResults, random);
        }
    }

    if (created == nullptr) return;
    // What hung under the spawned piece's creation (a gem matched out to
    // make room) now hangs under the origin's.
    while (originCreated != nullptr && created->GetNumberOfResultingActions() > 0) {
        KoMoveResults* child = created->ResultingAction(0);
        created->DetachAction(0);
        originCreated->AddResultingAction(child);
    }
    created->Dispose();
}
