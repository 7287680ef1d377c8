/*
 * Exercises lookup, creation and invocation through a registry of types, using small sample
 * classes that are registered under several module names. Registrations supply a module, a base
 * and a namespace, and some add constructors and methods; the tests then reach these by name
 * through VoReflectionUtils. The expected lists depend on module load order and on name order
 * inside a module, so adding or renaming a sample type can change results elsewhere in the file.
 * Failures are checked by their exact message text.
 */
#include "engine/core/reflection/VoReflectionUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/reflection/VoEditorAnnotations.h"

namespace {

// Two modules where one name is a prefix of the other.
constexpr std::string_view kMod = "Quorv.Tests.Mod";
constexpr std::string_view kModExtra = "Quorv.Tests.ModExtra";

struct RefMain {
    virtual ~RefMain() = default;
};
// Its name ends in "RefMain" and sorts ahead of it, which is what exposes matching by plain
// suffix.
struct KoRefMain : RefMain {};
struct RefOther {};  // same short name in both modules, see below
namespace extra {
struct RefOther {};
}  // namespace extra

// Its name is a prefix of the game module's, which loads first.
constexpr std::string_view kGamePrefix = "Quorvalen.Ga";
// The one type registered under kGamePrefix, so that module exists because of it.
struct RefEarly {};
struct RefGameSide {};

// Root of a three-step chain, RefShape to RefCircle to RefRing, whose last step is registered in
// the second module. Searches thus have to follow indirect bases and cross modules.
struct RefShape {
    virtual ~RefShape() = default;
    int sides = 0;
};
struct RefCircle : RefShape {};
struct RefRing : RefCircle {};

// Sits above the template and is not one itself, so it must not count as derived from RefList.
struct RefListBase {
    virtual ~RefListBase() = default;
};
template <class T>
struct RefList : RefListBase {};
struct RefIntList : RefList<int> {};
struct RefTextList : RefList<std::string> {};

// Takes up the start of RefTally so that the RefCounter part lies at a non-zero offset.
struct RefPad {
    virtual ~RefPad() = default;
    char padding[24] = {};
};
struct RefCounter {
    virtual ~RefCounter() = default;
    int count = 0;
    int Add(int amount) {
        count += amount;
        return count;
    }
    int Count() const { return count; }
};
// RefCounter sits after RefPad: calling its methods needs the adjusted pointer.
struct RefTally : RefPad, RefCounter {
    // This is the sole constructor, so RefTally cannot be created without an argument.
    explicit RefTally(int start) { count = start; }
    std::string Describe() const { return "tally " + std::to_string(count); }
};

// Static methods with two Join overloads that differ in parameter count. Secret is public to C++
// and counts as non-public just through its registration.
struct RefCalc {
    static int Twice(int value) { return value * 2; }
    static std::string Join(const std::string& a, const std::string& b) { return a + b; }
    static std::string Join(const std::string& a) { return a + "!"; }
    static void Nothing() {}
    static int Secret() { return 42; }
};

}  // namespace

VO_REGISTER_TYPE_IN(kMod, RefMain, void, "Quorv.Tests.Alpha");
VO_REGISTER_TYPE_IN(kMod, KoRefMain, RefMain, "Quorv.Tests.Alpha");
VO_REGISTER_TYPE_IN(kMod, RefOther, void, "Quorv.Tests.Alpha");
namespace {
namespace extra {
// Registered from inside its namespace so that it is spelled "RefOther".
VO_REGISTER_TYPE_IN(kModExtra, RefOther, void, "Quorv.Tests");
}  // namespace extra
}  // namespace
// Registering a type under a module name is enough for that module to be found by name.
VO_REGISTER_TYPE_IN(kGamePrefix, RefEarly, void, "Quorv.Tests");
VO_REGISTER_GAME_TYPE(RefGameSide, void, "Quorv.Tests");
VO_REGISTER_TYPE_IN(kMod, RefShape, void, "Quorv.Tests.Shapes");
VO_REGISTER_TYPE_IN(kMod, RefCircle, RefShape, "Quorv.Tests.Shapes");
VO_REGISTER_TYPE_IN(kModExtra, RefRing, RefCircle, "Quorv.Tests.Shapes");
VO_REGISTER_TYPE_IN(kMod, RefListBase, void, "Quorv.Tests.Lists");
// Registers the template itself, which is looked up as "RefList<>". Its instantiations need their
// own registrations.
VO_REGISTER_GENERIC_TYPE_IN(kMod, RefList, RefListBase, "Quorv.Tests.Lists");
// The registered base is RefListBase, not the template; the link to the "RefList<>" definition is
// therefore something the registry has to know apart from the base.
VO_REGISTER_TYPE_IN(kMod, RefList<int>, RefListBase, "Quorv.Tests.Lists");
VO_REGISTER_TYPE_IN(kMod, RefList<std::string>, RefListBase, "Quorv.Tests.Lists");
VO_REGISTER_TYPE_IN(kMod, RefIntList, RefList<int>, "Quorv.Tests.Lists");
VO_REGISTER_TYPE_IN(kModExtra, RefTextList, RefList<std::string>, "Quorv.Tests.Lists");
VO_REGISTER_TYPE_IN(kMod, RefCounter, void, "Quorv.Tests.Calls")
    .Method("Add", &RefCounter::Add)
    .Method("Count", &RefCounter::Count);
// Names RefCounter as the base although RefPad comes first in the class, so converting a RefTally
// to its registered base moves the pointer.
VO_REGISTER_TYPE_IN(kMod, RefTally, RefCounter, "Quorv.Tests.Calls")
    .Constructor<int>()
    .Method("Describe", &RefTally::Describe);
// The address of an overloaded function is ambiguous, so each Join needs a cast that selects its
// signature.
VO_REGISTER_TYPE_IN(kMod, RefCalc, void, "Quorv.Tests.Calls")
    .Method("Twice", &RefCalc::Twice)
    .Method("Join", static_cast<std::string (*)(const std::string&, const std::string&)>(&RefCalc::Join))
    .Method("Join", static_cast<std::string (*)(const std::string&)>(&RefCalc::Join))
    .Method("Nothing", &RefCalc::Nothing)
    .NonPublicMethod("Secret", &RefCalc::Secret);

namespace {

using R = VoReflectionUtils;

// Keeps the order of the input, so comparisons of the result check the order of the search as
// well. Entries must not be null.
std::vector<std::string> NamesOf(const std::vector<const VoType*>& types) {
    std::vector<std::string> names;
    for (const VoType* type : types) names.push_back(type->FullName());
    return names;
}

// Catches VoReflectionException alone; another exception type escapes and fails the test. When
// nothing is thrown, the returned "no error" shows up in the failed comparison.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const VoReflectionException& error) {
        return error.what();
    }
    return "no error";
}

TEST(VoReflectionUtilsTest, ModuleLookupNeedsTheWholeName) {
    ASSERT_NE(R::TryGetAssembly(kMod), nullptr);
    EXPECT_EQ(R::TryGetAssembly(kMod)->Name(), kMod);
    EXPECT_EQ(R::TryGetAssembly(kModExtra)->Name(), kModExtra);
    // A prefix of a loaded module's name is no module.
    EXPECT_EQ(R::TryGetAssembly("Quorv.Tests.Mo"), nullptr);
    // This is a namespace of registered types and a prefix of two module names, but not a module.
    EXPECT_EQ(R::TryGetAssembly("Quorv.Tests"), nullptr);
    ASSERT_NE(R::TryGetAssembly(kGamePrefix), nullptr);
    // The game module's name starts with the same text, so a prefix match could return the wrong
    // one here.
    EXPECT_EQ(R::TryGetAssembly(kGamePrefix)->Name(), kGamePrefix);
    EXPECT_EQ(R::GameAssembly().Name(), VoModuleNames::Game);
    EXPECT_EQ(ErrorOf([] { R::GetAssembly("Quorv.Tests.Missing"); }), "Could not find assembly Quorv.Tests.Missing");
    // The editor modules are not loaded outside the editor.
    EXPECT_EQ(ErrorOf([] { R::EditorAssembly(); }), "Could not find assembly Quorvalen.Game.Editor");
}

TEST(VoReflectionUtilsTest, TypeNamesMatchAsPlainSuffixes) {
    const VoModule* mod = R::TryGetAssembly(kMod);
    // An empty expected text stands for no match.
    struct Case {
        std::string_view name;
        std::string_view ns;
        std::string expected;
    };
    // The namespace is joined to the name with a dot before matching. "Alpha" and "RefMain" make
    // "Alpha.RefMain", which no longer fits "Alpha.KoRefMain", so the exact type is found. The
    // namespace may itself be shortened from the left, as "Tests.Alpha" or "Alpha" show.
    const Case cases[] = {
        // No dot boundary: "RefMain" also ends "KoRefMain", which comes first.
        {"RefMain", "", "Quorv.Tests.Alpha.KoRefMain"},
        {"RefMain", "Alpha", "Quorv.Tests.Alpha.RefMain"},
        {"RefMain", "Tests.Alpha", "Quorv.Tests.Alpha.RefMain"},
        {"Main", "", "Quorv.Tests.Alpha.KoRefMain"},
        {"Alpha.RefMain", "", "Quorv.Tests.Alpha.RefMain"},
        {"RefList<int>", "Lists", "Quorv.Tests.Lists.RefList<int>"},
        {"RefMain", "Beta", ""},
        {"Nope", "", ""},
    };
    for (const Case& c : cases) {
        const VoType* found = R::TryFindType(mod, c.name, c.ns);
        EXPECT_EQ(found ? found->FullName() : "", c.expected) << c.name << " in " << c.ns;
    }
    // A null module is allowed and finds nothing, so the result of TryGetAssembly can be passed
    // straight on.
    EXPECT_EQ(R::TryFindType(nullptr, "RefMain"), nullptr);
}

TEST(VoReflectionUtilsTest, TypeLookupByModuleName) {
    // Needed before the comparisons below: if both the lookup and this type were null, they would
    // compare equal and hide the failure.
    ASSERT_NE(VoTypeOf<extra::RefOther>(), nullptr);
    EXPECT_EQ(R::TryFindType("RefOther", "Alpha", kMod), VoTypeOf<RefOther>());
    // The second module does have a RefOther, but in Quorv.Tests, so "Alpha.RefOther" does not fit
    // it.
    EXPECT_EQ(R::TryFindType("RefOther", "Alpha", kModExtra), nullptr);
    // A module that is not loaded gives none instead of an error.
    EXPECT_EQ(R::TryFindType("RefOther", "", "Quorv.Tests.Missing"), nullptr);
    // No module name: modules in load order, the first match wins.
    EXPECT_EQ(R::TryFindType("RefOther", "Tests", ""), VoTypeOf<extra::RefOther>());
    // Without a namespace both types fit, and the one in kMod wins because that module comes
    // first. With "Tests" above, just the type in Quorv.Tests fits.
    EXPECT_EQ(R::TryFindType("RefOther", "", ""), VoTypeOf<RefOther>());

    EXPECT_EQ(NamesOf(R::FindTypes("RefOther")),
              (std::vector<std::string>{"Quorv.Tests.Alpha.RefOther", "Quorv.Tests.RefOther"}));
    // FindType returns a reference and throws when nothing fits, unlike TryFindType, which returns
    // null.
    EXPECT_EQ(&R::FindType(R::TryGetAssembly(kMod), "RefMain", "Alpha"), VoTypeOf<RefMain>());
    EXPECT_EQ(ErrorOf([] { R::FindType(R::TryGetAssembly(kMod), "Nope", "Alpha"); }),
              "Could not find type Nope in assembly Quorv.Tests.Mod, Version=1.0.0.0");
}

TEST(VoReflectionUtilsTest, DerivedTypesNeverIncludeTheBase) {
    const VoType* shape = VoTypeOf<RefShape>();
    // RefRing is included although it derives from RefShape through RefCircle.
    EXPECT_EQ(NamesOf(R::FindDerivedTypes(shape)),
              (std::vector<std::string>{"Quorv.Tests.Shapes.RefCircle", "Quorv.Tests.Shapes.RefRing"}));
    // The module limits where derived types are searched, not where the base lives: RefShape
    // belongs to the other module.
    EXPECT_EQ(NamesOf(R::FindDerivedTypes(shape, R::TryGetAssembly(kModExtra))),
              (std::vector<std::string>{"Quorv.Tests.Shapes.RefRing"}));

    // The given list is appended to and handed back.
    std::vector<const VoType*> list = {VoTypeOf<RefMain>()};
    // A null module means all of them. The list is moved in, so the result has to be assigned back
    // before it is used again.
    list = R::FindDerivedTypes(VoTypeOf<RefCircle>(), nullptr, std::move(list));
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Quorv.Tests.Alpha.RefMain", "Quorv.Tests.Shapes.RefRing"}));
}

TEST(VoReflectionUtilsTest, GenericBaseListsTypesOfEveryInstantiation) {
    const VoType* definition = R::TryFindType(R::TryGetAssembly(kMod), "RefList<>", "Lists");
    ASSERT_NE(definition, nullptr);
    // The result holds both instantiations and the classes built on them, but not the definition.
    // Within kMod the order is by name, not by registration: RefIntList comes first though it was
    // registered after the lists. RefTextList is last because its module comes later.
    EXPECT_EQ(NamesOf(R::FindDerivedTypes(definition)),
              (std::vector<std::string>{"Quorv.Tests.Lists.RefIntList", "Quorv.Tests.Lists.RefList<int>",
                                        "Quorv.Tests.Lists.RefList<std.string>", "Quorv.Tests.Lists.RefTextList"}));

    const VoType* intList = VoTypeOf<RefIntList>();
    EXPECT_TRUE(R::IsDerivedFromGenericType(intList, definition));
    EXPECT_TRUE(R::IsDerivedFromGenericType(VoTypeOf<RefList<int>>(), definition));
    EXPECT_FALSE(R::IsDerivedFromGenericType(VoTypeOf<RefListBase>(), definition));
    // Only a template counts as the generic side.
    EXPECT_FALSE(R::IsDerivedFromGenericType(intList, VoTypeOf<RefListBase>()));
    // A concrete instantiation is no template either, even when the type really derives from it.
    EXPECT_FALSE(R::IsDerivedFromGenericType(intList, VoTypeOf<RefList<int>>()));
}

TEST(VoReflectionUtilsTest, CreatesWithAndWithoutArguments) {
    EXPECT_NE(R::CreateAs<RefShape>(VoTypeOf<RefRing>()), nullptr);
    // The 5 goes to the RefTally constructor, and the result comes back as a pointer to its
    // RefCounter part.
    auto tally = R::CreateAs<RefCounter>(VoTypeOf<RefTally>(), 5);
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->count, 5);
    // Not a RefShape: none.
    EXPECT_EQ(R::CreateAs<RefShape>(VoTypeOf<RefTally>(), 5), nullptr);
    // No arguments are given and just the int constructor is registered, so creation fails with an
    // error instead of returning null.
    EXPECT_EQ(ErrorOf([] { R::CreateInstance(VoTypeOf<RefTally>()); }),
              "Constructor on type 'Quorv.Tests.Calls.RefTally' not found.");
}

TEST(VoReflectionUtilsTest, InvokesStaticMethodsByName) {
    const VoType* calc = VoTypeOf<RefCalc>();
    // Arguments and results travel as std::any, so any_cast has to name the exact stored type.
    std::any three[] = {std::any(3)};
    EXPECT_EQ(std::any_cast<int>(R::InvokePublicStaticMethod(calc, "Twice", three)), 6);

    // Overloads: chosen by the arguments, or by the parameter types given.
    std::any ab[] = {std::any(std::string("a")), std::any(std::string("b"))};
    std::any a[] = {std::any(std::string("a"))};
    EXPECT_EQ(std::any_cast<std::string>(R::InvokePublicStaticMethod(calc, "Join", ab)), "ab");
    EXPECT_EQ(std::any_cast<std::string>(R::InvokePublicStaticMethod(calc, "Join", a)), "a!");
    // Here the overload is chosen by a list of parameter types, which has to agree with the
    // arguments passed.
    std::type_index oneText[] = {typeid(std::string)};
    EXPECT_EQ(std::any_cast<std::string>(R::InvokeMethod(calc, "Join", R::PublicStatic, {}, a, oneText)), "a!");

    // A void method gives back an empty std::any.
    EXPECT_FALSE(R::InvokePublicStaticMethod(calc, "Nothing").has_value());
    // Secret is found once the filter includes NonPublic.
    EXPECT_EQ(
        std::any_cast<int>(R::InvokeMethod(calc, "Secret", VoBindingFlags::Static | VoBindingFlags::NonPublic, {}, {})),
        42);
    // Wrong argument types are refused before the call.
    std::any wrong[] = {std::any(3.0)};
    // The 3.0 is a double and is not converted to the int that Twice expects.
    EXPECT_THROW(R::InvokePublicStaticMethod(calc, "Twice", wrong), VoReflectionException);
}

TEST(VoReflectionUtilsTest, MissingMethodNamesMethodFilterAndType) {
    const VoType* calc = VoTypeOf<RefCalc>();
    EXPECT_EQ(ErrorOf([&] { R::InvokePublicStaticMethod(calc, "Nope"); }),
              "Could not find method Nope with binding flags Static, Public in type Quorv.Tests.Calls.RefCalc");
    // Non-public methods stay hidden from the public filter.
    EXPECT_EQ(ErrorOf([&] { R::InvokePublicStaticMethod(calc, "Secret"); }),
              "Could not find method Secret with binding flags Static, Public in type Quorv.Tests.Calls.RefCalc");
    // The default filter covers instance methods, so the static Twice counts as missing, and the
    // message lists the flags that were searched.
    EXPECT_EQ(ErrorOf([&] { R::InvokeMethod(calc, "Twice", R::DefaultBindings, {}, {}); }),
              "Could not find method Twice with binding flags Instance, Public, NonPublic in type "
              "Quorv.Tests.Calls.RefCalc");
    // The name exists, but no overload takes a double, and that is reported in the same way as an
    // unknown name.
    std::type_index noMatch[] = {typeid(double)};
    EXPECT_EQ(ErrorOf([&] { R::InvokeMethod(calc, "Twice", R::PublicStatic, {}, {}, noMatch); }),
              "Could not find method Twice with binding flags Static, Public in type Quorv.Tests.Calls.RefCalc");
}

TEST(VoReflectionUtilsTest, InvokesInstanceMethodsOnAnAdjustedTarget) {
    VoInstance tally = R::CreateInstance(VoTypeOf<RefTally>(), std::vector<std::any>{std::any(10)});
    std::any two[] = {std::any(2)};
    // Add is declared on RefCounter, which is not at the start of RefTally.
    EXPECT_EQ(std::any_cast<int>(R::InvokePublicMethod(VoTypeOf<RefTally>(), "Add", tally, two)), 12);
    // The method is looked up on the base while the target is a RefTally. The earlier Add made 10
    // + 2 = 12, so a wrong offset would read some other value.
    EXPECT_EQ(std::any_cast<int>(R::InvokePublicMethod(VoTypeOf<RefCounter>(), "Count", tally)), 12);
    EXPECT_EQ(std::any_cast<std::string>(R::InvokePublicMethod(VoTypeOf<RefTally>(), "Describe", tally)), "tally 12");
    EXPECT_EQ(tally.As<RefCounter>()->count, 12);

    // A target held through its base works for the base's methods.
    VoInstance asBase = VoInstance::Of(tally.As<RefCounter>());
    // The count stands at 12, so adding 2 gives 14.
    EXPECT_EQ(std::any_cast<int>(R::InvokePublicMethod(VoTypeOf<RefCounter>(), "Add", asBase, two)), 14);

    // An empty target is refused with an error before the method is entered.
    EXPECT_EQ(ErrorOf([] { R::InvokePublicMethod(VoTypeOf<RefCounter>(), "Count", VoInstance()); }),
              "Non-static method requires a target.");
    // RefShape is unrelated to RefCounter, so its pointer must not be reinterpreted as one.
    VoInstance shape = R::CreateInstance(VoTypeOf<RefShape>());
    EXPECT_EQ(ErrorOf([&] { R::InvokePublicMethod(VoTypeOf<RefCounter>(), "Count", shape); }),
              "Object does not match target type.");
}

}  // namespace
