/*
 * Builds players from parsed backend documents: scalar fields are read through BsonRead, while the
 * nested arrays go to GameDataBase and VirtualItem. The array form applies the single-document
 * reader to each entry.
 */
#include "engine/server/Player.h"

#include "engine/server/KelmbridgeBsonReader.h"

namespace Kelmbridge {

Player Player::FromBSONResponse(const VoBsonDocument& document) {
    Player player;
    player.accountId = BsonRead::Int32(document, "accountId");
    player.hvid = BsonRead::Text(document, "hvid");
    player.lumoId = BsonRead::Text(document, "lumoid");
    player.gameCenterId = BsonRead::Text(document, "gamecenter");
    player.facebookId = BsonRead::Text(document, "facebook");
    // Checked first because RequiredArray is for a field that must exist; without "data" the
    // vector stays empty.
    if (document.Contains("data")) {
        player.data = GameDataBase::FromBSONResponseArray(BsonRead::RequiredArray(document, "data"));
    }
    if (document.Contains("items")) {
        player.items = VirtualItem::FromBSONArrayResponse(BsonRead::RequiredArray(document, "items"));
    }
    return player;
}

std::vector<Player> Player::FromBSONArrayResponse(const VoBsonDocument& array) {
    return BsonRead::EachDocument<Player>(array, &Player::FromBSONResponse);
}

}  // namespace Kelmbridge
