/*
 * Checks what the enum description macros record and what the lookups built on them answer. The
 * enums above the unnamed namespace differ in shape (gapless, out of order, bit flags, aliased,
 * nested, very large), and each is described at global scope right after its declaration, which
 * also registers it. The tests reach the descriptions by type, by qualified name or through the
 * type registry, and compare shape, member lookups, message text and default member with expected
 * values. They change no shared state, so their order does not matter.
 */
#include "engine/core/reflection/VoEnumDescription.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/reflection/VoTypeRegistry.h"

// Without initialisers the values run 0 to 4, so this is the plain gapless case: 4 is Less, and 5
// is the first value past the end.
enum class EnumSequential : std::int32_t { Greater, GreaterEqual, Equal, LessEqual, Less };
VO_DESCRIBE_ENUM(EnumSequential, "Quorv.Tests", Greater, GreaterEqual, Equal, LessEqual, Less);

// Declared out of value order and starting below zero.
enum class EnumFps : std::int32_t { PlatformDefault = -1, Unlimited = 0, Fps60 = 60, Fps30 = 30 };
// The list repeats the declaration order, so Fps60 sits at index 2 ahead of Fps30. Sorting it by
// value would break MembersKeepDeclarationOrder.
VO_DESCRIBE_ENUM(EnumFps, "Quorv.Tests", PlatformDefault, Unlimited, Fps60, Fps30);

// The highest member is 8, and that is the expected maximum, not 15, the value of all bits
// together. Bit 16 is left free so the text tests have an unknown bit to use.
enum class EnumHints : std::int32_t { None = 0, Local = 1, Remote = 2, Cached = 4, Pinned = 8 };
VO_DESCRIBE_FLAGS_ENUM(EnumHints, "Quorv.Tests", None, Local, Remote, Cached, Pinned);

// No member has the value 0, which gives the tests an enum without a default member. The one-byte
// underlying type is checked as well.
enum class EnumOdd : std::uint8_t { Three = 3, Five = 5, Nine = 9 };
VO_DESCRIBE_ENUM(EnumOdd, "", Three, Five, Nine);

// Zero and Nought are two names for 0, so four members cover the three values -1, 0 and 1. The
// 64-bit underlying type is what makes FitsInt32 false.
enum class EnumRun : std::int64_t { Minus = -1, Zero = 0, Nought = 0, One = 1 };
VO_DESCRIBE_ENUM(EnumRun, "Quorv.Tests", Minus, Zero, Nought, One);

// Nesting the enum shows how an enclosing type enters the names: the qualified name contains
// EnumHolder.Phase, while Name() is just Phase.
struct EnumHolder {
    enum class Phase : std::int16_t { Begin, End };
};
VO_DESCRIBE_ENUM(EnumHolder::Phase, "Quorv.Tests.Game", Begin, End);

// Only ever looked up by name: proves that declaring it registers it.
enum class EnumByNameOnly : std::int32_t { Only };
// Do not mention this enum through VoEnumDescriptionOf in a test: the lookup by name must succeed
// with nothing but this line behind it.
VO_DESCRIBE_ENUM(EnumByNameOnly, "Quorv.Tests", Only);

// Names of one length and the same first and last bytes, apart only in
// their middles.
enum class EnumAlike : std::int32_t { PrefixAB_One_SuffixCD, PrefixAB_Two_SuffixCD, PrefixAB_Six_SuffixCD };
// The three names are 21 characters long and differ at characters 10 to 12, so a lookup that
// trusted length and outer bytes would mix them up.
VO_DESCRIBE_ENUM(EnumAlike, "Quorv.Tests", PrefixAB_One_SuffixCD, PrefixAB_Two_SuffixCD, PrefixAB_Six_SuffixCD);

// More members than any enum of the game.
enum class EnumBig : std::int32_t {
    // Counting starts at 0 without initialisers, so the number in a name is its value: M129 is
    // 129, and there are 130 members.
    M000,
    M001,
    M002,
    M003,
    M004,
    M005,
    M006,
    M007,
    M008,
    M009,
    M010,
    M011,
    M012,
    M013,
    M014,
    M015,
    M016,
    M017,
    M018,
    M019,
    M020,
    M021,
    M022,
    M023,
    M024,
    M025,
    M026,
    M027,
    M028,
    M029,
    M030,
    M031,
    M032,
    M033,
    M034,
    M035,
    M036,
    M037,
    M038,
    M039,
    M040,
    M041,
    M042,
    M043,
    M044,
    M045,
    M046,
    M047,
    M048,
    M049,
    M050,
    M051,
    M052,
    M053,
    M054,
    M055,
    M056,
    M057,
    M058,
    M059,
    M060,
    M061,
    M062,
    M063,
    M064,
    M065,
    M066,
    M067,
    M068,
    M069,
    M070,
    M071,
    M072,
    M073,
    M074,
    M075,
    M076,
    M077,
    M078,
    M079,
    M080,
    M081,
    M082,
    M083,
    M084,
    M085,
    M086,
    M087,
    M088,
    M089,
    M090,
    M091,
    M092,
    M093,
    M094,
    M095,
    M096,
    M097,
    M098,
    M099,
    M100,
    M101,
    M102,
    M103,
    M104,
    M105,
    M106,
    M107,
    M108,
    M109,
    M110,
    M111,
    M112,
    M113,
    M114,
    M115,
    M116,
    M117,
    M118,
    M119,
    M120,
    M121,
    M122,
    M123,
    M124,
    M125,
    M126,
    M127,
    M128,
    M129
};
// This list has to match the enum above name for name. ShapeOfEachEnum expects a count of 130 and
// a gapless range from 0 to 129.
VO_DESCRIBE_ENUM(EnumBig, "Quorv.Tests", M000, M001, M002, M003, M004, M005, M006, M007, M008, M009, M010, M011, M012,
                 M013, M014, M015, M016, M017, M018, M019, M020, M021, M022, M023, M024, M025, M026, M027, M028, M029,
                 M030, M031, M032, M033, M034, M035, M036, M037, M038, M039, M040, M041, M042, M043, M044, M045, M046,
                 M047, M048, M049, M050, M051, M052, M053, M054, M055, M056, M057, M058, M059, M060, M061, M062, M063,
                 M064, M065, M066, M067, M068, M069, M070, M071, M072, M073, M074, M075, M076, M077, M078, M079, M080,
                 M081, M082, M083, M084, M085, M086, M087, M088, M089, M090, M091, M092, M093, M094, M095, M096, M097,
                 M098, M099, M100, M101, M102, M103, M104, M105, M106, M107, M108, M109, M110, M111, M112, M113, M114,
                 M115, M116, M117, M118, M119, M120, M121, M122, M123, M124, M125, M126, M127, M128, M129);

namespace {

// Left without a describing macro on purpose, so that the second assertion below can show the
// concept rejecting it at compile time.
enum class EnumUndescribed { A };
static_assert(VoDescribedEnum<EnumSequential>);
static_assert(!VoDescribedEnum<EnumUndescribed>);

// Copies the names into strings so that a whole member list can be compared with a literal vector
// in one expectation, order included.
std::vector<std::string> NamesOf(const VoEnumDescription& description) {
    std::vector<std::string> names;
    for (const VoEnumMember& member : description.Members()) names.emplace_back(member.Name);
    return names;
}

TEST(VoEnumDescriptionTest, ShapeOfEachEnum) {
    // Holds a pointer because the lookups are checked for identity: they must return this very
    // description, not an equal one.
    struct Case {
        const VoEnumDescription* description;
        std::string qualifiedName;
        std::size_t count;
        bool sequential;
        bool flags;
        std::int64_t min;
        std::int64_t max;
    };
    // A range wider than the distinct values means not sequential: EnumFps spans -1 to 60 with
    // four members, EnumOdd spans 3 to 9 with three.
    const Case cases[] = {
        {&VoEnumDescriptionOf<EnumSequential>(), "Quorv.Tests.EnumSequential", 5, true, false, 0, 4},
        {&VoEnumDescriptionOf<EnumFps>(), "Quorv.Tests.EnumFps", 4, false, false, -1, 60},
        {&VoEnumDescriptionOf<EnumHints>(), "Quorv.Tests.EnumHints", 5, false, true, 0, 8},
        {&VoEnumDescriptionOf<EnumOdd>(), "EnumOdd", 3, false, false, 3, 9},
        // Aliases share a value and leave no gap.
        {&VoEnumDescriptionOf<EnumRun>(), "Quorv.Tests.EnumRun", 4, true, false, -1, 1},
        {&VoEnumDescriptionOf<EnumHolder::Phase>(), "Quorv.Tests.Game.EnumHolder.Phase", 2, true, false, 0, 1},
        {&VoEnumDescriptionOf<EnumBig>(), "Quorv.Tests.EnumBig", 130, true, false, 0, 129},
    };
    for (const Case& c : cases) {
        const VoEnumDescription& d = *c.description;
        EXPECT_EQ(d.QualifiedName(), c.qualifiedName);
        EXPECT_EQ(d.Count(), c.count) << c.qualifiedName;
        EXPECT_EQ(d.IsSequential(), c.sequential) << c.qualifiedName;
        EXPECT_EQ(d.IsFlags(), c.flags) << c.qualifiedName;
        EXPECT_EQ(d.MinValue(), c.min) << c.qualifiedName;
        EXPECT_EQ(d.MaxValue(), c.max) << c.qualifiedName;
        // Looking up by qualified name and by type id must both lead to the one object that
        // VoEnumDescriptionOf returns.
        EXPECT_EQ(VoFindEnumDescription(c.qualifiedName), c.description);
        EXPECT_EQ(VoTypeRegistry::Instance().FindEnum(d.TypeId()), c.description);
    }
    EXPECT_EQ(VoEnumDescriptionOf<EnumHolder::Phase>().Name(), "Phase");
    EXPECT_EQ(VoEnumDescriptionOf<EnumHolder::Phase>().Namespace(), "Quorv.Tests.Game");
    EXPECT_EQ(VoEnumDescriptionOf<EnumBig>().NameOf(129), "M129");
}

TEST(VoEnumDescriptionTest, MembersKeepDeclarationOrder) {
    EXPECT_EQ(NamesOf(VoEnumDescriptionOf<EnumFps>()),
              (std::vector<std::string>{"PlatformDefault", "Unlimited", "Fps60", "Fps30"}));
    EXPECT_EQ(VoEnumDescriptionOf<EnumFps>().Members()[2].Value, 60);
}

TEST(VoEnumDescriptionTest, NameAndValueLookups) {
    const VoEnumDescription& d = VoEnumDescriptionOf<EnumSequential>();
    EXPECT_EQ(d.ValueOf("GreaterEqual"), 1);
    // Exact names only.
    EXPECT_EQ(d.ValueOf("greaterequal"), std::nullopt);
    EXPECT_EQ(d.ValueOf(" Greater"), std::nullopt);
    EXPECT_EQ(d.ValueOf(""), std::nullopt);
    EXPECT_EQ(d.NameOf(4), "Less");
    EXPECT_EQ(d.NameOf(5), "");
    EXPECT_TRUE(d.IsMember(0));
    EXPECT_FALSE(d.IsMember(-1));

    // A combination of flag bits is no member.
    EXPECT_EQ(VoEnumDescriptionOf<EnumHints>().NameOf(3), "");
    // Of two names for one value the first declared answers.
    EXPECT_EQ(VoEnumDescriptionOf<EnumRun>().NameOf(0), "Zero");
    // Both aliases still parse, although going back from 0 to a name gives Zero.
    EXPECT_EQ(VoEnumDescriptionOf<EnumRun>().ValueOf("Nought"), 0);

    EXPECT_EQ(VoEnumNameOf(EnumFps::Fps30), "Fps30");
    EXPECT_EQ(VoEnumParse<EnumFps>("PlatformDefault"), EnumFps::PlatformDefault);
    EXPECT_EQ(VoEnumParse<EnumFps>("Fps45"), std::nullopt);
}

// Each name finds its own member, and a near miss finds none, in enums
// large and small and among names that hash alike.
TEST(VoEnumDescriptionTest, EveryNameFindsItsOwnMember) {
    const VoEnumDescription* descriptions[] = {
        &VoEnumDescriptionOf<EnumBig>(), &VoEnumDescriptionOf<EnumSequential>(), &VoEnumDescriptionOf<EnumFps>(),
        &VoEnumDescriptionOf<EnumRun>(), &VoEnumDescriptionOf<EnumHints>(),      &VoEnumDescriptionOf<EnumAlike>()};
    for (const VoEnumDescription* d : descriptions) {
        SCOPED_TRACE(d->QualifiedName());
        for (const VoEnumMember& member : d->Members()) {
            // Comparing addresses proves that the result points into the description's own member
            // list. It also separates Zero from Nought, whose values are equal.
            EXPECT_EQ(d->FindByName(member.Name), &member);
            const std::string name(member.Name);
            // Three near misses are made per name: one character longer, one shorter, and one with
            // the first character replaced. M012 gives M012x, M01 and x012.
            for (const std::string& miss : {name + "x", name.substr(0, name.size() - 1), "x" + name.substr(1)}) {
                const VoEnumMember* found = d->FindByName(miss);
                // A near miss could happen to be another member's real name, so a hit is accepted
                // as long as that member carries exactly the text asked for.
                if (found != nullptr) {
                    EXPECT_EQ(found->Name, miss);
                }
            }
        }
        EXPECT_EQ(d->FindByName(""), nullptr);
    }
    EXPECT_EQ(VoEnumDescriptionOf<EnumBig>().FindByName("M130"), nullptr);
    EXPECT_EQ(VoEnumDescriptionOf<EnumBig>().FindByName("m001"), nullptr);
    EXPECT_EQ(VoEnumDescriptionOf<EnumAlike>().FindByName("PrefixAB_Ten_SuffixCD"), nullptr);
    EXPECT_EQ(VoEnumDescriptionOf<EnumAlike>().ValueOf("PrefixAB_Six_SuffixCD"), 2);
}

TEST(VoEnumDescriptionTest, ValuesAsMessageText) {
    struct Case {
        const VoEnumDescription* description;
        std::int64_t value;
        std::string text;
    };
    // Flags split into names when the members cover every bit: 13 is 1 + 4 + 8. In 17 the bit 16
    // has no member, so the whole value is printed as a number instead of a partial list. Enums
    // without flags print unknown values as numbers too.
    const Case cases[] = {
        {&VoEnumDescriptionOf<EnumSequential>(), 2, "Equal"},
        {&VoEnumDescriptionOf<EnumSequential>(), 7, "7"},
        {&VoEnumDescriptionOf<EnumHints>(), 0, "None"},
        {&VoEnumDescriptionOf<EnumHints>(), 4, "Cached"},
        {&VoEnumDescriptionOf<EnumHints>(), 13, "Local, Cached, Pinned"},
        {&VoEnumDescriptionOf<EnumHints>(), 16, "16"},
        {&VoEnumDescriptionOf<EnumHints>(), 17, "17"},
        {&VoEnumDescriptionOf<EnumOdd>(), 0, "0"},
        {&VoEnumDescriptionOf<VoBindingFlags>(), 24, "Static, Public"},
        {&VoEnumDescriptionOf<VoBindingFlags>(), 52, "Instance, Public, NonPublic"},
        {&VoEnumDescriptionOf<VoBindingFlags>(), 0, "Default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.description->ToText(c.value), c.text) << c.description->QualifiedName() << " " << c.value;
    }
    EXPECT_EQ(VoEnumToText(EnumHints::Remote), "Remote");
}

TEST(VoEnumDescriptionTest, DefaultMemberAndUnderlyingType) {
    EXPECT_EQ(VoEnumDescriptionOf<EnumSequential>().DefaultMember()->Name, "Greater");
    // The default is the member whose value is 0, not the first one declared, which here would be
    // PlatformDefault at -1.
    EXPECT_EQ(VoEnumDescriptionOf<EnumFps>().DefaultMember()->Name, "Unlimited");
    EXPECT_EQ(VoEnumDescriptionOf<EnumOdd>().DefaultMember(), nullptr);

    EXPECT_EQ(VoEnumDescriptionOf<EnumOdd>().UnderlyingType(), VoEnumUnderlyingType::UInt8);
    EXPECT_TRUE(VoEnumDescriptionOf<EnumOdd>().FitsInt32());
    EXPECT_EQ(VoEnumDescriptionOf<EnumHolder::Phase>().UnderlyingType(), VoEnumUnderlyingType::Int16);
    EXPECT_EQ(VoEnumDescriptionOf<EnumRun>().UnderlyingType(), VoEnumUnderlyingType::Int64);
    // The underlying type decides, not the values in use: -1, 0 and 1 would fit in 32 bits, yet
    // the answer is false.
    EXPECT_FALSE(VoEnumDescriptionOf<EnumRun>().FitsInt32());
    EXPECT_EQ(VoEnumDescriptionOf<EnumSequential>().TypeId(), std::type_index(typeid(EnumSequential)));
}

TEST(VoEnumDescriptionTest, DescriptionsAreFoundByName) {
    const VoEnumDescription* onlyByName = VoFindEnumDescription("Quorv.Tests.EnumByNameOnly");
    // A fatal assertion, because the next line dereferences the pointer.
    ASSERT_NE(onlyByName, nullptr);
    EXPECT_EQ(onlyByName->NameOf(0), "Only");
    // The bare name is not enough; a lookup needs the namespace as well.
    EXPECT_EQ(VoFindEnumDescription("EnumByNameOnly"), nullptr);
    EXPECT_EQ(VoFindEnumDescription("Quorv.Tests.Missing"), nullptr);
}

}  // namespace
