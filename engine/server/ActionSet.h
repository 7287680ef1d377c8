#pragma once
// Action sets of the backend service: a named list of operations, and what
// running one ("execActionSet", "applyPurchase") returned.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/server/GameDataBase.h"
#include "engine/server/VirtualItem.h"
#include "engine/server/VoBsonDocument.h"

namespace Kelmbridge {

class Action {
public:
    static Action FromBSONResponse(const VoBsonDocument& document);
    static std::vector<Action> FromBSONArrayResponse(const VoBsonDocument& array);

    std::optional<std::string> operation;
    std::optional<std::string> operand1Type;
    std::optional<std::string> operand1;
    std::optional<std::string> operand2Type;
    std::optional<std::string> operand2;
};

class ActionSet {
public:
    // "name"; "actionList" (required array); "desc" and "metaData" when present.
    static ActionSet FromBSONResponse(const VoBsonDocument& document);
    static std::vector<ActionSet> FromBSONArrayResponse(const VoBsonDocument& array);

    std::optional<std::string> name;
    std::vector<Action> actions;
    std::optional<std::string> desc;
    std::optional<std::string> metaData;
};

class ActionSetResult {
public:
    // Reads the whole reply document of a run: "actionSet", "updatedAt"
    // (required), then "items" and "data" when present.
    static ActionSetResult FromBSONResponse(const VoBsonDocument& document);

    std::optional<std::string> actionSet;
    DateTime updatedAt;
    std::vector<std::unique_ptr<GameDataBase>> gameData;
    std::vector<VirtualItem> items;
};

}  // namespace Kelmbridge
