// The factory table places of the server layer are filled and created by type.

#include <gtest/gtest.h>

#include "tests/engine_config/FactoryPlacesTestSupport.h"

namespace {

TEST(VoServerTypesTest, FillsEveryFactoryTablePlaceOfTheLayer) { ExpectLayerFillsItsFactoryPlaces("engine/server"); }

}  // namespace
