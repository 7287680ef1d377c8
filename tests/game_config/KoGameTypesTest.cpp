// The content records' registration lines: full name, registered base and
// place in the generated factory table.

#include <gtest/gtest.h>

#include <string>
#include <typeindex>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/config/KoBannedWords.h"
#include "game/config/KoConfigPointInt2d.h"
#include "game/config/KoConsumable.h"
#include "game/config/KoContinueLevel.h"
#include "game/config/KoDialogScenes.h"
#include "game/config/KoErrorStringConfig.h"
#include "game/config/KoLevelAdjustmentTable.h"
#include "game/config/KoScreens.h"
#include "game/config/KoServerLockedContent.h"
#include "game/config/KoStarCostOverrides.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

// Adds nothing to the base fixture except a suite name of its own; SetUp there registers the
// game's types and resets the factory before the test asks for it.
class KoGameTypesTest : public KoGameRecordTest {};

TEST_F(KoGameTypesTest, EachRecordHasItsTablePlaceAndBase) {
    struct Case {
        // A type_index can be stored in an array and compared, which a bare type_info cannot, and
        // it serves as the key for the table entries, the registry and the factory alike.
        std::type_index type;
        int position;
        const char* name;
        std::type_index base;
    };
    // Each row gives the type, its place, its short name and its registered base.
    // KoLevelAdjustmentTable, for example, is expected at place 71 with the list of its ranges as
    // base, while a plain list such as VoList<KoConsumable> has VoListBase. The places have gaps,
    // so a row's index says nothing about its position.
    const Case cases[] = {
        {typeid(KoConsumable), 7, "KoConsumable", typeid(VoDictionary<>)},
        {typeid(KoConfigPointInt2d), 21, "KoConfigPointInt2d", typeid(VoDictionary<>)},
        {typeid(KoBannedWords), 64, "KoBannedWords", typeid(VoClientConfigFile)},
        {typeid(KoContinueLevel), 65, "KoContinueLevel", typeid(VoDictionary<>)},
        {typeid(KoDialogScenes), 66, "KoDialogScenes", typeid(VoClientConfigFile)},
        {typeid(KoErrorStringConfig), 67, "KoErrorStringConfig", typeid(VoClientConfigFile)},
        {typeid(KoLevelAdjustmentRange), 70, "KoLevelAdjustmentRange", typeid(VoDictionary<>)},
        {typeid(KoLevelAdjustmentTable), 71, "KoLevelAdjustmentTable", typeid(VoList<KoLevelAdjustmentRange>)},
        {typeid(KoScreens), 75, "KoScreens", typeid(VoClientConfigFile)},
        {typeid(KoServerLockedContent), 76, "KoServerLockedContent", typeid(VoClientConfigFile)},
        {typeid(KoStarCostOverrides), 77, "KoStarCostOverrides", typeid(VoClientConfigFile)},
        {typeid(VoList<KoConsumable>), 158, "VoList<KoConsumable>", typeid(VoListBase)},
        {typeid(VoStringBackedEnum<ConsumableType>), 164, "VoStringBackedEnum<ConsumableType>",
         typeid(VoEnumBase<ConsumableType>)},
    };
    auto* factory = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
    ASSERT_NE(factory, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VoGeneratedFactoryEntry* found = nullptr;
        for (const VoGeneratedFactoryEntry& entry : factory->Entries()) {
            if (entry.Type == c.type) found = &entry;
        }
        // A missing entry ends the whole test here, because the lines below read through the
        // pointer. A wrong place or name only marks the row as failed and the loop goes on.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Position, c.position);
        EXPECT_EQ(found->Name, c.name);
        // Place and name come from the factory table, the base from the type registry, so a row
        // passes only when both know the type.
        const VoType* type = VoTypeRegistry::Instance().Find(c.type);
        ASSERT_NE(type, nullptr);
        ASSERT_NE(type->BaseType(), nullptr);
        EXPECT_EQ(type->BaseType()->TypeId(), c.base);
        // Get has to produce a value, which shows that the entry can create its type and is not
        // just listed.
        EXPECT_NE(factory->Get(c.type), nullptr);
    }
    EXPECT_EQ(VoTypeOf<KoConsumable>()->FullName(), "Quorvalen.Game.Config.KoConsumable");
}

}  // namespace
