// The generated table: every entry creates its type, the engine's entries in
// table order, later modules merged into that order, and creation by type
// asking the table first.

#include "engine/config/VoGeneratedValueFactory.h"

#include "engine/config/VoConfigDownloads.h"
#include "engine/config/VoDictionary.h"
#include "engine/config/VoGameScreenAsset.h"
#include "engine/config/VoGameScreenConfig.h"
#include "engine/config/VoList.h"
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

class GeneratedFirstValue : public VoString {
public:
    GeneratedFirstValue() : VoString(VoValidityChecks::Optional) {}
};

class GeneratedRuntimeNamedValue : public VoString {};

// Registered like a game layer does: places before, between and after the
// engine's entries.
void RegisterLaterModule() {
    static const VoGeneratedFactoryEntry entries[] = {
        VO_FACTORY_ENTRY(2000, GeneratedChecksOnlyValue),
        VO_FACTORY_ENTRY(1, GeneratedFirstValue),
    };
    VoGeneratedValueFactory::RegisterModule("Quorvalen.Tests.Generated", entries);

    // Names made at run time: the table must keep its own copy of the text.
    std::vector<VoGeneratedFactoryEntry> runtime;
    {
        std::string name = std::string("Generated") + "RuntimeNamedValue";
        runtime.push_back(VoMakeFactoryEntry<GeneratedRuntimeNamedValue>(1500, name));
    }
    VoGeneratedValueFactory::RegisterModule("Quorvalen.Tests.GeneratedRuntimeNames", runtime);
}

class VoGeneratedValueFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterLaterModule();
        VoValueFactory::ResetForTests();
        factory = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
        ASSERT_NE(factory, nullptr) << "the generated factory is what the lookup finds";
    }
    void TearDown() override { VoValueFactory::ResetForTests(); }

    VoGeneratedValueFactory* factory = nullptr;
};

TEST_F(VoGeneratedValueFactoryTest, EveryEntryCreatesAFreshInstanceOfItsType) {
    ASSERT_EQ(static_cast<std::size_t>(factory->Count()), factory->Entries().size());
    for (const VoGeneratedFactoryEntry& entry : factory->Entries()) {
        SCOPED_TRACE(std::string(entry.Name));
        std::shared_ptr<VoValue> first = factory->Get(entry.Type);
        std::shared_ptr<VoValue> second = factory->Get(entry.Type);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        const VoValue& made = *first;
        EXPECT_EQ(std::type_index(typeid(made)), entry.Type);
        EXPECT_NE(first, second);
        // Checks come from the constructor alone: Default unless the type
        // builds its own.
        if (entry.TakesChecks) {
            EXPECT_EQ(first->Checks(), VoValidityChecks::Default);
        }
    }
}

TEST_F(VoGeneratedValueFactoryTest, EngineEntriesStandInTableOrder) {
    const std::vector<std::pair<int, std::string>> expected = {
        {102, "VoAddFirstCommand"},
        {103, "VoAddAddLastCommand"},
        {104, "VoApplyAtIndexCommand"},
        {105, "VoApplyValueCommand"},
        {106, "VoCommandSet"},
        {107, "VoCommandUnion"},
        {108, "VoCreateConfigFileCommand"},
        {109, "VoIfBuildNumberCommand"},
        {110, "VoInsertAtIndexCommand"},
        {111, "VoRemoveAllCommand"},
        {112, "VoRemoveAtIndexCommand"},
        {113, "VoRemoveByKey"},
        {114, "VoRemoveFirstCommand"},
        {115, "VoRemoveLastCommand"},
        {116, "VoSwapOrderByIndexCommand"},
        {117, "VoSwapOrderByKeyCommand"},
        {118, "VoABTest"},
        {119, "VoABVariant"},
        {120, "VoBool"},
        {121, "VoConfigDownloadUrl"},
        {122, "VoConfigDownloads"},
        {123, "VoDateTime"},
        {124, "VoDictionary"},
        {125, "VoDisplayString"},
        {127, "VoDouble"},
        {128, "VoFloat"},
        {129, "VoGameScreenAsset"},
        {130, "VoGameScreenConfig"},
        {131, "VoGuid"},
        {132, "VoInt"},
        {133, "VoItemCounter"},
        {134, "VoJsonDictionary"},
        {135, "VoJsonList"},
        {136, "VoJsonValue"},
        {137, "VoList"},
        {138, "VoTemplateAsset"},
        {139, "VoReadOnlyBool"},
        {140, "VoReadOnlyDouble"},
        {141, "VoReadOnlyFloat"},
        {142, "VoReadonlyInt"},
        {143, "VoReadOnlyString"},
        {144, "VoRefreshRate"},
        {145, "VoSceneAsset"},
        {146, "VoString"},
        {147, "VoTimeSpan"},
        {149, "VoAppConfig"},
        {150, "VoStackTraceLogType"},
        {159, "VoAssetBundleAsset<Texture2D>"},
    };
    std::vector<std::pair<int, std::string>> engine;
    for (const VoGeneratedFactoryEntry& entry : VoGeneratedValueFactory::EngineEntries()) {
        engine.emplace_back(entry.Position, std::string(entry.Name));
    }
    EXPECT_EQ(engine, expected);

    // The built table keeps the engine's entries in the same order.
    std::set<std::type_index> engineTypes;
    for (const VoGeneratedFactoryEntry& entry : VoGeneratedValueFactory::EngineEntries()) engineTypes.insert(entry.Type);
    std::vector<std::pair<int, std::string>> inTable;
    for (const VoGeneratedFactoryEntry& entry : factory->Entries()) {
        if (engineTypes.count(entry.Type) > 0) inTable.emplace_back(entry.Position, std::string(entry.Name));
    }
    EXPECT_EQ(inTable, expected);
    // The generic instances of the table do not stand under their template.
    EXPECT_EQ(factory->Get(typeid(VoDictionary<>))->NativeType(), VoValueNativeType::Dictionary);
    EXPECT_EQ(factory->Get(typeid(VoList<>))->NativeType(), VoValueNativeType::List);
}

TEST_F(VoGeneratedValueFactoryTest, LaterModulesJoinTheTableAtTheirPlaces) {
    const auto& entries = factory->Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const VoGeneratedFactoryEntry& a, const VoGeneratedFactoryEntry& b) {
                                   return a.Position < b.Position;
                               }));
    EXPECT_EQ(entries.front().Type, std::type_index(typeid(GeneratedFirstValue)));
    EXPECT_EQ(entries.back().Type, std::type_index(typeid(GeneratedChecksOnlyValue)));
    EXPECT_TRUE(entries.back().TakesChecks);
    auto runtimeNamed = std::find_if(entries.begin(), entries.end(), [](const VoGeneratedFactoryEntry& entry) {
        return entry.Type == std::type_index(typeid(GeneratedRuntimeNamedValue));
    });
    ASSERT_NE(runtimeNamed, entries.end());
    EXPECT_EQ(runtimeNamed->Name, "GeneratedRuntimeNamedValue");

    auto checksOnly = factory->Get(typeid(GeneratedChecksOnlyValue));
    ASSERT_NE(checksOnly, nullptr);
    EXPECT_EQ(checksOnly->Checks(), VoValidityChecks::Default);
    EXPECT_EQ(factory->Get(typeid(GeneratedFirstValue))->Checks(), VoValidityChecks::Optional)
        << "the parameterless constructor when there is one";

    // A module registers once.
    const std::size_t before = entries.size();
    RegisterLaterModule();
    VoValueFactory::ResetForTests();
    auto* rebuilt = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->Entries().size(), before);
}

TEST_F(VoGeneratedValueFactoryTest, TableEntriesAreCreatedByTypeThroughTheTable) {
    // VoBool has no entry in the type registry: only the table can make it.
    ASSERT_EQ(VoTypeOf<VoBool>(), nullptr);
    auto first = VoValueFactory::CreateInstanceFromType<VoBool>();
    auto second = VoValueFactory::CreateInstanceFromType<VoBool>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->IsUndefined());
    EXPECT_EQ(first->Checks(), VoValidityChecks::Default);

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
    EXPECT_EQ(VoConfigDownloadUrl("levels.voa", "Config").GetItemKey(), "levels.voa");

    auto downloads = std::dynamic_pointer_cast<VoConfigDownloads>(factory->Get(typeid(VoConfigDownloads)));
    ASSERT_NE(downloads, nullptr);
    EXPECT_EQ(downloads->Key(), VoConfigDownloads::SingletonKey);
    EXPECT_NE(factory->Get(typeid(VoGameScreenConfig)), nullptr);
}

TEST_F(VoGeneratedValueFactoryTest, UnlistedTypesAreLeftToTheConstructorSearch) {
    EXPECT_EQ(factory->Get(typeid(VoStringSet)), nullptr);
    EXPECT_EQ(factory->Get(typeid(VoValue)), nullptr);
    // Each type stands in the table once.
    std::set<std::type_index> types;
    for (const VoGeneratedFactoryEntry& entry : factory->Entries()) {
        EXPECT_TRUE(types.insert(entry.Type).second) << entry.Name;
    }
}

}  // namespace
