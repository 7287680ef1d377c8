/*
 * Turns BSON replies into actions, action sets and run results. The single-document readers pull
 * fields by key through BsonRead, and the array readers pass those same functions to
 * BsonRead::EachDocument. No state is kept between calls, and a BsonReadException from a nested
 * read is not caught here, so a caller gets a fully read object or none.
 */
#include "engine/server/ActionSet.h"

#include "engine/server/KelmbridgeBsonReader.h"

namespace Kelmbridge {

Action Action::FromBSONResponse(const VoBsonDocument& document) {
    Action action;
    // Text gives nullopt for an absent or null key, so an action with one operand still reads; an
    // Int32 operand of 5 arrives as "5".
    action.operation = BsonRead::Text(document, "operation");
    action.operand1Type = BsonRead::Text(document, "operand1Type");
    action.operand1 = BsonRead::Text(document, "operand1");
    action.operand2Type = BsonRead::Text(document, "operand2Type");
    action.operand2 = BsonRead::Text(document, "operand2");
    return action;
}

std::vector<Action> Action::FromBSONArrayResponse(const VoBsonDocument& array) {
    return BsonRead::EachDocument<Action>(array, &Action::FromBSONResponse);
}

ActionSet ActionSet::FromBSONResponse(const VoBsonDocument& document) {
    ActionSet set;
    set.name = BsonRead::Text(document, "name");
    set.actions = Action::FromBSONArrayResponse(BsonRead::RequiredArray(document, "actionList"));
    if (document.Contains("desc")) set.desc = BsonRead::Text(document, "desc");
    if (document.Contains("metaData")) set.metaData = BsonRead::Text(document, "metaData");
    return set;
}

std::vector<ActionSet> ActionSet::FromBSONArrayResponse(const VoBsonDocument& array) {
    return BsonRead::EachDocument<ActionSet>(array, &ActionSet::FromBSONResponse);
}

ActionSetResult ActionSetResult::FromBSONResponse(const VoBsonDocument& document) {
    ActionSetResult result;
    result.actionSet = BsonRead::Text(document, "actionSet");
    result.updatedAt = BsonRead::Date(document, "updatedAt");
    // RequiredArray throws on an absent key, so this test is what makes the list optional.
    if (document.Contains("items")) {
        result.items = VirtualItem::FromBSONArrayResponse(BsonRead::RequiredArray(document, "items"));
    }
    if (document.Contains("data")) {
        result.gameData = GameDataBase::FromBSONResponseArray(BsonRead::RequiredArray(document, "data"));
    }
    return result;
}

}  // namespace Kelmbridge
