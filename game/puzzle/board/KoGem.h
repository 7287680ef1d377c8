#pragma once
// One layer of a gem group: a colour gem, a powerup, an obstacle, a cover or
// a maker. A kind of piece is a tag set plus shared strategy objects in its
// behaviour slots, never a subclass.
//
// Its tags are the game's vocabulary: filters, content records, behaviours
// and goals all speak of pieces through them, and config files store them by
// member name. AddTag and ClearTag keep the colour summary (Colorless,
// Colored, Monocolored) and the powerup summary (Burst, Superwild, Tappable)
// consistent, so the tag set is private.
//
// Ownership: pieces belong to the attempt's KoGemArena; groups, results and
// other pieces (LinkedPiece, DamageSources) point at them. A piece is an
// identity object: the template constructor is the one way to copy it.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/board/IKoBehaviorsFwd.h"
#include "game/puzzle/board/KoCopyContext.h"

class KoConfigGemPiece;
class KoGemArena;
class KoGemFactory;

class KoGemPiece {
public:
    // Values are fixed by stored content; 18, 19, 20 and 57 are unused.
    VO_NESTED_ENUM(Tag, "Quorvalen.Game.Puzzle", Obstacle = 0, BasicGem = 1, Treasure = 2, Tutorial = 45,
                   Container = 50, HBurst = 15, VBurst = 16, ABurst = 17, Stone = 24, Ring = 30, SuperwildBlue = 25,
                   SuperwildGreen = 26, SuperwildPurple = 27, SuperwildRed = 28, SuperwildYellow = 29,
                   SuperwildOrange = 31, Diamond = 32, CrateTreasure = 33, Chest = 36, MissingReel = 39,
                   MissingSquare = 41, Boulder = 43, Chain = 44, Highlighted = 46, Shaded = 47, Pointout = 48,
                   BarrelTreasure = 51, Charm = 52, Crown = 53, Totem = 54, Grass = 55, Steel = 58, CrateEmpty = 59,
                   BarrelEmpty = 60, Ice = 61, Vault = 63, Chalice = 64, IceMaker = 65, GoldenFrog = 66, FrogMaker = 67,
                   Vines = 68, VineMaker = 69, Lock = 70, Tile = 71, Wall = 72, Artifact = 77, Chomper = 79,
                   Debris = 82, Lava = 83, LavaMaker = 87, Ruby = 88, MineCart = 89, BarrelMystery = 91, Maker = 93,
                   CantCover = 3, DontMoveDown = 4, Burst = 21, Superwild = 23, Tappable = 22, Automatch = 34,
                   MatchAtBottom = 35, SplashImmune = 37, BlockBursts = 38, Invincible = 40, CombinedBurst = 42,
                   BigGem = 56, Spreader = 62, Damaged = 78, JustMade = 49, FromBoardDrop = 92, Covered = 81,
                   Hammered = 90, Top = 73, Bottom = 74, Left = 75, Right = 76, Stealthy = 80, SkinVariant1 = 84,
                   SkinVariant2 = 85, SkinVariant3 = 86, Colorless = 5, Blue = 6, Green = 7, Purple = 8, Red = 9,
                   Yellow = 10, Orange = 11, Wild = 12, Colored = 13, Monocolored = 14);

    // A set of tags as one fixed bit field: rules test tags in every step and
    // results keep before/after snapshots, so copying and testing allocate
    // nothing. A value outside the enum (a number from content) is never held.
    class TagSet {
    public:
        // One past the largest tag value.
        static constexpr std::size_t Capacity = 94;

        TagSet() = default;
        TagSet(std::initializer_list<Tag> tags) {
            for (Tag tag : tags) Add(tag);
        }

        bool Has(Tag tag) const noexcept { return Fits(tag) && _bits.test(Index(tag)); }
        // True when the tag was not held before.
        bool Add(Tag tag) noexcept {
            if (!Fits(tag) || _bits.test(Index(tag))) return false;
            _bits.set(Index(tag));
            return true;
        }
        // True when the tag was held.
        bool Remove(Tag tag) noexcept {
            if (!Has(tag)) return false;
            _bits.reset(Index(tag));
            return true;
        }
        int Count() const noexcept { return static_cast<int>(_bits.count()); }
        // The six colours and Wild (tags 6 to 12) held, one bit each: bit
        // ColorBit(tag) for each of them.
        unsigned ColorBits() const noexcept {
            return static_cast<unsigned>(((_bits >> kFirstColorBit) & std::bitset<Capacity>(0x7f)).to_ulong());
        }
        static constexpr unsigned ColorBit(Tag tag) noexcept {
            return 1u << (static_cast<unsigned>(tag) - kFirstColorBit);
        }
        bool Empty() const noexcept { return _bits.none(); }
        // In ascending tag value.
        std::vector<Tag> ToVector() const;

        friend bool operator==(const TagSet&, const TagSet&) = default;

    private:
        static constexpr unsigned kFirstColorBit = 6;
        static constexpr bool Fits(Tag tag) noexcept {
            return static_cast<int>(tag) >= 0 && static_cast<std::size_t>(tag) < Capacity;
        }
        static constexpr std::size_t Index(Tag tag) noexcept { return static_cast<std::size_t>(tag); }

        std::bitset<Capacity> _bits;
    };

    // A set of a few values (damage memory): the first ones live in the
    // piece, more spill into a list; clearing keeps the list's capacity.
    // Only membership counts: it is never iterated.
    template <typename T>
    class SmallSet {
    public:
        // True when the value was not held before.
        bool Add(T value) {
            if (Has(value)) return false;
            if (_count < Inline) {
                _inline[_count] = value;
            } else {
                _spill.push_back(value);
            }
            ++_count;
            return true;
        }
        bool Has(T value) const noexcept {
            const auto inlineEnd = _inline.begin() + std::min(_count, Inline);
            return std::find(_inline.begin(), inlineEnd, value) != inlineEnd ||
                   std::find(_spill.begin(), _spill.end(), value) != _spill.end();
        }
        bool Empty() const noexcept { return _count == 0; }
        std::size_t Size() const noexcept { return _count; }
        void Clear() noexcept {
            _count = 0;
            _spill.clear();
        }
        // Holds exactly source's values; keeps this set's spill capacity.
        // Most sets are empty: that copies nothing.
        void Assign(const SmallSet& source) {
            if (source._count == 0) {
                Clear();
                return;
            }
            _inline = source._inline;
            _count = source._count;
            _spill.assign(source._spill.begin(), source._spill.end());
        }

        // Same values, whatever the order they came in.
        friend bool operator==(const SmallSet& a, const SmallSet& b) {
            if (a._count != b._count) return false;
            for (std::size_t i = 0; i < std::min(a._count, Inline); ++i) {
                if (!b.Has(a._inline[i])) return false;
            }
            return std::all_of(a._spill.begin(), a._spill.end(), [&b](T value) { return b.Has(value); });
        }

    private:
        static constexpr std::size_t Inline = 4;
        std::array<T, Inline> _inline {};
        std::size_t _count = 0;
        std::vector<T> _spill;
    };

    // Mix names and delays are filled once when a piece is made and shared,
    // never changed in place, by the piece, its template copies and its
    // lookahead copies (the board swaps the generator's list as a whole).
    using MixNames = std::shared_ptr<const std::vector<std::string>>;
    using MixDelays = std::shared_ptr<const std::vector<int>>;

    std::string DebugIdentifier = "Unknown";
    int GemMixIndex = 0;
    MixDelays GemMixDelays = EmptyMixDelays();
    MixNames GemMixNames = EmptyMixNames();
    int ExtraHits = 0;
    int MaxExtraHits = 0;
    bool Paused = false;
    float SpreadSpeed = 1.0f;
    float IntensificationSpeed = 1.0f;
    float ResidualSpread = 0.0f;
    float ResidualIntensification = 0.0f;
    // -1 marks a spawner whose frog is out.
    int TimeUntilAction = 0;
    int ResetTime = 0;
    // Not owned; links never form cycles.
    KoGemPiece* LinkedPiece = nullptr;
    std::vector<Tag> PossibleColors;
    // Powerups (other than the line rockets) and projectile ids that already
    // damaged the piece this turn. Only compared, never dereferenced.
    SmallSet<const KoGemPiece*> DamageSources;
    SmallSet<int> DamageSourceProjectiles;
    VoPointInt2d GroupSize{1, 1};

    // Behaviour slots: shared, stateless strategies; null means the piece
    // takes no part in the event and the group asks the next piece down.
    const IKoSpawnedBehavior* SpawnedBehavior = nullptr;
    const IKoMatchSpreadBehavior* MatchSpreadBehavior = nullptr;
    const IKoHitByBurstBehavior* HitByBurstBehavior = nullptr;
    const IKoSuperwildSpreadBehavior* SuperwildSpreadBehavior = nullptr;
    const IKoDamagedBehavior* DamagedBehavior = nullptr;
    const IKoChompedBehavior* ChompedBehavior = nullptr;
    const IKoFullyMatchedBehavior* FullyMatchedBehavior = nullptr;
    const IKoSpreadFromMatchBehavior* SpreadFromMatchBehavior = nullptr;
    const IKoRevealedBehavior* RevealedBehavior = nullptr;
    const IKoSpaceBelowBehavior* SpaceBelowBehavior = nullptr;
    const IKoSpaceBelowBehavior* DiagonalSpaceBelowBehavior = nullptr;
    const IKoAtBottomBehavior* AtBottomBehavior = nullptr;
    const IKoMatchSizeBehavior* MatchSizeBehavior = nullptr;
    const IKoMatchSizeBehavior* BurstSizeBehavior = nullptr;
    const IKoMatchInSquareBehavior* MatchInSquareBehavior = nullptr;
    const IKoCanCoverBehavior* CanCoverBehavior = nullptr;
    const IKoCoveredBehavior* CoveredBehavior = nullptr;
    const IKoCanSpreadBehavior* CanSpreadBehavior = nullptr;
    const IKoCanHammerBehavior* CanHammerBehavior = nullptr;
    const IKoColoredBehavior* ColoredBehavior = nullptr;
    const IKoCanSpinAwayBehavior* CanSpinAwayBehavior = nullptr;
    const IKoCanShootBehavior* CanShootBehavior = nullptr;
    const IKoFindOpenSquareBehavior* FindOpenSquareBehavior = nullptr;
    const IKoTurnElapsedBehavior* TurnElapsedBehavior = nullptr;
    const IKoLinkedGemDestroyedBehavior* LinkedGemDestroyedBehavior = nullptr;
    const IKoLevelStartBehavior* LevelStartBehavior = nullptr;

    // Holds Colorless only.
    KoGemPiece();
    // A template copy: own tag set, colours and damage memory; counters,
    // timers and size copied; link, mix lists and slots shared; the
    // residuals start at zero.
    explicit KoGemPiece(const KoGemPiece& templateSource);
    KoGemPiece& operator=(const KoGemPiece&) = delete;

    // A piece of the record's prototype from the gem table, with the record's
    // counters, mixes and colours, owned by the arena. Read at level load.
    static KoGemPiece* MakeFromConfig(const KoConfigGemPiece& config, const KoGemFactory& gems, KoGemArena& arena);

    // The copy of this piece in the lookahead game that the context builds
    // (made once; later calls return the same copy).
    KoGemPiece* MakeCopyForAI(KoCopyContext& originalsAndCopies) const;
    // Its entry in the context copying it (a copy starts without one).
    const KoCopyMark& Mark() const noexcept { return _mark; }
    KoCopyMark& Mark() noexcept { return _mark; }

    void AddTag(Tag tag);
    void ClearTag(Tag tag);
    bool HasTag(Tag tag) const noexcept { return _tags.Has(tag); }
    // A snapshot: changing it leaves the piece alone.
    TagSet GetAllTags() const { return _tags; }

    // Blue to Orange.
    static constexpr bool IsColor(Tag tag) noexcept { return InRange(tag, 6, 11); }
    // Colorless, the six colours and Wild.
    static constexpr bool IsColorRelated(Tag tag) noexcept { return InRange(tag, 5, 12); }
    // The three bursts and the six superwild colours.
    static constexpr bool IsPowerupRelated(Tag tag) noexcept {
        return InRange(tag, 15, 17) || InRange(tag, 25, 29) || tag == Tag::SuperwildOrange;
    }
    // HBurst, VBurst and ABurst.
    static constexpr bool IsBurst(Tag tag) noexcept { return InRange(tag, 15, 17); }

private:
    friend class KoGemArena;
    // Makes this piece what the template constructor would make of source,
    // in place: a recycled arena slot keeps its storage and, when they are
    // already the source's, its counted lists without touching their counts.
    void ReuseAsCopyOf(const KoGemPiece& source);

    static MixNames EmptyMixNames();
    static MixDelays EmptyMixDelays();
    // Colored and Monocolored from the colours held; answers their count (Wild counts 6).
    int RecomputeColorSummary();

    TagSet _tags;
    KoCopyMark _mark;

    static constexpr bool InRange(Tag tag, int low, int high) noexcept {
        const int value = static_cast<int>(tag);
        return value >= low && value <= high;
    }
};
