#pragma once
// Shared by the game's record tests: registration before the first creation
// by type, JSON helpers, a log capture, and the golden check of an enum's
// members through both of its JSON forms.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/config/values/VoValue.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/PlatformLog.h"

inline boost::json::value KoParse(std::string_view text) {
    VoJsonParseResult result = VoJson::Parse(text);
    EXPECT_TRUE(result.Ok()) << text;
    return result.Ok() ? *result.Value : boost::json::value();
}

// The compact JSON a value writes for every source; "" when it writes nothing.
inline std::string KoWrite(VoValue& value) {
    std::optional<boost::json::value> node = value.Encode(VoValueSource::Any);
    return node ? VoJson::Write(*node) : std::string();
}

// Registers the game's classes once and starts each test on a fresh factory.
class KoGameRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        KoRegisterGameTypes();
        VoValueFactory::ResetForTests();
    }
    void TearDown() override { VoValueFactory::ResetForTests(); }

    // The factory table's entry for T, or null.
    template <class T>
    static const VoGeneratedFactoryEntry* TableEntry() {
        auto* factory = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
        if (factory == nullptr) return nullptr;
        for (const VoGeneratedFactoryEntry& entry : factory->Entries()) {
            if (entry.Type == typeid(T)) return &entry;
        }
        return nullptr;
    }
};

// The platform log of one test; the previous sink comes back afterwards.
class KoLogCapture {
public:
    KoLogCapture() : sink(std::make_shared<platform::CapturingLogSink>()) {
        _previous = platform::PlatformLog::SetSink(sink);
    }
    ~KoLogCapture() { platform::PlatformLog::SetSink(_previous); }
    KoLogCapture(const KoLogCapture&) = delete;
    KoLogCapture& operator=(const KoLogCapture&) = delete;

    std::shared_ptr<platform::CapturingLogSink> sink;

private:
    std::shared_ptr<platform::LogSink> _previous;
};

struct KoEnumRow {
    const char* Name;
    int32_t Value;
};

// The enum has exactly these members in this order, and each one reads back
// from and writes to its number (VoEnum) and its name (VoStringBackedEnum).
template <class E>
void ExpectEnumGoldenTable(std::string_view qualifiedName, const std::vector<KoEnumRow>& rows) {
    const VoEnumDescription& description = VoEnumDescriptionOf<E>();
    EXPECT_EQ(description.QualifiedName(), qualifiedName);
    ASSERT_EQ(description.Count(), rows.size()) << qualifiedName;
    for (size_t i = 0; i < rows.size(); ++i) {
        const KoEnumRow& row = rows[i];
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(description.Members()[i].Name, row.Name);
        EXPECT_EQ(description.Members()[i].Value, row.Value);

        auto number = std::make_shared<VoEnum<E>>(VoEnumType::NonSequential);
        number->Decode(KoParse(std::to_string(row.Value)), VoValueSource::AppBundle);
        EXPECT_EQ(number->ValueAsInt(), row.Value);
        EXPECT_EQ(number->ToString(), row.Name);
        EXPECT_EQ(KoWrite(*number), std::to_string(row.Value));

        auto name = std::make_shared<VoStringBackedEnum<E>>(VoEnumType::NonSequential);
        const std::string quoted = std::string("\"") + row.Name + "\"";
        name->Decode(KoParse(quoted), VoValueSource::AppBundle);
        EXPECT_FALSE(name->IsUndefined());
        EXPECT_EQ(name->ValueAsInt(), row.Value);
        EXPECT_EQ(KoWrite(*name), quoted);
    }
}
