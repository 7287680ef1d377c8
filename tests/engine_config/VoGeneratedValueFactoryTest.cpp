// The generated table: every entry creates its type, the engine's entries in
// table order, later modules merged into that order, and creation by type
// asking the table first.

#include "engine/config/values/VoGeneratedValueFactory.h"

#include "engine/config/appconfig/VoConfigDownloads.h"
#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/appconfig/VoGameScreenConfig.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoGuid.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// Has no parameterless constructor: the table builds it with Default checks.
class GeneratedChecksOnlyValue : public VoInt {
public:
    explicit GeneratedChecksOnlyValue(VoValidityChecks checks) : VoInt(checks) {}
};

// Asks for Optional checks in its own constructor, so a test can tell whether the table used that
// constructor or passed in Default.
class GeneratedFirstValue : public VoString {
public:
    GeneratedFirstValue() : VoString(VoValidityChecks::Optional) {}
};

// Entered under a name put together at run time, at place 1500, which lies between the engine's
// places and the last entry of the other module.
class GeneratedRuntimeNamedValue : public VoString {};

// Registered like a game layer does: places before, between and after the
// engine's entries.
void RegisterLaterModule() {
    // Listed with 2000 ahead of 1, so the order found in the built table has to come from the
    // positions and not from the order of registration.
    static const VoGeneratedFactoryEntry entries[] = {
        VO_FACTORY_ENTRY(2000, GeneratedChecksOnlyValue),
        VO_FACTORY_ENTRY(1, GeneratedFirstValue),
    };
    // Each SetUp comes through here again. The module name identifies the set, and registering it
    // once more adds nothing.
    VoGeneratedValueFactory::RegisterModule("Quorvalen.Tests.Generated", entries);

    // Names made at run time: the table must keep its own copy of the text.
    std::vector<VoGeneratedFactoryEntry> runtime;
    {
        std::string name = std::string("Generated") + "RuntimeNamedValue";
        // The string ends with this block, before the module is registered, so its storage cannot
        // be what the table later reads the name from.
        runtime.push_back(VoMakeFactoryEntry<GeneratedRuntimeNamedValue>(1500, name));
    }
    VoGeneratedValueFactory::RegisterModule("Quorvalen.Tests.GeneratedRuntimeNames", runtime);
}

// Rebuilds the factory around each test, with the two test modules registered beside the engine's
// entries.
class VoGeneratedValueFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before the reset: the table is put together when the factory is next
        // looked up, and that one has to include these modules.
        RegisterLaterModule();
        VoValueFactory::ResetForTests();
        factory = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
        ASSERT_NE(factory, nullptr) << "the generated factory is what the lookup finds";
    }
    void TearDown() override { VoValueFactory::ResetForTests(); }

    // Borrowed from the factory lookup, not owned. It is fetched again in each SetUp and must not
    // be used after a reset.
    VoGeneratedValueFactory* factory = nullptr;
};

TEST_F(VoGeneratedValueFactoryTest, EveryEntryCreatesAFreshInstanceOfItsType) {
    ASSERT_EQ(static_cast<std::size_t>(factory->Count()), factory->Entries().size());
    for (const VoGeneratedFactoryEntry& entry : factory->Entries()) {
        SCOPED_TRACE(std::string(entry.Name));
        // The factory tests register, for the whole process, an entry that
        // answers with another type on purpose (seen here when repeated).
        if (entry.Name == std::string_view("FactoryMismatchValue")) continue;
        // Asked twice so that a table handing out one cached instance would be caught by the
        // comparison of the two pointers.
        std::shared_ptr<VoValue> first = factory->Get(entry.Type);
        std::shared_ptr<VoValue> second = factory->Get(entry.Type);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        const VoValue& made = *first;
        // Applied to a reference to a polymorphic object, typeid gives the run-time type, so an
        // entry that made a base or sibling type would fail here.
        EXPECT_EQ(std::type_index(typeid(made)), entry.Type);
        EXPECT_NE(first, second);
        // Checks come from the constructor alone: Default unless the type
        // builds its own.
        if (entry.TakesChecks) {
            EXPECT_EQ(first->Checks(), VoValidityChecks::Default);
        }
    }
}

TEST(VoFactoryTablePlacesTest, EveryPlaceOnceInOrder) {
    const auto places = VoGeneratedValueFactory::Places();
    ASSERT_EQ(places.size(), static_cast<std::size_t>(VoGeneratedValueFactory::PlaceCount));
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Places count from 1 while the index counts from 0, so index 0 must hold place 1.
        // Together with the size check this leaves no gaps.
        EXPECT_EQ(places[i].Position, static_cast<int>(i) + 1);
        // The insert reports false for a name that is already in the set, which is how a repeated
        // name is found.
        EXPECT_TRUE(names.insert(places[i].Name).second) << places[i].Name;
        EXPECT_FALSE(places[i].Layer.empty()) << places[i].Name;
    }
}

TEST(VoFactoryTablePlacesTest, CheckNamesEveryFaultAndEveryEmptyPlace) {
    const std::vector<VoGeneratedFactoryEntry> entries = {
        VoMakeFactoryEntry<VoBool>(120, "VoBool"),
        VoMakeFactoryEntry<VoInt>(121, "VoInt"),
        VoMakeFactoryEntry<VoString>(146, "VoString"),
        VoMakeFactoryEntry<VoReadOnlyString>(146, "VoReadOnlyString"),
        VoMakeFactoryEntry<VoGuid>(0, "VoGuid"),
        VoMakeFactoryEntry<GeneratedFirstValue>(165, "GeneratedFirstValue"),
    };
    // VoBool fits place 120. VoInt stands at 121, which is listed for another type. VoString takes
    // 146 first, so the second claim on it is the one refused. Places 0 and 165 lie outside 1 to
    // 164. The messages come in the order of the entries, not of the places.
    const VoFactoryTableCheck check = VoGeneratedValueFactory::CheckPlaces(entries);
    EXPECT_EQ(check.Faults, (std::vector<std::string>{
                                "Factory table place 121 holds VoInt but is listed for VoConfigDownloadUrl",
                                "Factory table place 146 is taken by both VoString and VoReadOnlyString",
                                "Factory table place 0 of VoGuid is not in the table (1 to 164)",
                                "Factory table place 165 of GeneratedFirstValue is not in the table (1 to 164)",
                            }));
    // The places filled are 120 and 146. A disputed place counts once, and 164 less 2 leaves the
    // 162 empty ones.
    EXPECT_EQ(check.Filled, 2);
    ASSERT_EQ(check.Unfilled.size(), 162u);
    auto unfilled = [&check](int position) {
        return std::any_of(check.Unfilled.begin(), check.Unfilled.end(),
                           [position](const VoFactoryTablePlace& place) { return place.Position == position; });
    };
    EXPECT_FALSE(unfilled(120));
    EXPECT_FALSE(unfilled(146));
    EXPECT_TRUE(unfilled(121)) << "a place holding the wrong type is still empty";
    // Empty places are listed in table order, so the front one is the lowest place that no entry
    // filled.
    EXPECT_EQ(check.Unfilled.front().Name, "KoPuzzleMusicTheme");
    EXPECT_EQ(check.Unfilled.front().Layer, "game");
}

TEST_F(VoGeneratedValueFactoryTest, EngineEntriesFillTheValueModelsPlaces) {
    // The engine's entries are taken without the modules registered by SetUp, whose positions
    // would show up as faults in this check.
    const std::vector<VoGeneratedFactoryEntry> engine = VoGeneratedValueFactory::EngineEntries();
    const VoFactoryTableCheck check = VoGeneratedValueFactory::CheckPlaces(engine);
    EXPECT_EQ(check.Faults, std::vector<std::string>{});

    // This binary links the value model alone: it fills every place of its
    // own, in table order, and what stays empty belongs to other layers.
    std::vector<int> expected;
    for (const VoFactoryTablePlace& place : VoGeneratedValueFactory::Places()) {
        if (place.Layer == "engine/config") expected.push_back(place.Position);
    }
    std::vector<int> filled;
    for (const VoGeneratedFactoryEntry& entry : engine) filled.push_back(entry.Position);
    // Comparing the whole sequences catches a missing entry, an extra one and a wrong order in one
    // step.
    EXPECT_EQ(filled, expected);
    for (const VoFactoryTablePlace& place : check.Unfilled) {
        EXPECT_NE(place.Layer, "engine/config") << place.Position << " " << place.Name;
    }
    // Each place is either filled or empty, so the two counts must add up to the whole table.
    EXPECT_EQ(check.Filled + static_cast<int>(check.Unfilled.size()), VoGeneratedValueFactory::PlaceCount);

    // The built table keeps the engine's entries in the same order.
    std::set<std::type_index> engineTypes;
    // Entries are picked out by type and not by position, because a later module may use a number
    // that also occurs in the engine's range.
    for (const VoGeneratedFactoryEntry& entry : VoGeneratedValueFactory::EngineEntries())
        engineTypes.insert(entry.Type);
    std::vector<int> inTable;
    for (const VoGeneratedFactoryEntry& entry : factory->Entries()) {
        if (engineTypes.count(entry.Type) > 0) inTable.push_back(entry.Position);
    }
    EXPECT_EQ(inTable, expected);
    // The generic instances of the table do not stand under their template.
    EXPECT_EQ(factory->Get(typeid(VoDictionary<>))->NativeType(), VoValueNativeType::Dictionary);
    EXPECT_EQ(factory->Get(typeid(VoList<>))->NativeType(), VoValueNativeType::List);
}

TEST_F(VoGeneratedValueFactoryTest, LaterModulesJoinTheTableAtTheirPlaces) {
    const auto& entries = factory->Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_TRUE(std::is_sorted(
        entries.begin(), entries.end(),
        [](const VoGeneratedFactoryEntry& a, const VoGeneratedFactoryEntry& b) { return a.Position < b.Position; }));
    // Place 1 puts this entry ahead of the engine's entries, and place 2000 puts the other behind
    // them, although both were registered from outside the engine.
    EXPECT_EQ(entries.front().Type, std::type_index(typeid(GeneratedFirstValue)));
    EXPECT_EQ(entries.back().Type, std::type_index(typeid(GeneratedChecksOnlyValue)));
    EXPECT_TRUE(entries.back().TakesChecks);
    auto runtimeNamed = std::find_if(entries.begin(), entries.end(), [](const VoGeneratedFactoryEntry& entry) {
        return entry.Type == std::type_index(typeid(GeneratedRuntimeNamedValue));
    });
    ASSERT_NE(runtimeNamed, entries.end());
    // Reads the name long after the string it was made from has gone.
    EXPECT_EQ(runtimeNamed->Name, "GeneratedRuntimeNamedValue");

    auto checksOnly = factory->Get(typeid(GeneratedChecksOnlyValue));
    ASSERT_NE(checksOnly, nullptr);
    EXPECT_EQ(checksOnly->Checks(), VoValidityChecks::Default);
    EXPECT_EQ(factory->Get(typeid(GeneratedFirstValue))->Checks(), VoValidityChecks::Optional)
        << "the parameterless constructor when there is one";

    // A module registers once.
    const std::size_t before = entries.size();
    RegisterLaterModule();
    // The count was copied before this reset because the entries belong to the factory that is
    // about to be replaced; the reference to them is not used again.
    VoValueFactory::ResetForTests();
    auto* rebuilt = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
    ASSERT_NE(rebuilt, nullptr);
    // The repeated registration is followed by a full rebuild, so a module stored twice would show
    // as a larger table.
    EXPECT_EQ(rebuilt->Entries().size(), before);
}

TEST_F(VoGeneratedValueFactoryTest, TableEntriesAreCreatedByTypeThroughTheTable) {
    // VoBool has no entry in the type registry: only the table can make it.
    ASSERT_EQ(VoTypeOf<VoBool>(), nullptr);
    // Since the registry does not know the type, a result here proves that creation by type
    // consults the table.
    auto first = VoValueFactory::CreateInstanceFromType<VoBool>();
    auto second = VoValueFactory::CreateInstanceFromType<VoBool>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->IsUndefined());
    EXPECT_EQ(first->Checks(), VoValidityChecks::Default);

    // A guid made without arguments is read-only and has no prefix, no separator and a maximum
    // length of 0.
    auto guid = VoValueFactory::CreateInstanceFromType<VoGuid>();
    ASSERT_NE(guid, nullptr);
    EXPECT_TRUE(guid->IsReadonly());
    EXPECT_FALSE(guid->Prefix().has_value());
    EXPECT_FALSE(guid->Separator().has_value());
    EXPECT_EQ(guid->MaxGuidLength(), 0);

    // The checks-constructor types of the table all come out with Default.
    for (std::type_index type : {std::type_index(typeid(VoInt)), std::type_index(typeid(VoReadOnlyString)),
                                 std::type_index(typeid(VoDictionary<>)), std::type_index(typeid(VoList<>)),
                                 std::type_index(typeid(VoGameScreenAsset))}) {
        // Creation goes through the type index alone, so the generic dictionary and list are asked
        // for by their default instances.
        auto value = factory->Get(type);
        ASSERT_NE(value, nullptr) << type.name();
        EXPECT_EQ(value->Checks(), VoValidityChecks::Default) << type.name();
    }
}

TEST_F(VoGeneratedValueFactoryTest, ConfigDownloadEntriesAreKeyedByTheirOwnText) {
    auto url = std::dynamic_pointer_cast<VoConfigDownloadUrl>(factory->Get(typeid(VoConfigDownloadUrl)));
    ASSERT_NE(url, nullptr);
    EXPECT_TRUE(url->IsUndefined());
    EXPECT_TRUE(url->IsReadonly());
    // Built by hand with two texts; the item key is the first of them, not the folder given
    // second.
    EXPECT_EQ(VoConfigDownloadUrl("levels.voa", "Config").GetItemKey(), "levels.voa");

    auto downloads = std::dynamic_pointer_cast<VoConfigDownloads>(factory->Get(typeid(VoConfigDownloads)));
    ASSERT_NE(downloads, nullptr);
    // The table passes no key, so the constructor has to supply the singleton's own.
    EXPECT_EQ(downloads->Key(), VoConfigDownloads::SingletonKey);
    EXPECT_NE(factory->Get(typeid(VoGameScreenConfig)), nullptr);
}

TEST_F(VoGeneratedValueFactoryTest, UnlistedTypesAreLeftToTheConstructorSearch) {
    // Null is the table's way of saying it has no entry for a type, which leaves the creation to
    // the search for a constructor.
    EXPECT_EQ(factory->Get(typeid(VoStringSet)), nullptr);
    EXPECT_EQ(factory->Get(typeid(VoValue)), nullptr);
    // Each type stands in the table once.
    std::set<std::type_index> types;
    for (const VoGeneratedFactoryEntry& entry : factory->Entries()) {
        // Get looks entries up by type, so a second entry for the same type would make the answer
        // ambiguous.
        EXPECT_TRUE(types.insert(entry.Type).second) << entry.Name;
    }
}

}  // namespace
