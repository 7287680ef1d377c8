// The factory table places of the asset layer: each is filled with the type the
// table lists for it, and creating that type by type gives a fresh instance.

#include "engine/config/VoGeneratedValueFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

namespace {

TEST(VoAssetTypesTest, FillsEveryFactoryTablePlaceOfTheLayer) {
    const std::vector<VoGeneratedFactoryEntry> engine = VoGeneratedValueFactory::EngineEntries();
    const VoFactoryTableCheck check = VoGeneratedValueFactory::CheckPlaces(engine);
    EXPECT_EQ(check.Faults, std::vector<std::string>{});
    for (const VoFactoryTablePlace& place : check.Unfilled) {
        EXPECT_NE(place.Layer, "engine/assets") << place.Position << " " << place.Name;
    }

    VoValueFactory* factory = VoValueFactory::GetFactory();
    ASSERT_NE(factory, nullptr);
    int created = 0;
    for (const VoGeneratedFactoryEntry& entry : engine) {
        if (entry.Position < 1 || entry.Position > VoGeneratedValueFactory::PlaceCount) continue;  // a fault above
        if (VoGeneratedValueFactory::Places()[entry.Position - 1].Layer != "engine/assets") continue;
        SCOPED_TRACE(entry.Name);
        std::shared_ptr<VoValue> first = factory->Get(entry.Type);
        ASSERT_NE(first, nullptr);
        const VoValue& made = *first;
        EXPECT_EQ(std::type_index(typeid(made)), entry.Type);
        EXPECT_NE(factory->Get(entry.Type), first);
        ++created;
    }
    EXPECT_GT(created, 0);
}

}  // namespace
