/*
 * Checks the type registry with a small family of classes that are registered at namespace scope,
 * so their entries exist before the first test runs. The tests look types up by class, by name and
 * by module, walk their base chains, and create objects from std::any arguments. The classes are
 * laid out so that reaching a base means adjusting the pointer, which exposes casts that merely
 * reuse the object's address. Apart from one counter of live objects, the tests change no shared
 * state.
 */
#include "engine/core/reflection/VoTypeRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::string_view kModule = "Quorv.Tests.Registry";

// Atomic because the last test creates and destroys RegBase parts from eight threads at the same
// time.
std::atomic<int> g_liveObjects{0};

struct RegBase {
    RegBase() { ++g_liveObjects; }
    virtual ~RegBase() { --g_liveObjects; }
    int baseValue = 1;
};

// Occupies the start of RegDerived, so that its RegBase part is not at
// offset zero: a wrong upcast reads the padding instead of baseValue.
struct RegPad {
    virtual ~RegPad() = default;
    std::int64_t padding[4] = {-1, -1, -1, -1};
};

// An interface outside the base chain; an instance can be viewed as RegFace because RegDerived is
// registered as implementing it.
struct RegFace {
    virtual ~RegFace() = default;
    virtual std::string Speak() const = 0;
};

struct RegDerived : RegPad, RegBase, RegFace {
    RegDerived() = default;
    // Replaces the 1 that RegBase gives baseValue, so a test can tell from the value which
    // constructor ran.
    explicit RegDerived(int value) { baseValue = value; }
    RegDerived(const std::string& text, int value) : label(text) { baseValue = value; }
    std::string Speak() const override { return "derived:" + label; }
    std::string label = "none";
};

// Declares no constructors and inherits none of those with arguments, so it can be built just
// without any. It lies two steps above RegBase in the chain.
struct RegLeaf : RegDerived {};

// Only reachable through the registry's access helper.
class RegHidden {
    // The leading colons matter: without them the line would befriend a new type inside this
    // unnamed namespace, and the registry could not reach the private constructor.
    friend struct ::VoTypeAccess;
    RegHidden() = default;
};

struct RegOuter {
    struct Inner {};
};

template <class T>
struct RegBox : RegBase {
    T item{};
};

}  // namespace

VO_REGISTER_TYPE_IN(kModule, RegBase, void, "Quorv.Tests");
// The listed constructors come on top of the default one, which the tests use although it is not
// named here. RegPad is mentioned nowhere, so an instance cannot be viewed as RegPad.
VO_REGISTER_TYPE_IN(kModule, RegDerived, RegBase, "Quorv.Tests")
    .Constructor<int>()
    .Constructor<std::string, int>()
    .Implements<RegFace>();
VO_REGISTER_TYPE_IN(kModule, RegLeaf, RegDerived, "Quorv.Tests");
VO_REGISTER_TYPE_IN(kModule, RegHidden, void, "Quorv.Tests").NonPublicConstructor<>();
VO_REGISTER_TYPE_IN(kModule, RegOuter::Inner, void, "Quorv.Tests");
// Registers the template itself, which has a name but cannot be built. RegBox<int> needs its own
// line to be found and linked to it.
VO_REGISTER_GENERIC_TYPE_IN(kModule, RegBox, RegBase, "Quorv.Tests");
VO_REGISTER_TYPE_IN(kModule, RegBox<int>, RegBase, "Quorv.Tests");
// Goes to the Game module while its nested class goes to the test module. This also makes sure
// that the Game module exists for the tests that look it up.
VO_REGISTER_TYPE_IN(VoModuleNames::Game, RegOuter, void, "Quorv.Tests.GameSide");

namespace {
// A second line for the same class changes nothing.
const VoTypeBuilder<RegBase> g_duplicate = VoRegisterType<RegBase, void>("Quorv.Tests.Other", "Elsewhere", "RegBase");

TEST(VoTypeRegistryTest, NamesFollowTheRegistrationLine) {
    struct Case {
        const VoType* type;
        std::string name;
        std::string fullName;
    };
    const Case cases[] = {
        {VoTypeOf<RegDerived>(), "RegDerived", "Quorv.Tests.RegDerived"},
        {VoTypeOf<RegOuter::Inner>(), "Inner", "Quorv.Tests.RegOuter.Inner"},
        {VoTypeOf<RegBox<int>>(), "RegBox<int>", "Quorv.Tests.RegBox<int>"},
        {VoTypeRegistry::Instance().Find(typeid(VoTemplateTag<RegBox>)), "RegBox<>", "Quorv.Tests.RegBox<>"},
    };
    // The nested class shows the naming rule: its name is just Inner, while its full name joins
    // outer class and nested class with a dot. Each full name must lead back to the very same type
    // object, from the registry and from the module.
    for (const Case& c : cases) {
        ASSERT_NE(c.type, nullptr) << c.fullName;
        EXPECT_EQ(c.type->Name(), c.name);
        EXPECT_EQ(c.type->FullName(), c.fullName);
        EXPECT_EQ(c.type->Namespace(), "Quorv.Tests");
        EXPECT_EQ(c.type->Module().Name(), kModule);
        EXPECT_EQ(c.type->Module().FullName(), std::string(kModule) + ", Version=1.0.0.0");
        EXPECT_EQ(VoTypeRegistry::Instance().FindByFullName(c.fullName), c.type);
        EXPECT_EQ(c.type->Module().FindByFullName(c.fullName), c.type);
    }
}

TEST(VoTypeRegistryTest, SecondRegistrationOfAClassIsIgnored) {
    // The builder of an ignored registration carries no type. The first line wins, and since
    // initialisation within a file runs from top to bottom, the duplicate has to stand below the
    // real one.
    EXPECT_EQ(g_duplicate.Type(), nullptr);
    EXPECT_EQ(VoTypeOf<RegBase>()->Module().Name(), kModule);
    // Not even the module named in the ignored line is created.
    EXPECT_EQ(VoTypeRegistry::Instance().FindModule("Quorv.Tests.Other"), nullptr);
    EXPECT_EQ(VoTypeRegistry::Instance().FindModule(VoModuleNames::Game)->FindByFullName("Quorv.Tests.RegBase"),
              nullptr);
}

TEST(VoTypeRegistryTest, BaseChainAndAssignability) {
    const VoType* base = VoTypeOf<RegBase>();
    const VoType* derived = VoTypeOf<RegDerived>();
    const VoType* leaf = VoTypeOf<RegLeaf>();
    ASSERT_TRUE(base && derived && leaf);
    EXPECT_EQ(leaf->BaseType(), derived);
    EXPECT_EQ(derived->BaseType(), base);
    EXPECT_EQ(base->BaseType(), nullptr);
    EXPECT_TRUE(leaf->IsSubclassOf(*base));
    // A type is not a subclass of itself, though it is assignable to itself.
    EXPECT_FALSE(base->IsSubclassOf(*base));
    EXPECT_TRUE(base->IsAssignableTo(*base));
    EXPECT_TRUE(leaf->IsAssignableTo(*base));
    EXPECT_FALSE(base->IsAssignableTo(*leaf));
}

TEST(VoTypeRegistryTest, InstantiationKnowsItsTemplate) {
    const VoType* box = VoTypeOf<RegBox<int>>();
    const VoType* definition = VoTypeRegistry::Instance().Find(typeid(VoTemplateTag<RegBox>));
    ASSERT_TRUE(box && definition);
    EXPECT_TRUE(box->IsGenericType());
    EXPECT_FALSE(box->IsGenericTypeDefinition());
    EXPECT_TRUE(definition->IsGenericTypeDefinition());
    EXPECT_EQ(box->GenericTypeDefinition(), definition);
    // A template counts as its own definition, so callers can ask either type without checking
    // first.
    EXPECT_EQ(definition->GenericTypeDefinition(), definition);
    ASSERT_EQ(box->GenericArgumentIds().size(), 1u);
    EXPECT_EQ(box->GenericArgumentIds()[0], std::type_index(typeid(int)));
    EXPECT_FALSE(VoTypeOf<RegDerived>()->IsGenericType());
    // The template itself cannot be built.
    EXPECT_THROW(definition->Create(), VoReflectionException);
}

TEST(VoTypeRegistryTest, CreatesThroughABaseAtANonZeroOffset) {
    const VoType* derived = VoTypeOf<RegDerived>();
    ASSERT_NE(derived, nullptr);

    VoInstance made = derived->Create();
    auto asBase = made.As<RegBase>();
    ASSERT_NE(asBase, nullptr);
    EXPECT_NE(static_cast<void*>(asBase.get()), made.Object().get());  // the offset is real
    // The expected address is found by casting back to RegDerived first, because a void pointer
    // may be turned only into the type it was made from; the compiler then adds the offset.
    EXPECT_EQ(asBase.get(), static_cast<RegBase*>(static_cast<RegDerived*>(made.Object().get())));
    EXPECT_EQ(asBase->baseValue, 1);

    std::any one[] = {std::any(7)};
    EXPECT_EQ(derived->Create(one).As<RegBase>()->baseValue, 7);

    std::any two[] = {std::any(std::string("hi")), std::any(9)};
    auto face = derived->Create(two).As<RegFace>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Speak(), "derived:hi");
    // Asking for a const base works like asking for the plain one.
    EXPECT_EQ(derived->Create(two).As<const RegBase>()->baseValue, 9);

    // Not part of the registered chain.
    EXPECT_EQ(made.As<RegPad>(), nullptr);
    EXPECT_EQ(made.As<RegLeaf>(), nullptr);
}

TEST(VoTypeRegistryTest, ReachesBasesTwoStepsUpAndKeepsOwnership) {
    // Counts relative to the current number, so objects left alive elsewhere do not matter.
    int before = g_liveObjects;
    std::shared_ptr<RegBase> kept;
    {
        VoInstance leaf = VoTypeOf<RegLeaf>()->Create();
        kept = leaf.As<RegBase>();
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept.get(), static_cast<RegBase*>(static_cast<RegLeaf*>(leaf.Object().get())));
        EXPECT_NE(leaf.As<RegFace>(), nullptr);  // interface of a base
    }
    // The VoInstance is gone, yet the object lives on through the base pointer, which shares its
    // ownership. Resetting that pointer destroys it.
    EXPECT_EQ(g_liveObjects, before + 1);
    kept.reset();
    EXPECT_EQ(g_liveObjects, before);
}

TEST(VoTypeRegistryTest, CreatorMustMatchTheArgumentTypes) {
    const VoType* derived = VoTypeOf<RegDerived>();
    // A long does not match the int constructor: argument types are compared exactly and nothing
    // is converted.
    std::any wrong[] = {std::any(7L)};
    try {
        derived->Create(wrong);
        FAIL() << "expected an error";
    } catch (const VoReflectionException& error) {
        EXPECT_STREQ(error.what(), "Constructor on type 'Quorv.Tests.RegDerived' not found.");
    }
    std::int64_t seven = 7;
    EXPECT_TRUE(derived->HasCreator(std::vector<std::type_index>{typeid(int)}));
    EXPECT_FALSE(derived->HasCreator(std::vector<std::type_index>{typeid(seven)}));
    // A class whose constructor is private is still built through the helper.
    EXPECT_TRUE(VoTypeOf<RegHidden>()->Create());
    EXPECT_TRUE(VoTypeOf<RegHidden>()->HasCreator({}));
    // Passing true asks for public constructors only, so the private one of RegHidden no longer
    // counts, whereas that of RegBase does.
    EXPECT_FALSE(VoTypeOf<RegHidden>()->HasCreator({}, true));
    EXPECT_TRUE(VoTypeOf<RegBase>()->HasCreator({}, true));
}

TEST(VoTypeRegistryTest, ModulesLoadInFixedOrder) {
    std::vector<std::string> names;
    for (const VoModule* module : VoTypeRegistry::Instance().Modules()) names.push_back(module->Name());
    auto game = std::find(names.begin(), names.end(), std::string(VoModuleNames::Game));
    auto tests = std::find(names.begin(), names.end(), std::string(kModule));
    // Checked before game + 1 is formed below, which would be invalid at the end of the list.
    ASSERT_NE(game, names.end());
    ASSERT_NE(tests, names.end());
    EXPECT_LT(game, tests);
    // Game has its own place ahead of the test module; the modules after it follow in order of
    // name.
    EXPECT_TRUE(std::is_sorted(game + 1, names.end()));

    std::vector<std::string> typeNames;
    for (const VoType* type : VoTypeRegistry::Instance().FindModule(kModule)->Types()) {
        typeNames.push_back(type->FullName());
    }
    EXPECT_TRUE(std::is_sorted(typeNames.begin(), typeNames.end()));
}

TEST(VoTypeRegistryTest, LookupsAndCreationFromManyThreads) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Takes t by copy, since the loop changes it while the threads run. Mismatches are counted
        // in an atomic and judged once, after the joins.
        threads.emplace_back([&failures, t] {
            for (int i = 0; i < 200; ++i) {
                // Each thread and round gets its own number, as i stays below 1000: thread 3 in
                // round 17 uses 3017. An object mixed up between threads would show a foreign
                // value.
                std::any value[] = {std::any(t * 1000 + i)};
                auto made = VoTypeOf<RegDerived>()->Create(value).As<RegBase>();
                if (!made || made->baseValue != t * 1000 + i) ++failures;
                if (VoTypeRegistry::Instance().FindByFullName("Quorv.Tests.RegLeaf") == nullptr) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
}

}  // namespace
