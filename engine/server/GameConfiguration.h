#pragma once
// Remote configurations of the backend service: one configuration with its
// JSON text, and the summary the service lists configurations by. Read from
// the "configs" of a configuration load; the remote-config service hands
// them to the config manager.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/base/DateTime.h"
#include "engine/server/VoBsonDocument.h"

namespace Kelmbridge {

class GameConfiguration {
public:
    explicit GameConfiguration(std::optional<std::string> configId) : id(std::move(configId)) {}

    // "configId"; "blockId" if present; with "config": "config", "segmentID",
    // "updatedAt" (then required); "accountPinId" and "validUntil" if present.
    static GameConfiguration FromBSON(const VoBsonDocument& document);

    // "[id] = value"
    std::string ToString() const;

    std::optional<std::string> id;
    std::optional<std::string> blockId;
    std::optional<std::string> value;
    std::optional<DateTime> updatedAt;
    std::optional<std::string> segmentId;
    std::optional<std::string> accountPinId;
    std::optional<DateTime> validUntil;
};

class GameConfigurationValueSummary {
public:
    explicit GameConfigurationValueSummary(std::optional<std::string> configId) : id(std::move(configId)) {}

    // "configId", then "configIdNum" (required); "updatedAt" only with
    // "configValueName", then required.
    static GameConfigurationValueSummary FromBSON(const VoBsonDocument& document);

    std::string ToString() const;

    int32_t integerID = 0;
    std::optional<std::string> id;
    std::optional<std::string> blockId;
    std::optional<DateTime> updatedAt;
    std::optional<std::string> configValueName;
    std::optional<std::string> accountPinId;
    std::optional<DateTime> validUntil;
};

}  // namespace Kelmbridge
