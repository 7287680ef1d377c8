// The factory table places of the asset layer are filled and created by type.

#include <gtest/gtest.h>

#include "tests/engine_config/FactoryPlacesTestSupport.h"

namespace {

TEST(VoAssetTypesTest, FillsEveryFactoryTablePlaceOfTheLayer) { ExpectLayerFillsItsFactoryPlaces("engine/assets"); }

}  // namespace
