// Ordered sets are declared in headers across the game, so their header must
// stay free of the JSON DOM; this file includes it alone and still gets the
// keyed JSON form.

#include "engine/config/appconfig/VoOrderedSet.h"

#if defined(BOOST_JSON_HPP) || defined(BOOST_JSON_VALUE_HPP) || defined(BOOST_JSON_DETAIL_CONFIG_HPP)
#error "VoOrderedSet.h must not pull in Boost.JSON"
#endif

#include <gtest/gtest.h>

namespace {

// A placement id keyed by its own text.
class HeaderOnlyPlacementId : public VoString, public IVoKeyedItem {
public:
    HeaderOnlyPlacementId() : VoString(VoValidityChecks::Default) {}
    std::string GetItemKey() const override { return Value().value_or(std::string()); }
};

TEST(VoOrderedSetHeaderTest, SetTypeMadeWithoutTheJsonDomWritesItsLayersByKey) {
    auto set = std::make_shared<VoOrderedSet<HeaderOnlyPlacementId>>();
    IVoList& view = static_cast<VoValue&>(*set).AsList();
    for (const char* id : {"top", "side"}) {
        view.InsertDefaultValue(view.Count(), VoValueSource::LocalTest);
        set->Item(view.Count() - 1)->SetValue(std::string(id));
    }
    // The whole set as an array, a later layer's items by key.
    EXPECT_EQ(set->ToJsonString(0, VoValueSource::Any), R"(["top","side"])");
    EXPECT_EQ(set->ToJsonString(0, VoValueSource::UnsavedChanges), R"({"top":"top","side":"side"})");
    EXPECT_EQ(set->Item("side").Key(), "1");
}

}  // namespace
