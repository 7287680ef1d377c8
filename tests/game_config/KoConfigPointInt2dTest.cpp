// The grid point record and the engine board position it becomes.

#include <gtest/gtest.h>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoField.h"
#include "game/config/KoConfigPointInt2d.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

// A level record holding points the way the game's records do.
class PointHolder : public VoDictionary<> {
public:
    // Size and GroupSize differ only in their code defaults: without arguments a point starts at
    // 0,0, while the two numbers give X and Y a start of 1,1.
    VO_FIELD(KoConfigPointInt2d, Size, VoValidityChecks::Optional);
    VO_FIELD(KoConfigPointInt2d, GroupSize, 1, 1, VoValidityChecks::Optional);
    VO_FIELD(VoList<KoConfigPointInt2d>, BoardSquares, VoValidityChecks::Optional);
};

class KoConfigPointInt2dTest : public KoGameRecordTest {};

TEST_F(KoConfigPointInt2dTest, AbsentPointsReadAsTheirCodeDefaults) {
    PointHolder holder;
    // Neither point is in the JSON, so their values must come from the code. The source check on X
    // and Y tells a default of 1 from a decoded 1.
    holder.Decode(KoParse(R"({"BoardSquares":[]})"), VoValueSource::AppBundle);
    EXPECT_EQ(holder.Size->MakeSceneObject(), VoPointInt2d(0, 0));
    EXPECT_EQ(holder.GroupSize->MakeSceneObject(), VoPointInt2d(1, 1));
    EXPECT_TRUE(holder.GroupSize->X->IsFromSource(VoValueSource::CodeDefault));
    EXPECT_TRUE(holder.GroupSize->Y->IsFromSource(VoValueSource::CodeDefault));
    EXPECT_EQ(holder.GroupSize->Checks(), VoValidityChecks::Optional);
    // Optional points that were never decoded must not make the holder invalid.
    holder.Validate(VoValidationMode::Silent, true);
    EXPECT_TRUE(holder.IsValid()) << holder.GetValidationMessage(true);
}

TEST_F(KoConfigPointInt2dTest, DecodedPointsBecomeBoardPositionsByValue) {
    PointHolder holder;
    // Single coordinates are left out on purpose: {"X":2} becomes 2,0 and {"Y":-1} becomes 0,-1,
    // so negative values are kept as well.
    holder.Decode(KoParse(R"({"Size":{"X":2},"GroupSize":{"X":3,"Y":2},"BoardSquares":[{"X":6,"Y":7},{"Y":-1}]})"),
                  VoValueSource::AppBundle);
    EXPECT_EQ(holder.Size->MakeSceneObject(), VoPointInt2d(2, 0));
    EXPECT_EQ(holder.GroupSize->MakeSceneObject(), VoPointInt2d(3, 2));
    ASSERT_EQ(holder.BoardSquares->Count(), 2);
    EXPECT_EQ(holder.BoardSquares->Item(0)->MakeSceneObject(), VoPointInt2d(6, 7));
    EXPECT_EQ(holder.BoardSquares->Item(1)->MakeSceneObject(), VoPointInt2d(0, -1));

    // Taken before the next decode, which changes X to 9. The copy must stay at 3,2, while the
    // record then gives 9,2, since the Y not mentioned keeps its decoded value.
    const VoPointInt2d copy = holder.GroupSize->MakeSceneObject();
    holder.Decode(KoParse(R"({"GroupSize":{"X":9}})"), VoValueSource::Downloaded);
    EXPECT_EQ(copy, VoPointInt2d(3, 2));
    EXPECT_EQ(holder.GroupSize->MakeSceneObject(), VoPointInt2d(9, 2));
}

TEST_F(KoConfigPointInt2dTest, TheFactoryBuildsListItemsWithDefaultChecks) {
    const VoGeneratedFactoryEntry* entry = TableEntry<KoConfigPointInt2d>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->TakesChecks);
    auto point = VoValue::CreateInstanceFromType<KoConfigPointInt2d>();
    ASSERT_NE(point, nullptr);
    // A point made by the factory gets Default checks, unlike the holder's fields, which ask for
    // Optional.
    EXPECT_EQ(point->Checks(), VoValidityChecks::Default);
    EXPECT_EQ(point->MakeSceneObject(), VoPointInt2d(0, 0));
}

}  // namespace
