#include "game/backend/KoAnalytics.h"

#include <boost/json.hpp>

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/values/VoJson.h"

namespace {

class DroppingSink final : public IKoAnalyticsSink {
public:
    void Send(const std::string&, const std::string&) override {}
};

void AddDictionary(boost::json::object& payload, const char* key, const VoJsonDictionary* dictionary) {
    if (dictionary == nullptr) return;
    // A dictionary cannot encode itself through a const view.
    std::optional<boost::json::value> node = const_cast<VoJsonDictionary*>(dictionary)->Encode(VoValueSource::Any);
    payload[key] = node ? std::move(*node) : boost::json::value(boost::json::object());
}

void AddLevelData(boost::json::object& payload, const VoJsonDictionary* levelData) {
    AddDictionary(payload, "level_data", levelData);
}

}  // namespace

KoAnalytics::KoAnalytics() : _sink(std::make_shared<DroppingSink>()) {}

void KoAnalytics::SetSink(std::shared_ptr<IKoAnalyticsSink> sink) {
    _sink = sink ? std::move(sink) : std::make_shared<DroppingSink>();
}

void KoAnalytics::PuzzleLoadStart() { _puzzleLoadStart = DateTime::UtcNow(); }

void KoAnalytics::PuzzleLoadStop() { _puzzleLoadTime = DateTime::UtcNow() - _puzzleLoadStart; }

std::string KoAnalytics::GetPuzzleLoadTime() const {
    const double seconds = _puzzleLoadTime.TotalSeconds();
    if (!std::isfinite(seconds)) return "0.00";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", seconds);
    // The invariant "N2": groups of three digits before the point.
    std::string text = buffer;
    const std::size_t digitsStart = text[0] == '-' ? 1 : 0;
    for (std::size_t point = text.find('.'); point > digitsStart + 3; point -= 3) text.insert(point - 3, ",");
    return text;
}

void KoAnalytics::LogBadSpinLimitReached(const VoJsonDictionary* levelData) {
    boost::json::object payload;
    AddLevelData(payload, levelData);
    Send(BadSpinLimitReachedEvent, VoJson::Write(payload));
}

void KoAnalytics::LogCustomEvent(const std::string& eventName, const VoJsonDictionary* levelData) {
    boost::json::object payload;
    AddLevelData(payload, levelData);
    Send(eventName, VoJson::Write(payload));
}

void KoAnalytics::LogPowerupAdded(const std::string& powerupName, int amount, const std::string& location,
                                  const std::string& levelKey, bool isFree, const VoJsonDictionary* levelData) {
    boost::json::object payload;
    payload["power_up"] = boost::json::object{{"name", powerupName}, {"action", "gain"}, {"value", amount},
                                              {"free", isFree ? "1" : "0"}, {"location", location},
                                              {"level_key", levelKey}};
    AddLevelData(payload, levelData);
    Send(PowerupAddedEvent, VoJson::Write(payload));
}

void KoAnalytics::LogPowerupRemoved(const std::string& powerupName, int amount, const std::string& location,
                                    const std::string& levelKey, const VoJsonDictionary* levelData) {
    boost::json::object payload;
    payload["power_up"] = boost::json::object{{"name", powerupName}, {"action", "loss"}, {"value", amount},
                                              {"free", "0"}, {"location", location}, {"level_key", levelKey}};
    AddLevelData(payload, levelData);
    Send(PowerupRemovedEvent, VoJson::Write(payload));
}

void KoAnalytics::LogCurrencyAdded(const std::string& currencyType, int amount, const std::string& location,
                                   int transactionId, const VoJsonDictionary* levelData,
                                   const VoJsonDictionary* purchaseData) {
    boost::json::object payload;
    payload["currency"] = boost::json::object{{"name", currencyType}, {"tid", transactionId}, {"action", "gain"},
                                              {"value", amount},      {"location", location}, {"power_up_name", ""},
                                              {"power_up_value", ""}};
    AddLevelData(payload, levelData);
    AddDictionary(payload, "purchase", purchaseData);
    Send(CurrencyActionEvent, VoJson::Write(payload));
}

void KoAnalytics::LogCurrencyRemoved(const std::string& currencyType, int amount, const std::string& location,
                                     const std::string& powerupName, int powerupQuantity, int transactionId,
                                     const VoJsonDictionary* levelData) {
    boost::json::object payload;
    payload["currency"] = boost::json::object{{"name", currencyType},       {"tid", transactionId},
                                              {"action", "loss"},           {"value", amount},
                                              {"location", location},       {"power_up_name", powerupName},
                                              {"power_up_value", powerupQuantity}};
    AddLevelData(payload, levelData);
    Send(CurrencyActionEvent, VoJson::Write(payload));
}

void KoAnalytics::Send(const std::string& eventName, const std::string& payloadJson) {
    _sink->Send(eventName, payloadJson);
}
