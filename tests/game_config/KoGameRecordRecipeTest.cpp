// A game record written the way the game's records are: its class with one
// line per field, an enum declared inside it, and one registration line. The
// game's program creates it by type, by name and through the factory table.

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/config/KoGameTypes.h"

#include <gtest/gtest.h>

#include <mutex>

// A reward granted at the end of a level.
class KoSampleReward : public VoDictionary<> {
public:
    // Lives = 9 leaves a gap after Hammer, so the enum is not sequential, and the RewardKind field
    // below has to say so with NonSequential.
    VO_NESTED_ENUM(Kind, "Quorvalen.Game.Config", Coins, Hammer, Lives = 9);

    VO_FIELD(VoStringBackedEnum<Kind>, RewardKind, Kind::Coins, VoEnumType::NonSequential);
    // The 1 is what a new record holds before anything is decoded; the creation test reads it
    // back.
    VO_FIELD(VoInt, Amount, 1, VoValidityChecks::Positive);
    VO_FIELD(VoString, Note, VoValidityChecks::Optional);
    VO_FIELD(VoList<VoStringBackedEnum<Kind>>, Extras);
};

VO_REGISTER_ENUM_VALUES(KoSampleReward::Kind);

namespace {

// Registered and expected through this one constant, so both sides move together. The highest
// place the other tests here look for is 164.
constexpr int kSamplePlace = 5000;

// What a game module's registration function holds for the record.
void RegisterSampleTypes() {
    // SetUp runs before each test of the fixture, but the type registry is shared by the whole
    // process, so the flag keeps the sample from being added a second time.
    static std::once_flag once;
    std::call_once(once, [] {
        KoRegisterGameTypes();
        VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Config");
        // The second type argument is the base that BaseType() reports later. The full name is the
        // namespace given to the list plus the class name.
        types.Add<KoSampleReward, VoDictionary<>>(kSamplePlace);
    });
}

class KoGameRecordRecipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration goes before the reset, so that the factory the test then asks for is made
        // when the sample's entry is already there.
        RegisterSampleTypes();
        VoValueFactory::ResetForTests();
    }
    void TearDown() override { VoValueFactory::ResetForTests(); }
};

TEST_F(KoGameRecordRecipeTest, TheRegistrationLineGivesNameBaseAndTablePlace) {
    const VoType* type = VoTypeOf<KoSampleReward>();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FullName(), "Quorvalen.Game.Config.KoSampleReward");
    EXPECT_EQ(type->Module().Name(), VoModuleNames::Game);
    ASSERT_NE(type->BaseType(), nullptr);
    EXPECT_EQ(type->BaseType()->TypeId(), std::type_index(typeid(VoDictionary<>)));

    auto* factory = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
    ASSERT_NE(factory, nullptr);
    bool listed = false;
    // The expectations inside the loop do not run if no entry matches, and the test would then
    // pass without checking a thing. The listed flag turns that case into a failure.
    for (const VoGeneratedFactoryEntry& entry : factory->Entries()) {
        if (entry.Type == typeid(KoSampleReward)) {
            listed = true;
            EXPECT_EQ(entry.Position, kSamplePlace);
            EXPECT_EQ(entry.Name, "KoSampleReward");
        }
    }
    EXPECT_TRUE(listed);
    // The engine's entries are in the game's table too.
    EXPECT_NE(factory->Get(typeid(VoInt)), nullptr);
}

TEST_F(KoGameRecordRecipeTest, CreatedByTypeAndByNameItDecodesAndWritesBack) {
    std::shared_ptr<KoSampleReward> byType = VoValue::CreateInstanceFromType<KoSampleReward>();
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(byType->Amount->Value(), 1);

    const VoType* named = VoTypeRegistry::Instance().FindByFullName("Quorvalen.Game.Config.KoSampleReward");
    ASSERT_NE(named, nullptr);
    // Creation by name goes through the registry's type and gives back the base class, hence the
    // cast before the fields can be reached.
    std::shared_ptr<VoValue> byName = VoValue::CreateInstanceFromType(*named);
    auto reward = std::dynamic_pointer_cast<KoSampleReward>(byName);
    ASSERT_NE(reward, nullptr);
    EXPECT_NE(reward, byType);

    reward->Decode(*VoJson::Parse(R"({"RewardKind":"Lives","Amount":3,"Extras":["Hammer","Coins"]})").Value,
                   VoValueSource::Downloaded);
    EXPECT_EQ(reward->RewardKind->Value(), KoSampleReward::Kind::Lives);
    EXPECT_EQ(reward->Amount->Value(), 3);
    EXPECT_EQ(reward->Extras->Count(), 2);
    // The comparison is on the exact text, so key order counts: the keys follow the order of the
    // field lines. Note was not in the input and is left out of the output.
    EXPECT_EQ(VoJson::Write(*reward->Encode(VoValueSource::Any)),
              R"({"RewardKind":"Lives","Amount":3,"Extras":["Hammer","Coins"]})");
}

TEST(KoNestedEnumTest, TheDeclarationIsTheDescription) {
    const VoEnumDescription& kind = VoEnumDescriptionOf<KoSampleReward::Kind>();
    EXPECT_EQ(kind.QualifiedName(), "Quorvalen.Game.Config.KoSampleReward.Kind");
    EXPECT_EQ(kind.Count(), 3u);
    // NameOf takes the member's value, not its index: there are 3 members, yet 9 is a valid
    // argument.
    EXPECT_EQ(kind.NameOf(9), "Lives");
    EXPECT_FALSE(kind.IsSequential());
    EXPECT_EQ(ToString(KoSampleReward::Kind::Hammer), "Hammer");
    // Compares addresses: the lookup by name must return the same description object as the lookup
    // by type, not an equal copy.
    EXPECT_EQ(VoFindEnumDescription("Quorvalen.Game.Config.KoSampleReward.Kind"), &kind);
}

}  // namespace
