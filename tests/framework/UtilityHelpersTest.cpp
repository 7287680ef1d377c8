/*
 * Checks the general helpers of the framework through their public calls, one group of tests per
 * helper. The singleton tests go through the process-wide manager, whose list outlives each test,
 * so a test removes or resets what it put there. The type lookup and enum tests rely on types
 * described to the registry by macros at namespace scope, before the tests that look them up.
 * Tests that need a scene, frames or the log take them from the shared framework fixture, and the
 * file and native tests clear their own folder or layer at both ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

#include "FrameworkTestSupport.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "framework/DebugHelpers.h"
#include "framework/GenericHelpers.h"
#include "framework/ReflectionUtil.h"
#include "framework/Singleton.h"
#include "framework/SingletonBehavior.h"
#include "platform/engine/DebugDraw.h"
#include "platform/native/NativeLayer.h"

namespace utiltest {

using namespace Thornvale::UF::Util;

// --- singletons -------------------------------------------------------------

struct Counted : ISingleton {
    explicit Counted(std::vector<int>* journal, int id, bool unregister)
        : journal(journal), id(id), unregister(unregister) {}
    // Records the visit first and may then remove itself from the list the manager is walking at
    // that moment. The journal shows afterwards whether that removal made the walk miss a
    // neighbour.
    void Reset(SingletonResetMode) override {
        journal->push_back(id);
        if (unregister) SingletonManager::Instance().Unregister(this);
    }
    std::vector<int>* journal;
    int id;
    bool unregister;
};

// The single field tells a newly made instance, with 0, from one that was used before.
class Plain : public Singleton<Plain> {
public:
    int value = 0;
};

// The first two entries leave the list during their own reset. A walk by plain index would then
// skip an entry: with a gone, b moves into its place and the next step lands on c. The journal 1,
// 2, 3 rules that out and also fixes the order as the order of registration.
TEST(SingletonTest, ManagerResetsEveryEntryEvenWhenEntriesUnregister) {
    SingletonManager& manager = SingletonManager::Instance();
    // The manager must not be in its own list, or a reset that visits every entry would come back
    // to itself.
    EXPECT_TRUE(std::find(manager.Singletons().begin(), manager.Singletons().end(), &manager) ==
                manager.Singletons().end());
    std::vector<int> journal;
    Counted a(&journal, 1, true), b(&journal, 2, true), c(&journal, 3, false);
    manager.Register(&a);
    manager.Register(&b);
    manager.Register(&c);
    // Taken after the three registrations and compared only as a difference, so singletons left by
    // other tests in the process do not matter.
    std::size_t before = manager.Singletons().size();
    manager.Reset(SingletonResetMode::Data);
    EXPECT_EQ(journal, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(manager.Singletons().size(), before - 2);  // c stays
    // c kept its entry and lives on this stack frame, so it has to be taken out before its address
    // goes stale.
    manager.Unregister(&c);
}

TEST(SingletonTest, PlainSingletonIsFreshAfterReset) {
    // Exists only asks; it is Instance that creates the object. The checks here would mean nothing
    // if asking made one.
    EXPECT_FALSE(Plain::Exists());
    Plain::Instance().value = 5;
    EXPECT_EQ(Plain::Instance().value, 5);
    // The reset goes through the manager, so this also shows that Instance had registered the
    // object it made.
    SingletonManager::Instance().Reset(SingletonResetMode::Lumo);
    EXPECT_FALSE(Plain::Exists());
    // This call makes a second object. The value 5 written to the first one must not show up in
    // it.
    EXPECT_EQ(Plain::Instance().value, 0);
    // Resetting the object directly has the same effect as a reset through the manager: the slot
    // is empty again.
    Plain::Instance().Reset(SingletonResetMode::Data);
    EXPECT_FALSE(Plain::Exists());
}

// A type of its own has a slot of its own, so this test does not disturb the one that uses Plain.
class Made : public Singleton<Made> {};

// Compares addresses and never follows them, so it may be asked about an object that is already
// destroyed. The match needs the ISingleton part to sit at the very start of the object, since the
// callers pass the address of the whole object.
bool IsRegistered(const void* address) {
    const auto& list = SingletonManager::Instance().Singletons();
    return std::any_of(list.begin(), list.end(),
                       [address](const ISingleton* entry) { return static_cast<const void*>(entry) == address; });
}

// A singleton freed while another holds the slot leaves no entry behind for
// the next reset to reach.
TEST(SingletonTest, FreedSingletonsLeaveTheManager) {
    // Plain addresses, kept outside the block because they are looked up again after both objects
    // have ended.
    const void* first = nullptr;
    const void* second = nullptr;
    {
        Made a;
        Made b;  // takes the slot from a
        first = &a;
        second = &b;
        EXPECT_TRUE(IsRegistered(first));
        EXPECT_TRUE(IsRegistered(second));
    }
    // Locals end in reverse order, so b, which holds the slot, goes first and a follows without
    // holding it. Both have to leave the list either way.
    EXPECT_FALSE(IsRegistered(first));
    EXPECT_FALSE(IsRegistered(second));
    EXPECT_FALSE(Made::Exists());

    // The object Instance made is freed by a reset of another that took its slot.
    const void* made = &Made::Instance();
    {
        Made other;
        other.Reset(SingletonResetMode::Data);
    }
    EXPECT_FALSE(IsRegistered(made));
    // A stale entry would make this walk call into freed memory, so the reset itself is part of
    // the check.
    SingletonManager::Instance().Reset(SingletonResetMode::Data);
    EXPECT_FALSE(Made::Exists());
}

class Unimplemented : public AbstractSingleton<Unimplemented> {
public:
    // Keeps the class abstract, and no class derived from it is registered, so the search for an
    // implementation comes back empty.
    virtual void Do() = 0;
};
VO_REGISTER_TYPE(Unimplemented, void, "Tests");

TEST(SingletonTest, AbstractSingletonWithoutImplementationRaises) {
    try {
        Unimplemented::Instance();
        // FAIL by default records the failure and returns from the test without throwing, so a
        // missing exception cannot be mistaken for the expected one in the catch below.
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No Unimplemented class found!");
    }
}

TEST(SingletonTest, AbstractSingletonCreatesTheGamesSettings) {
    // Names a path that does not exist, so no settings file of the machine can affect the result.
    // The variable stays set for the rest of the process.
    setenv("QUORV_CRASH_REPORTER_SETTINGS", "/nonexistent/crash.json", 1);
    auto& settings = Thornvale::UF::CrashReporterSettings::Instance();
    // The request names the abstract framework class, yet the object must be the game's own
    // subclass; the cast gives null for any other type.
    EXPECT_NE(dynamic_cast<KoCrashReporterSettings*>(&settings), nullptr);
    settings.Reset(SingletonResetMode::Data);
    EXPECT_FALSE(Thornvale::UF::CrashReporterSettings::Exists());
}

// The two kinds of component singleton: Spawned makes its scene object on the first request, while
// Placed has to be put into a scene before it can be asked for.
class Spawned : public SpawningSingletonBehavior<Spawned> {};
class Placed : public SingletonBehavior<Placed> {
public:
    // Counts the wake-ups that reach the derived class; a rejected duplicate has to stay at 0.
    int awakes = 0;

protected:
    void AwakeDerived() override { ++awakes; }
};

class BehaviorTest : public fwtest::FrameworkTest {};

TEST_F(BehaviorTest, PlacedSingletonRaisesBeforeItWokeAndKeepsTheFirst) {
    try {
        // Nothing has been placed yet, and this kind raises instead of making an object by itself.
        Placed::Instance();
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Race condition. SingletonBehavior (utiltest::Placed) has not been loaded before access request.");
    }
    auto first = platform::SceneObject::Create("First", scene.get())->AddComponent<Placed>();
    auto secondObject = platform::SceneObject::Create("Second", scene.get());
    auto second = secondObject->AddComponent<Placed>();
    // The duplicate's object is seen as destroyed once a frame has run. The pointer held in second
    // keeps the component readable for the check of its counter.
    Frames(1);
    EXPECT_TRUE(secondObject->IsDestroyed());
    EXPECT_EQ(second->awakes, 0);
    EXPECT_EQ(Placed::Instance(), first);
    // Destroying the accepted component must also empty the slot, or later requests would return a
    // dead component.
    platform::Destroy(first.get());
    Frames(1);
    EXPECT_FALSE(Placed::Exists());
}

TEST_F(BehaviorTest, SpawningSingletonMakesItsObjectOnce) {
    auto made = Spawned::Instance();
    // The object is named after the class without its namespace, unlike the message for Placed
    // above, which carries the full name.
    EXPECT_EQ(made->GetSceneObject()->GetName(), "Spawned");
    EXPECT_EQ(Spawned::Instance(), made);
    // For a component, a reset takes its scene object away, and the frame that follows lets the
    // destruction finish before the slot is checked.
    made->Reset(SingletonResetMode::Data);
    Frames(1);
    EXPECT_FALSE(Spawned::Exists());
}

// --- type lookup -------------------------------------------------------------

struct Shape {
    // Needed because implementations are created and released through pointers to Shape.
    virtual ~Shape() = default;
    virtual int Sides() const = 0;
};
struct Square : Shape {
    int Sides() const override { return 4; }
};
struct Triangle : Shape {
    int Sides() const override { return 3; }
};
VO_REGISTER_TYPE(Shape, void, "Tests");
// Square is registered ahead of Triangle, and the lookup test expects Square as the first match.
// Swapping these two lines could change its result.
VO_REGISTER_TYPE(Square, Shape, "Tests");
VO_REGISTER_TYPE(Triangle, Shape, "Tests");

TEST(ReflectionUtilTest, FirstConcreteClassAndCachedDerivedTypes) {
    const VoType& found = ReflectionUtil::FindOnlyImplementingClass<Shape>();
    EXPECT_EQ(found.Name(), "Square");  // module order, no complaint about Triangle
    // Four sides prove that the object made is the Square that the lookup above had found.
    EXPECT_EQ(ReflectionUtil::InstantiateOnlyImplementingClass<Shape>()->Sides(), 4);
    auto derived = ReflectionUtil::GetDerivedTypes<Shape>();
    // Square and Triangle; the base class itself is not in the list.
    EXPECT_EQ(derived.size(), 2u);
    EXPECT_EQ(ReflectionUtil::GetDerivedTypes<Shape>(), derived);
    // The lookup by name ignores case: "tests.TRIANGLE" still finds Triangle in the module
    // registered as "Tests".
    EXPECT_EQ(ReflectionUtil::getGenericAssemblyType("tests.TRIANGLE"), VoTypeOf<Triangle>());
    // An unknown name gives null and no exception, so callers have to check the result.
    EXPECT_EQ(ReflectionUtil::GetSubclassTypeFromString("Tests.Nothing", VoTypeOf<Shape>()), nullptr);
    EXPECT_TRUE(ReflectionUtil::IsProjectDefinedAssembly(VoTypeOf<Square>()->Module()));
    // A type counts as a subclass of itself, but a base does not count as a subclass of its
    // derived type.
    EXPECT_TRUE(TypeExtensions::IsSubclassOfGenericTypeDefinition(VoTypeOf<Square>(), VoTypeOf<Square>()));
    EXPECT_FALSE(TypeExtensions::IsSubclassOfGenericTypeDefinition(VoTypeOf<Shape>(), VoTypeOf<Square>()));
}

// --- generic helpers --------------------------------------------------------

enum class Colour : int { Red = 0, Green = 1, Blue = 4 };
}  // namespace utiltest
// The macro is used at global scope with the qualified name, which is why the namespace is closed
// before it and opened again after it.
VO_DESCRIBE_ENUM(utiltest::Colour, "Tests", Red, Green, Blue);
namespace utiltest {

TEST(GenericHelpersTest, BinarySearch) {
    std::vector<int> list{1, 3, 5, 7};
    std::vector<int> single{1};
    std::vector<int> empty;
    // The list must be sorted. A hit gives its index, here 2 for the value 5; a miss gives -1 and
    // not the place where the value would go, as 4 shows between 3 and 5.
    EXPECT_EQ(SearchUtil::BinarySearchForIndex(5, &list), 2);
    EXPECT_EQ(SearchUtil::BinarySearchForIndex(4, &list), -1);
    EXPECT_EQ(SearchUtil::BinarySearchForIndex(8, &list), -1);
    EXPECT_EQ(SearchUtil::BinarySearchForIndex(1, &single), 0);
    EXPECT_EQ(SearchUtil::BinarySearchForIndex(1, &empty), -1);
    // The element type is spelled out because a null pointer gives the compiler nothing to deduce
    // it from. A null list behaves like an empty one.
    EXPECT_EQ(SearchUtil::BinarySearchForIndex<int>(1, nullptr), -1);
}

TEST(GenericHelpersTest, DictionariesEnumsAndCallbacks) {
    std::map<std::string, int> counts;
    // A missing key is counted from zero, so the first call leaves 1 and the second 2.
    DictionaryExtensions::Inc(counts, std::string("k"));
    EXPECT_EQ(counts["k"], 1);
    DictionaryExtensions::Inc(counts, std::string("k"));
    EXPECT_EQ(counts["k"], 2);
    try {
        DictionaryExtensions::GetValue(counts, std::string("missing"));
        FAIL();
    } catch (const KeyNotFoundException& error) {
        EXPECT_STREQ(error.what(), "The given key [missing] was not present in the dictionary.");
    }
    // The lenient variant hands back the caller's fallback, where GetValue raises and names the
    // key.
    EXPECT_EQ(DictionaryExtensions::TryGetValue(counts, std::string("x"), 9), 9);

    Colour colour = Colour::Blue;
    // Names are matched with their case. A failed parse still writes to the output: it becomes the
    // zero value Red and does not keep Blue.
    EXPECT_FALSE(EnumUtils::TryStringToEnum("green", colour));
    EXPECT_EQ(colour, Colour::Red);
    EXPECT_TRUE(EnumUtils::TryStringToEnum("Green", colour));
    EXPECT_EQ(colour, Colour::Green);
    // Digits are read as the underlying value, so "4" gives Blue although Blue is the third
    // member.
    EXPECT_TRUE(EnumUtils::TryStringToEnum("4", colour));
    EXPECT_EQ(colour, Colour::Blue);
    EXPECT_FALSE(EnumUtils::TryStringToEnum("", colour));
    // A number the enum's own type cannot hold is no member, not a wrapped one.
    for (const char* text : {"4294967296", "2147483648", "-2147483649", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        // Starts from a value other than Red, so that the check below proves the write. For
        // "4294967296", which is 2 to the power 32, a wrapped result would also be 0 and thus Red;
        // only the false return tells the two apart.
        colour = Colour::Blue;
        EXPECT_FALSE(EnumUtils::TryStringToEnum(text, colour));
        EXPECT_EQ(colour, Colour::Red);
    }
    // The lowest int fits the type and is accepted, although no member has that value. The limit
    // is the range of the type, not the list of members.
    EXPECT_TRUE(EnumUtils::TryStringToEnum("-2147483648", colour));
    EXPECT_EQ(static_cast<int>(colour), std::numeric_limits<int>::min());

    std::function<int(int)> absent;
    std::function<int(int)> twice = [](int x) { return x * 2; };
    // With no function to call, the last argument is the answer; with one, it is ignored and twice
    // gives 4.
    EXPECT_EQ((Functional::Safe(absent, 2, -1)), -1);
    EXPECT_EQ((Functional::Safe(twice, 2, -1)), 4);
    // Evaluate has no fallback, so an empty function raises the standard library's own exception.
    EXPECT_THROW((Functional::Evaluate(absent, 1)), std::bad_function_call);
    int seen = 0;
    Functional::Safe(std::function<void(int)>(), 1);
    Functional::Safe(std::function<void(int)>([&seen](int x) { seen = x; }), 3);
    EXPECT_EQ(seen, 3);
}

TEST(GenericHelpersTest, YieldSingleGivesOneItemOnEachPass) {
#if defined(__clang__) && __clang_major__ < 15 && defined(__GLIBCXX__)
    // clang 14 cannot instantiate this standard library's single_view at all.
    GTEST_SKIP() << "single_view does not build under clang " << __clang_major__ << " with libstdc++";
#else
    auto single = IEnumerableExtensions::YieldSingle(std::string("only"));
    // Two passes over the same object, since a range that is used up by reading would be empty the
    // second time.
    for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(std::vector<std::string>(single.begin(), single.end()).size(), 1u);
#endif
}

// --- debug, file and text helpers ------------------------------------------

TEST(JsonStringUtilTest, FlatMapsAndLists) {
    JsonStringUtil::StringMap map{{"k", "v"}, {"n", std::nullopt}};
    EXPECT_EQ(JsonStringUtil::ConvertDictionaryOfStringsToJsonString(map), R"({"k":"v","n":null})");
    EXPECT_EQ(JsonStringUtil::ConvertDictionaryOfStringsToJsonString(JsonStringUtil::StringMap{}), "{}");
    // No map at all gives no text, which is kept apart from an empty map, written as "{}".
    EXPECT_EQ(JsonStringUtil::ConvertDictionaryOfStringsToJsonString(std::nullopt), std::nullopt);
    std::vector<std::optional<std::string>> list{"a", std::nullopt, "b"};
    EXPECT_EQ(JsonStringUtil::ConvertArrayOfStringsToJsonString(list), R"(["a",null,"b"])");
    EXPECT_EQ(JsonStringUtil::ConvertArrayOfStringsToJsonString(std::vector<std::optional<std::string>>{}), "[]");
    // Quotes and control characters would otherwise break the text.
    EXPECT_EQ(JsonStringUtil::ConvertArrayOfStringsToJsonString(std::vector<std::optional<std::string>>{"q\"\\\n"}),
              R"(["q\"\\\n"])");
}

class DebugHelpersTest : public fwtest::FrameworkTest {};

TEST_F(DebugHelpersTest, HierarchyPathAndLogs) {
    auto root = platform::SceneObject::Create("root", scene.get());
    // The pointer to "child" ends with this statement, so the path checked below also shows that
    // the hierarchy keeps the object alive.
    auto leaf = platform::SceneObject::Create("leaf", *platform::SceneObject::Create("child", *root));
    EXPECT_EQ(DebugUtil::GetHeirarchyPath(root.get()), "root");
    EXPECT_EQ(DebugUtil::GetHeirarchyPath(leaf.get()), "root/child/leaf");

    log->Clear();
    // Assert leaves the log empty even when its condition fails, while AssertSoft writes an error
    // entry and lets the caller go on.
    HLVDebug::Assert(false, "quiet");
    EXPECT_TRUE(log->Entries().empty());
    HLVDebug::AssertSoft(false, "loud {0}", 1);
    auto entries = log->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, platform::LogLevel::Error);
    EXPECT_EQ(entries[0].text, "ASSERTION FAILED: loud 1");
    EXPECT_THROW(HLVDebug::LogException("raised"), std::runtime_error);
    // Logs the formatted text before it throws; the last log entry is read below to show that the
    // text got there.
    EXPECT_THROW(HLVDebug::LogException("raised {0}", 2), std::runtime_error);
    EXPECT_NE(log->Texts().back().find("raised 2"), std::string::npos);
}

TEST_F(DebugHelpersTest, SoftAssertionIsCapturedByTheReporter) {
    fwtest::CrashDialog dialog(*scene);
    HLVDebug::AssertSoft(false, "soft");
    // The reporter shows the captured error after a frame has run, so the dialog is not read
    // before that.
    Frames(1);
    EXPECT_EQ(dialog.crashInfo->GetText(), "ASSERTION FAILED: soft");
}

TEST_F(DebugHelpersTest, DebugLines) {
    platform::DebugDraw::Clear();
    platform::Vector3 p{10, 0, 10};
    HLVDebug::DrawCircle(p, 1.0f, platform::Color{}, platform::Vector3{0, 1, 0}, 0.0f, 4, true);
    auto lines = platform::DebugDraw::Lines();
    ASSERT_EQ(lines.size(), 4u);
    // Four segments put the corners a quarter turn apart, starting at +z and going on to +x. With
    // the centre at (10, 0, 10) the first line runs from (10, 0, 11) to (11, 0, 10).
    const std::vector<platform::Vector3> corners{{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        platform::Vector3 start = lines[i].start - p;
        platform::Vector3 end = lines[i].end - p;
        EXPECT_NEAR(start.x, corners[i].x, 1e-5);
        EXPECT_NEAR(start.z, corners[i].z, 1e-5);
        // The index wraps round, so the last line has to end at corner 0 and close the circle.
        EXPECT_NEAR(end.x, corners[(i + 1) % 4].x, 1e-5);
        EXPECT_NEAR(end.z, corners[(i + 1) % 4].z, 1e-5);
    }
    platform::DebugDraw::Clear();
    HLVDebug::DrawCircle(p, 1.0f, platform::Color{}, platform::Vector3{0, 1, 0}, 0.0f, 0, true);
    HLVDebug::DrawPlacementMarker(p, platform::Color{}, 1.0f, false);
    HLVDebug::DrawPlacementSquare(p, platform::Vector3{2, 3, 0}, platform::Color{}, 1.0f, false);
    lines = platform::DebugDraw::Lines();
    // The first of the six lines starts on the marker at (11, 0, 10), so a circle with zero
    // segments adds nothing. The size of the square is given in x and y but laid out on the
    // ground: its y of 3 moves z from 10 to 13.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].start, (platform::Vector3{11, 0, 10}));
    EXPECT_EQ(lines[3].end, (platform::Vector3{10, 0, 13}));
    EXPECT_EQ(lines[4].start, (platform::Vector3{12, 0, 13}));
}

TEST(FileUtilTest, ContainmentAndCopies) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "quorv-framework-fileutil";
    // Clears what an aborted earlier run may have left under this fixed name.
    fs::remove_all(root);
    fs::create_directories(root / "src" / "nested");
    std::ofstream(root / "src" / "a.txt") << "new";
    std::ofstream(root / "src" / "nested" / "b.txt") << "deep";
    fs::create_directories(root / "dst");
    // Has the same name as a file in the source but other content, so the copy must overwrite it
    // to pass.
    std::ofstream(root / "dst" / "a.txt") << "old";

    // A folder counts as contained by itself, and a missing path is contained by nothing.
    EXPECT_TRUE(FileUtil::IsContainedBy(root / "src", root / "src"));
    EXPECT_TRUE(FileUtil::IsContainedBy(root / "src" / "nested", root));
    EXPECT_FALSE(FileUtil::IsContainedBy(root, root / "src"));
    EXPECT_FALSE(FileUtil::IsContainedBy(std::nullopt, root));

    // The target does not exist yet, so the copy has to create it, along with the nested folder.
    FileUtil::CopyDirectoryContents((root / "src").string(), (root / "dst" / "made").string());
    FileUtil::CopyDirectoryContents((root / "src").string(), (root / "dst").string());
    auto read = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(root / "dst" / "made" / "nested" / "b.txt"), "deep");
    EXPECT_EQ(read(root / "dst" / "a.txt"), "new");
    try {
        FileUtil::CopyDirectoryContents(std::nullopt, root);
        FAIL();
    } catch (const std::invalid_argument& error) {
        // Looks only for a part of the message, so other words around it do no harm.
        EXPECT_NE(std::string(error.what()).find("Source DirectoryInfo is null"), std::string::npos);
    }
    EXPECT_THROW(FileUtil::CopyDirectoryContents(root, std::nullopt), std::invalid_argument);
    EXPECT_FALSE(VersionControlUtil::IsReady());
    fs::remove_all(root);
}

// The free storage comes from the publisher SDK's native file helper; its
// handle is released whether the call answers or fails.
TEST(ThornvaleUtilsTest, FreeDiskSpaceComesFromTheNativeFileHelper) {
    native::NativeLayer& layer = native::NativeLayer::Instance();
    // The layer is one object for the whole process, so it is reset here and again at the end to
    // keep replies and calls from leaking between tests.
    layer.Reset();
    native::NativeDeviceFacts facts;
    facts.availableDiskSpace = 5'000'000'000LL;
    layer.SetFacts(facts);
    EXPECT_EQ(ThornvaleUtils::getFreeDiskSpaceBytes(), 5'000'000'000LL);
    // A queued reply goes before the device facts set above: the next call answers 123 and not
    // 5'000'000'000.
    layer.PushReply(native::javaclass::HlvFileUtils, "getFileSystemFreeStorageBytes", native::NativeValue::Long(123));
    EXPECT_EQ(ThornvaleUtils::getFreeDiskSpaceBytes(), 123);
    EXPECT_EQ(layer.CallsTo(native::javaclass::HlvFileUtils, "getFileSystemFreeStorageBytes").size(), 2u);

    layer.FailNext(native::javaclass::HlvFileUtils, "getFileSystemFreeStorageBytes", "storage gone");
    EXPECT_THROW(ThornvaleUtils::getFreeDiskSpaceBytes(), native::NativeError);
    // Checked after the failing call, where a release placed behind the call would have been
    // skipped by the exception.
    EXPECT_EQ(layer.OpenHandleCount(), 0u);
    layer.Reset();
}

}  // namespace utiltest
