#pragma once
// Checks that a layer fills its factory table places: each is filled with the
// type the table lists for it, and creating that type by type gives a fresh
// instance each time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/config/values/VoGeneratedValueFactory.h"

inline void ExpectLayerFillsItsFactoryPlaces(const std::string& layer) {
    const std::vector<VoGeneratedFactoryEntry> engine = VoGeneratedValueFactory::EngineEntries();
    const VoFactoryTableCheck check = VoGeneratedValueFactory::CheckPlaces(engine);
    EXPECT_EQ(check.Faults, std::vector<std::string>{});
    for (const VoFactoryTablePlace& place : check.Unfilled) {
        EXPECT_NE(place.Layer, layer) << place.Position << " " << place.Name;
    }

    VoValueFactory* factory = VoValueFactory::GetFactory();
    ASSERT_NE(factory, nullptr);
    int created = 0;
    for (const VoGeneratedFactoryEntry& entry : engine) {
        if (entry.Position < 1 || entry.Position > VoGeneratedValueFactory::PlaceCount) continue;  // a fault above
        if (VoGeneratedValueFactory::Places()[entry.Position - 1].Layer != layer) continue;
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
