#pragma once
// Runs reply bytes through validation and every backend record reader, on
// the document and on each document and array nested in it. Shared by the
// mutation rounds of the tests and the libFuzzer target: a crash or a
// sanitizer report is a finding; a refused reply or a BsonReadException is
// the expected outcome for bad input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "engine/server/ActionSet.h"
#include "engine/server/GameConfiguration.h"
#include "engine/server/GameDataBase.h"
#include "engine/server/KelmbridgeBsonReader.h"
#include "engine/server/Player.h"
#include "engine/server/Product.h"
#include "engine/server/VirtualItem.h"
#include "engine/server/VirtualItemInfo.h"
#include "engine/server/VoBsonDocument.h"

namespace KelmbridgeReplyHarness {

template <class Read>
void Try(Read&& read) {
    try {
        read();
    } catch (const Kelmbridge::BsonReadException&) {}
}

inline void ReadAsRecords(const VoBsonDocument& document) {
    using namespace Kelmbridge;
    if (document.IsArray()) {
        Try([&] { (void)GameDataBase::FromBSONResponseArray(document); });
        Try([&] { (void)VirtualItem::FromBSONArrayResponse(document); });
        Try([&] { (void)VirtualItemInfo::FromBSONArrayResponse(document); });
        Try([&] { (void)RechargeRate::FromBSONArrayResponse(document); });
        Try([&] { (void)Player::FromBSONArrayResponse(document); });
        Try([&] { (void)Product::FromBSONArrayResponse(document); });
        Try([&] { (void)ProductPurchaseCostVirtualItem::FromBSONArrayResponse(document); });
        Try([&] { (void)Action::FromBSONArrayResponse(document); });
        Try([&] { (void)ActionSet::FromBSONArrayResponse(document); });
        return;
    }
    Try([&] { (void)GameConfiguration::FromBSON(document).ToString(); });
    Try([&] { (void)GameConfigurationValueSummary::FromBSON(document).ToString(); });
    Try([&] {
        std::unique_ptr<GameDataBase> value = GameDataBase::FromBSONResponse(document);
        (void)value->ToString();
        // What was read writes back into a document that reads again.
        if (!VoBsonDocument::Parse(value->ToBSON().Bytes())) std::abort();
    });
    Try([&] { (void)VirtualItem::FromBSONResponse(document).ToString(); });
    Try([&] { (void)VirtualItemInfo::FromBSONResponse(document); });
    Try([&] { (void)Player::FromBSONResponse(document); });
    Try([&] { (void)Product::FromBSONResponse(document); });
    Try([&] { (void)ProductAction::FromBSONResponse(document); });
    Try([&] { (void)ProductSoftPurchase::FromBSONResponse(document); });
    Try([&] { (void)ActionSet::FromBSONResponse(document); });
    Try([&] { (void)ActionSetResult::FromBSONResponse(document); });
}

inline void ReadEverywhere(const VoBsonDocument& document, int depth = 0) {
    ReadAsRecords(document);
    for (const VoBsonElement& element : document.Elements()) {
        // Every conversion on every element, whatever its kind.
        const std::string key(element.Key());
        Try([&] { (void)Kelmbridge::BsonRead::Text(document, key); });
        Try([&] { (void)Kelmbridge::BsonRead::Int32(document, key); });
        Try([&] { (void)Kelmbridge::BsonRead::Double(document, key); });
        Try([&] { (void)Kelmbridge::BsonRead::Date(document, key); });
        Try([&] { (void)Kelmbridge::BsonRead::Binary(document, key); });
        if ((element.Type() == VoBsonType::Document || element.Type() == VoBsonType::Array) && depth < 8) {
            ReadEverywhere(element.AsDocument(), depth + 1);
        }
    }
}

// 0 always, as libFuzzer wants.
inline int DecodeReply(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::optional<VoBsonDocument> reply = VoBsonDocument::Parse(std::span<const std::uint8_t>(data, size), &error);
    if (!reply) {
        if (error.empty()) std::abort();
        return 0;
    }
    ReadEverywhere(*reply);
    return 0;
}

}  // namespace KelmbridgeReplyHarness
