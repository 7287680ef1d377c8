// The factory table places of the presentation layer (the language record
// and the text-table string) are filled and created by type.

#include <gtest/gtest.h>

#include "engine/presentation/VoPresentationTypes.h"
#include "tests/engine_config/FactoryPlacesTestSupport.h"

namespace {

TEST(VoPresentationTypesTest, FillsEveryFactoryTablePlaceOfTheLayer) {
    VoRegisterPresentationTypes();
    ExpectLayerFillsItsFactoryPlaces("engine/presentation");
}

}  // namespace
