/*
 * Reads configurations and their summaries from BSON and formats both as text. Fields that belong
 * together hang on one key: once it is present, its companion date must be readable too or the
 * whole read throws. Otherwise absent keys leave their optional members empty.
 */
#include "engine/server/GameConfiguration.h"

#include "engine/core/base/VoDateTimeExtensions.h"
#include "engine/server/KelmbridgeBsonReader.h"

namespace Kelmbridge {
namespace {

// An absent value prints like an empty one: a configuration with id "a" and no value gives "[a] =
// ".
std::string TextOf(const std::optional<std::string>& text) { return text.value_or(std::string()); }
std::string TextOf(const std::optional<DateTime>& date) {
    return date ? VoDateTimeExtensions::ToStringWithKind(*date) : std::string();
}

}  // namespace

GameConfiguration GameConfiguration::FromBSON(const VoBsonDocument& document) {
    GameConfiguration configuration(BsonRead::Text(document, "configId"));
    if (document.Contains("blockId")) configuration.blockId = BsonRead::Text(document, "blockId");
    // An entry without "config" is valid and leaves value, segmentId and updatedAt unset. With it,
    // a missing segment is tolerated because Text returns nullopt, but a missing date throws.
    if (document.Contains("config")) {
        configuration.value = BsonRead::Text(document, "config");
        configuration.segmentId = BsonRead::Text(document, "segmentID");
        configuration.updatedAt = BsonRead::Date(document, "updatedAt");
    }
    if (document.Contains("accountPinId")) configuration.accountPinId = BsonRead::Text(document, "accountPinId");
    // Date throws on an absent key, so the test keeps an entry without an expiry readable.
    if (document.Contains("validUntil")) configuration.validUntil = BsonRead::Date(document, "validUntil");
    return configuration;
}

std::string GameConfiguration::ToString() const { return "[" + TextOf(id) + "] = " + TextOf(value); }

GameConfigurationValueSummary GameConfigurationValueSummary::FromBSON(const VoBsonDocument& document) {
    GameConfigurationValueSummary summary(BsonRead::Text(document, "configId"));
    // Int32 has no empty result, so a summary without its number is rejected with
    // BsonReadException.
    summary.integerID = BsonRead::Int32(document, "configIdNum");
    if (document.Contains("blockId")) summary.blockId = BsonRead::Text(document, "blockId");
    if (document.Contains("configValueName")) {
        // Read before the name, so when the date is bad the error reported is the date's.
        summary.updatedAt = BsonRead::Date(document, "updatedAt");
        summary.configValueName = BsonRead::Text(document, "configValueName");
    }
    if (document.Contains("accountPinId")) summary.accountPinId = BsonRead::Text(document, "accountPinId");
    if (document.Contains("validUntil")) summary.validUntil = BsonRead::Date(document, "validUntil");
    return summary;
}

std::string GameConfigurationValueSummary::ToString() const {
    return "GameConfigurationValueSummary [integerID: " + std::to_string(integerID) + ", id: " + TextOf(id) +
           ", blockId: " + TextOf(blockId) + ", updatedAt: " + TextOf(updatedAt) +
           ", configValueName: " + TextOf(configValueName) + ", accountPinId: " + TextOf(accountPinId) +
           ", validUntil: " + TextOf(validUntil) + "]";
}

}  // namespace Kelmbridge
