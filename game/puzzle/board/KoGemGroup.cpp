/*
 * Keeps a group's ordered list of piece pointers, builds and copies groups, and passes board
 * events on to the behaviours their pieces carry. Pieces belong to the arena, so adding or
 * removing one changes only the list. The event methods share one shape: they hand Dispatch a
 * behaviour slot, a neutral answer and a call that supplies this group and the piece. Those with
 * output parameters reset them first, and OnSpawned loops by itself because its behaviours may
 * change the list. Debug ids come from blocks that each thread reserves from one shared counter.
 */
#include "game/puzzle/board/KoGemGroup.h"

#include <algorithm>

#include "engine/core/base/VoAssert.h"
#include "game/config/KoConfigGemGroup.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGemArena.h"

// Holds the start of the next unreserved block, not the next id; only fetch_add in whole blocks
// may move it, or two threads could number groups alike.
std::atomic<int> KoGemGroup::_idFactory{0};

// A thread alone numbers its groups 0, 1, 2, ... as one counter would.
struct KoGemGroup::DebugIds {
    // A thread touches the shared counter once per this many ids.
    static constexpr int kBlock = 1024;
    // Next equal to End means the block is used up. Both start at 0, so a thread's first request
    // reserves a block.
    int Next = 0;
    int End = 0;
    // Counts ids used or skipped on this thread, not ids reserved.
    long long Taken = 0;

    static DebugIds& ThisThread() noexcept {
        thread_local DebugIds ids;
        return ids;
    }
};

// If one thread reserves first it numbers 0 to 1023, and the next thread starts at 1024. Ids are
// therefore unique across threads but do not tell the order in which different threads made their
// groups. Relaxed order is enough because nothing but the counter itself is shared.
int KoGemGroup::NextDebugId() noexcept {
    DebugIds& ids = DebugIds::ThisThread();
    if (ids.Next == ids.End) {
        ids.Next = _idFactory.fetch_add(DebugIds::kBlock, std::memory_order_relaxed);
        ids.End = ids.Next + DebugIds::kBlock;
    }
    ++ids.Taken;
    return ids.Next++;
}

long long KoGemGroup::DebugIdsTaken() noexcept { return DebugIds::ThisThread().Taken; }

// Leaves the thread's ids as count calls of NextDebugId would, without making groups. With 24 ids
// left in the block and a count of 100, the first round skips 24, then a new block is reserved and
// 76 of it are skipped. A skip that ends exactly at a block's end reserves nothing more; the next
// request does. A count of zero or less changes nothing.
void KoGemGroup::SkipDebugIds(long long count) noexcept {
    DebugIds& ids = DebugIds::ThisThread();
    while (count > 0) {
        // Blocks are taken where count calls would take them.
        if (ids.Next == ids.End) {
            ids.Next = _idFactory.fetch_add(DebugIds::kBlock, std::memory_order_relaxed);
            ids.End = ids.Next + DebugIds::kBlock;
        }
        // Compared as long long because count may exceed an int; the result is at most one block,
        // so the cast back loses nothing.
        const int step = static_cast<int>(std::min<long long>(count, ids.End - ids.Next));
        ids.Next += step;
        ids.Taken += step;
        count -= step;
    }
}

KoGemGroup::KoGemGroup() : DebugID(NextDebugId()) {}

// The copy gets its own id and its own pieces, in the source's order. No other group may be made
// from the arena in here: a fresh slot counts as used only once this constructor has returned, so
// a second group would be built over this one.
KoGemGroup::KoGemGroup(const KoGemGroup& source, KoGemArena& arena)
    : DebugID(NextDebugId()), GroupSize(source.GroupSize), PositionInGroup(source.PositionInGroup) {
    _pieces.reserve(source._pieces.size());
    for (const KoGemPiece* piece : source._pieces) _pieces.push_back(arena.NewPiece(*piece));
}

KoGemGroup* KoGemGroup::MakeFromConfig(const KoConfigGemGroup* config, const KoGemFactory& gems, KoGemArena& arena) {
    // A record that a JSON null cleared is no group: its detached fields
    // still hold the constructor's default Wild piece.
    if (config == nullptr || config->IsNull()) return nullptr;
    KoGemGroup* group = arena.NewGroup();
    group->GroupSize = config->GroupSize->MakeSceneObject();
    // Without a piece list the result is an empty group, not null; null is kept for a missing
    // record.
    if (config->Pieces->IsNullOrUndefined()) return group;
    for (int i = 0; i < config->Pieces->Count(); ++i) {
        const KoConfigGemPiece* record = config->Pieces->Item(i);
        // Records that are null or yield no piece are skipped, so a piece's index here can be
        // lower than its index in the record. The others keep the record's order, unlike AddPiece,
        // which puts the newest first.
        if (record == nullptr) continue;
        if (KoGemPiece* piece = KoGemPiece::MakeFromConfig(*record, gems, arena)) {
            piece->GroupSize = group->GroupSize;
            group->_pieces.push_back(piece);
        }
    }
    return group;
}

// Within one copy context a group is copied once: asking again returns the first copy, so
// everything that named the same group still does so in the copied board. The copy is known to the
// context before it is filled, so whatever looks it up during the loop below sees it without all
// its pieces. Like any new group it takes its own debug id.
KoGemGroup* KoGemGroup::MakeCopyForAI(KoCopyContext& copies) const {
    KoGemGroup* copy;
    // Entered before its pieces are copied (their copies never look for
    // their group).
    if (const KoCopyMark* fresh = copies.FreshMark(this)) {
        copy = copies.Arena().NewGroup();
        copies.Enter(*fresh, copy);
    } else {
        if (KoGemGroup* known = copies.Find(this)) return known;
        copy = copies.Arena().NewGroup();
        copies.Add(this, copy);
    }
    copy->PositionInGroup = PositionInGroup;
    copy->GroupSize = GroupSize;
    copy->_pieces.reserve(_pieces.size());
    KoGemArena& arena = copies.Arena();
    for (const KoGemPiece* piece : _pieces) {
        // KoGemPiece::MakeCopyForAI, here for the plain piece of the source
        // arena that nothing copied yet and that links to nothing.
        const KoCopyMark* fresh = piece->LinkedPiece == nullptr ? copies.FreshMark(piece) : nullptr;
        // Linked pieces, and those without a fresh mark, take the full path, which deals with
        // copies already made. The short path below has to give the same result as that one for
        // plain pieces.
        if (fresh == nullptr) {
            copy->_pieces.push_back(piece->MakeCopyForAI(copies));
            continue;
        }
        KoGemPiece* pieceCopy = arena.NewPiece(*piece);
        // Without this entry a later request for the piece would not find this copy and would make
        // a second one.
        copies.Enter(*fresh, pieceCopy);
        copy->_pieces.push_back(pieceCopy);
    }
    return copy;
}

// Adds at the front: adding A and then B leaves B, A. GetMatchTag reads from the front, so the
// newest piece is asked first.
void KoGemGroup::AddPiece(KoGemPiece* piece) { AddPieceAt(piece, 0); }

// An index equal to the piece count appends. Others out of range are reported and then clamped: in
// a group of three, 7 becomes 3 and -1 becomes 0. The same piece is not refused when it is already
// in the list.
void KoGemGroup::AddPieceAt(KoGemPiece* piece, int index) {
    if (!VoAssert::AssertIsNotNull(piece)) return;
    if (!VoAssert::AssertRange(index, 0, GetPieceCount())) index = std::clamp(index, 0, GetPieceCount());
    _pieces.insert(_pieces.begin() + index, piece);
}

// Compares addresses, not contents, and takes out the first match only. The piece itself lives on
// in its arena; one that is not in the group is ignored.
void KoGemGroup::RemovePiece(const KoGemPiece* piece) {
    const auto found = std::find(_pieces.begin(), _pieces.end(), piece);
    if (found != _pieces.end()) _pieces.erase(found);
}

int KoGemGroup::FindPiece(const KoGemPiece* piece) const {
    const auto found = std::find(_pieces.begin(), _pieces.end(), piece);
    return found == _pieces.end() ? -1 : static_cast<int>(found - _pieces.begin());
}

// In an empty group the range is 0 to -1, so every index is reported and gives null.
KoGemPiece* KoGemGroup::GetPieceAt(int index) const {
    if (!VoAssert::AssertRange(index, 0, GetPieceCount() - 1)) return nullptr;
    return _pieces[static_cast<std::size_t>(index)];
}

// The order of pieces decides before the order of tags. One piece with both Red and Wild gives
// Red, as Wild is listed last, but a Wild piece in front of a Blue one gives Wild. An empty group,
// or one with none of these tags, is Colorless.
KoGemPiece::Tag KoGemGroup::GetMatchTag() const {
    static constexpr Tag kMatchTags[] = {Tag::Blue,   Tag::Green,  Tag::Purple, Tag::Red,
                                         Tag::Yellow, Tag::Orange, Tag::Wild};
    for (const KoGemPiece* piece : _pieces) {
        for (Tag tag : kMatchTags) {
            if (piece->HasTag(tag)) return tag;
        }
    }
    return Tag::Colorless;
}

// Answers false in two cases only: no piece holds DontMoveDown, or exactly one does and its
// damaged behaviour is one that a single hit satisfies. For example, a lone holder with
// DamagedBehaviorRemoveHit and ExtraHits 0 gives false; with ExtraHits 1, or with a second holder
// beside it, the answer is true.
bool KoGemGroup::IsImmobileAfterBurstHit() const {
    const auto holds = [this](Tag tag) {
        return std::any_of(_pieces.begin(), _pieces.end(),
                           [tag](const KoGemPiece* piece) { return piece->HasTag(tag); });
    };
    if (!holds(Tag::DontMoveDown)) return false;
    // One immune piece settles it for the whole group, even if it is not the piece that holds
    // DontMoveDown.
    if (holds(Tag::SplashImmune)) return true;
    bool seenOne = false;
    for (const KoGemPiece* piece : _pieces) {
        if (!piece->HasTag(Tag::DontMoveDown)) continue;
        // A second holder ends the search, whatever its behaviour. The null test must come before
        // Id() is called below.
        if (seenOne || piece->DamagedBehavior == nullptr) return true;
        seenOne = true;
        switch (piece->DamagedBehavior->Id()) {
            case KoBehaviorId::DamagedBehaviorFullyMatch: break;
            case KoBehaviorId::DamagedBehaviorRemoveHit:
                if (piece->ExtraHits != 0) return true;
                break;
            // Behaviours not named above count as holding the group in place, so a new one that
            // lets go after one hit needs its own case.
            default: return true;
        }
    }
    return false;
}

KoMoveResults* KoGemGroup::OnLevelStart(VoPointInt3d position, KoBoard& board, VoRandomGenerator& random) {
    return Dispatch<&KoGemPiece::LevelStartBehavior>(
        static_cast<KoMoveResults*>(nullptr), [&](const IKoLevelStartBehavior& behavior, KoGemPiece& piece) {
            return behavior.OnLevelStart(*this, position, board, piece, random);
        });
}

KoMoveResults* KoGemGroup::OnLinkedGemDestroyed(VoPointInt3d position, KoBoard& board,
                                                KoGemPiece* destroyedLinkingPiece) {
    return Dispatch<&KoGemPiece::LinkedGemDestroyedBehavior>(
        static_cast<KoMoveResults*>(nullptr), [&](const IKoLinkedGemDestroyedBehavior& behavior, KoGemPiece& piece) {
            return behavior.OnLinkedGemDestroyed(*this, position, board, piece, destroyedLinkingPiece);
        });
}

KoMoveResults* KoGemGroup::OnHitByBurst(VoPointInt3d position, KoBoard& board, KoGemPiece* burstPiece,
                                        const KoBurstPoint& burstPoint, int projectileId, bool& stopSpreading,
                                        VoRandomGenerator& random) {
    // Cleared here so that the caller reads false when no behaviour sets it; behaviours receive it
    // by reference.
    stopSpreading = false;
    return Dispatch<&KoGemPiece::HitByBurstBehavior>(
        static_cast<KoMoveResults*>(nullptr), [&](const IKoHitByBurstBehavior& behavior, KoGemPiece& piece) {
            return behavior.OnHitByBurst(
                {*this, position, board, piece, burstPiece, burstPoint, projectileId, stopSpreading, random});
        });
}

KoMoveResults* KoGemGroup::OnSuperwildSpread(VoPointInt3d position, KoBoard& board, KoGemPiece* superwildPiece,
                                             VoRandomGenerator& random) {
    return Dispatch<&KoGemPiece::SuperwildSpreadBehavior>(
        static_cast<KoMoveResults*>(nullptr), [&](const IKoSuperwildSpreadBehavior& behavior, KoGemPiece& piece) {
            return behavior.OnSuperwildSpread(*this, position, board, superwildPiece, piece, random);
        });
}

KoMoveResults* KoGemGroup::OnMatchInSquare(VoPointInt3d position, KoBoard& board, KoGemPiece* triggeringPiece,
                                           VoRandomGenerator& random) {
    return Dispatch<&KoGemPiece::MatchInSquareBehavior>(
        static_cast<KoMoveResults*>(nullptr), [&](const IKoMatchInSquareBehavior& behavior, KoGemPiece& piece) {
            return behavior.OnMatchInSquare(*this, position, board, piece, triggeringPiece, random);
        });
}

KoMoveResults* KoGemGroup::OnDamaged(VoPointInt3d position, KoBoard& board, VoRandomGenerator& random) {
    return Dispatch<&KoGemPiece::DamagedBehavior>(static_cast<KoMoveResults*>(nullptr),
                                                  [&](const IKoDamagedBehavior& behavior, KoGemPiece& piece) {
                                                      return behavior.OnDamaged(*this, position, board, piece, random);
                                                  });
}

KoMoveResults* KoGemGroup::OnChomped(VoPointInt3d position, KoBoard& board) {
    return Dispatch<&KoGemPiece::ChompedBehavior>(static_cast<KoMoveResults*>(nullptr),
                                                  [&](const IKoChompedBehavior& behavior, KoGemPiece& piece) {
                                                      return behavior.OnChomped(*this, position, board, piece);
                                                  });
}

KoMoveResults* KoGemGroup::OnFullyMatched(VoPointInt3d position, KoBoard& board, VoRandomGenerator& random) {
    return Dispatch<&KoGemPiece::FullyMatchedBehavior>(
        static_cast<KoMoveResults*>(nullptr), [&](const IKoFullyMatchedBehavior& behavior, KoGemPiece& piece) {
            return behavior.OnFullyMatched(*this, position, board, piece, random);
        });
}

KoMoveResults* KoGemGroup::OnSpreadFromMatch(KoBoard& board, VoPointInt3d position, const KoMatchArea& matchArea) {
    return Dispatch<&KoGemPiece::SpreadFromMatchBehavior>(
        static_cast<KoMoveResults*>(nullptr), [&](const IKoSpreadFromMatchBehavior& behavior, KoGemPiece& piece) {
            return behavior.OnSpreadFromMatch(*this, piece, board, position, matchArea);
        });
}

KoMoveResults* KoGemGroup::OnSpaceBelow(KoBoard& board, KoGameLogic* logic, VoPointInt3d sourcePosition,
                                        VoPointInt3d targetPosition, KoSpeedGrid& initialSpeeds, float& finalSpeed) {
    // The caller's old speed must not survive a group in which no behaviour sets one.
    finalSpeed = 0.0f;
    return Dispatch<&KoGemPiece::SpaceBelowBehavior>(
        static_cast<KoMoveResults*>(nullptr), [&](const IKoSpaceBelowBehavior& behavior, KoGemPiece& piece) {
            return behavior.OnSpaceBelow(*this, piece, board, logic, sourcePosition, targetPosition, initialSpeeds,
                                         finalSpeed);
        });
}

// Uses the same behaviour interface as OnSpaceBelow but a slot of its own, so a piece can react to
// a straight drop and not to a diagonal one. The behaviour can tell them apart only by what it is
// given, such as the two positions.
KoMoveResults* KoGemGroup::OnDiagonalSpaceBelow(KoBoard& board, KoGameLogic* logic, VoPointInt3d sourcePosition,
                                                VoPointInt3d targetPosition, KoSpeedGrid& initialSpeeds,
                                                float& finalSpeed) {
    finalSpeed = 0.0f;
    return Dispatch<&KoGemPiece::DiagonalSpaceBelowBehavior>(
        static_cast<KoMoveResults*>(nullptr), [&](const IKoSpaceBelowBehavior& behavior, KoGemPiece& piece) {
            return behavior.OnSpaceBelow(*this, piece, board, logic, sourcePosition, targetPosition, initialSpeeds,
                                         finalSpeed);
        });
}

KoMoveResults* KoGemGroup::OnAtBottom(VoPointInt3d position, KoBoard& board, bool& keepGoing,
                                      VoRandomGenerator& random) {
    // The default is to stop; a behaviour has to ask to keep going.
    keepGoing = false;
    return Dispatch<&KoGemPiece::AtBottomBehavior>(
        static_cast<KoMoveResults*>(nullptr), [&](const IKoAtBottomBehavior& behavior, KoGemPiece& piece) {
            return behavior.OnAtBottom(*this, position, board, piece, keepGoing, random);
        });
}

bool KoGemGroup::OnMatchSize() {
    return Dispatch<&KoGemPiece::MatchSizeBehavior>(
        false,
        [&](const IKoMatchSizeBehavior& behavior, KoGemPiece& piece) { return behavior.OnMatchSize(*this, piece); });
}

// Asks the burst slot through the match size interface, hence the call to OnMatchSize; a piece may
// answer differently for bursts and matches.
bool KoGemGroup::OnBurstSize() {
    return Dispatch<&KoGemPiece::BurstSizeBehavior>(
        false,
        [&](const IKoMatchSizeBehavior& behavior, KoGemPiece& piece) { return behavior.OnMatchSize(*this, piece); });
}

bool KoGemGroup::OnIsColoredGem() {
    return Dispatch<&KoGemPiece::ColoredBehavior>(
        false, [&](const IKoColoredBehavior& behavior, KoGemPiece&) { return behavior.OnIsColoredGem(*this); });
}

bool KoGemGroup::OnCanCover() {
    return Dispatch<&KoGemPiece::CanCoverBehavior>(false, [&](const IKoCanCoverBehavior& behavior, KoGemPiece& piece) {
        return behavior.OnCanCover(*this, piece);
    });
}

// This group is the one being covered; the piece passed along is its own, not one of the covering
// group.
KoMoveResults* KoGemGroup::OnCovered(KoGemGroup& coveringGroup, KoBoard& board, VoPointInt3d position) {
    return Dispatch<&KoGemPiece::CoveredBehavior>(
        static_cast<KoMoveResults*>(nullptr), [&](const IKoCoveredBehavior& behavior, KoGemPiece& piece) {
            return behavior.OnCovered(*this, piece, coveringGroup, board, position);
        });
}

bool KoGemGroup::OnCanSpread(KoGemPiece& spreadingPiece) {
    // The neutral answer depends on the spreading piece: false if it is JustMade with ExtraHits of
    // 0 or less, true if it is JustMade with ExtraHits 1 or is not JustMade. It is only the
    // default given to Dispatch; a behaviour receives the spreading piece and answers for itself.
    const bool neutral = !(spreadingPiece.HasTag(Tag::JustMade) && spreadingPiece.ExtraHits <= 0);
    return Dispatch<&KoGemPiece::CanSpreadBehavior>(neutral,
                                                    [&](const IKoCanSpreadBehavior& behavior, KoGemPiece& piece) {
                                                        return behavior.OnCanSpread(*this, piece, spreadingPiece);
                                                    });
}

bool KoGemGroup::OnCanHammer() {
    return Dispatch<&KoGemPiece::CanHammerBehavior>(
        false,
        [&](const IKoCanHammerBehavior& behavior, KoGemPiece& piece) { return behavior.OnCanHammer(*this, piece); });
}

bool KoGemGroup::OnCanShoot() {
    return Dispatch<&KoGemPiece::CanShootBehavior>(false, [&](const IKoCanShootBehavior& behavior, KoGemPiece& piece) {
        return behavior.OnCanShoot(*this, piece);
    });
}

bool KoGemGroup::OnCanSpinAway() {
    return Dispatch<&KoGemPiece::CanSpinAwayBehavior>(false,
                                                      [&](const IKoCanSpinAwayBehavior& behavior, KoGemPiece& piece) {
                                                          return behavior.OnCanSpinAway(*this, piece);
                                                      });
}

// The neutral answer is the starting position itself, so a result equal to position means that no
// other square was found.
VoPointInt3d KoGemGroup::OnFindOpenSquare(KoBoard& board, VoPointInt3d position) {
    return Dispatch<&KoGemPiece::FindOpenSquareBehavior>(
        position, [&](const IKoFindOpenSquareBehavior& behavior, KoGemPiece& piece) {
            return behavior.OnFindOpenSquare(*this, piece, board, position);
        });
}

void KoGemGroup::OnSpawned(KoGemPiece* spawnedPiece, KoBoard& board, VoPointInt3d position, KoMoveResults* parentResult,
                           VoRandomGenerator& random) {
    // A named piece is the only one told, and the method ends there even if it has no spawned
    // behaviour. Null means that the whole group was spawned.
    if (spawnedPiece != nullptr) {
        if (spawnedPiece->SpawnedBehavior != nullptr)
            spawnedPiece->SpawnedBehavior->OnSpawned(*this, position, board, *spawnedPiece, parentResult, random);
        return;
    }
    // Spawned behaviours may add or remove pieces of this very group.
    const PieceList snapshot = _pieces;
    // Walks the copy: a piece added by a behaviour is not told in this round, while one removed in
    // the meantime still is. Looping over _pieces itself would break as soon as an insertion or
    // removal invalidated the iterators.
    for (KoGemPiece* piece : snapshot) {
        if (piece->SpawnedBehavior != nullptr)
            piece->SpawnedBehavior->OnSpawned(*this, position, board, *piece, parentResult, random);
    }
}
