#pragma once
// A player of the backend service (the own one or a friend), with the
// identities it is known by, its game data and its item balances.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/GameDataBase.h"
#include "engine/server/VirtualItem.h"
#include "engine/server/VoBsonDocument.h"

namespace Kelmbridge {

class Player {
public:
    // "accountId" (required), "hvid", "lumoid", "gamecenter", "facebook";
    // then "data" and "items" when present.
    static Player FromBSONResponse(const VoBsonDocument& document);
    static std::vector<Player> FromBSONArrayResponse(const VoBsonDocument& array);

    int32_t accountId = 0;
    // The publisher account id.
    std::optional<std::string> hvid;
    // The social identity SDK's user id.
    std::optional<std::string> lumoId;
    std::optional<std::string> gameCenterId;
    std::optional<std::string> facebookId;
    std::vector<std::unique_ptr<GameDataBase>> data;
    std::vector<VirtualItem> items;
};

}  // namespace Kelmbridge
