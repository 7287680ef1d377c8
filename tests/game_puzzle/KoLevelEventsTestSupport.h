#pragma once
// Shared by the level-event tests: a logic with a level put in by hand
// (level loading belongs to the game logic), records decoded from JSON,
// pieces on the logic's boards, a result tree builder, and payloads and
// conditions that record what they were shown.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/config/KoConfigEvent.h"
#include "game/config/KoConfigLevel.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoEventPayload.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "platform/engine/PlatformLog.h"
#include "tests/game_config/KoGemContentTestSupport.h"
#include "tests/game_puzzle/KoRulesTestSupport.h"

struct KoGameLogicTestAccess {
    static void SetLevel(KoGameLogic& logic, std::shared_ptr<KoLevelDefinition> level) {
        logic._levelDefinition = std::move(level);
    }
    static void DisableAnalytics(KoGameLogic& logic) { logic._disableAnalytics = true; }
    // A lookahead copy's hint, marked as the game marks it.
    static void MarkHintUnread(const KoGameLogic& logic, KoGameLogic& lookahead) { logic.MarkHintUnread(lookahead); }
    static bool HintUnread(const KoGameLogic& logic) { return logic._hintUnread; }
    static bool DropPassUnread(const KoGameLogic& logic) { return logic._dropPassUnread; }
    static void SetDropPassUnread(KoGameLogic& logic, bool unread) { logic._dropPassUnread = unread; }
    static void SetHintUnread(KoGameLogic& logic, bool unread) { logic._hintUnread = unread; }
    static void SetSpot(KoGameLogic& logic, std::shared_ptr<const KoProgressSpot> spot) {
        logic._currentSpot = std::move(spot);
    }
    // Powerups fired so far: area, horizontal, vertical, superwild, combined.
    static std::vector<int> PowerupsUsed(const KoGameLogic& logic) {
        return {logic._aBurstsUsed, logic._hBurstsUsed, logic._vBurstsUsed, logic._superWildsUsed,
                logic._comboBurstsUsed};
    }
    static std::vector<VoPointInt3d>& CombinedSuperwildDestinations(KoGameLogic& logic) {
        return logic._combinedSuperwildDestinations;
    }
    // What a move does to the post-move pass: the next call collects.
    static void BeginPostMovePass(KoGameLogic& logic) {
        logic._hasAccumulatedPostMatchActions = false;
        logic._hasDonePostMatchActions = false;
    }
    // Records collected, stages still to run.
    static void SetPostMoveCollected(KoGameLogic& logic) {
        logic._hasAccumulatedPostMatchActions = true;
        logic._hasDonePostMatchActions = false;
    }
    static bool PostMovePassDone(const KoGameLogic& logic) { return logic._hasDonePostMatchActions; }
    static const std::vector<std::vector<KoGameLogic::PostMoveRecord>>& PostMoveRecords(const KoGameLogic& logic) {
        return logic._postMoveParameters;
    }
    static const std::vector<std::vector<KoGemPiece*>>& PostMoveSources(const KoGameLogic& logic) {
        return logic._postMoveSources;
    }
    static std::size_t PostMoveSlotCount(const KoGameLogic& logic) { return logic._postMoveActions.size(); }
};

namespace events_test {

using Reason = KoMoveResultsStateEntry::Reason;

inline const KoGemFactory& Gems() {
    static const rules_test::ColourGems gems;
    return gems;
}

using Tree = rules_test::ResultTree;

inline KoMoveResultsStateEntry* Entry(Reason reason, float deltaTime = 0.0f) {
    return KoMoveResultsStateEntry::GetFromPool(deltaTime, reason);
}

// A piece tagged so, alone in a group of the logic's arena.
inline KoMoveResultsGemPieceDestroyed* Destroyed(
    KoGameLogic& logic, KoGemPiece::Tag tag,
    KoMoveResultsGemPieceDestroyed::Reason reason = KoMoveResultsGemPieceDestroyed::Reason::FullyMatched,
    float deltaTime = 0.0f) {
    KoGemPiece* piece = rules_test::Piece(logic.Arena(), {tag});
    KoGemGroup* group = rules_test::Group(logic.Arena(), {piece});
    KoGemGroup* cover = rules_test::Group(logic.Arena(), {rules_test::Piece(logic.Arena(), {tag})});
    return KoMoveResultsGemPieceDestroyed::GetFromPool(deltaTime, reason, {0, 0, 0}, piece, group, cover);
}

// Counts runs and remembers the event names it ran for.
class RecordingPayload : public KoEventPayload {
public:
    void Run(KoMoveResults* node, const std::string& eventName, KoGameLogic&) const override {
        nodes.push_back(node);
        names.push_back(eventName);
    }
    mutable std::vector<KoMoveResults*> nodes;
    mutable std::vector<std::string> names;
};

// Records every node shown to it, in order; met as the test says.
class RecordingCondition : public KoEventCondition {
public:
    explicit RecordingCondition(std::vector<const KoMoveResults*>* seen, bool met = false) : _seen(seen), _met(met) {}
    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext&) const override {
        return std::make_shared<RecordingCondition>(_seen, _met);
    }
    bool CheckForMet(KoMoveResults* node, KoGameLogic*, KoGameEvent*) override {
        _seen->push_back(node);
        return _met;
    }
    bool WasMet(const KoGameLogic*) const override { return _met; }
    float GetProgress() const override { return 0.0f; }
    float GetRequiredProgress() const override { return 1.0f; }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float, bool, const KoConfigViewTable*) const override { return {}; }

private:
    std::vector<const KoMoveResults*>* _seen;
    bool _met;
};

inline std::shared_ptr<KoGameEvent> MakeEvent(std::string name, KoGameEvent::Conditions conditions,
                                              std::vector<std::shared_ptr<const KoEventPayload>> payloads = {}) {
    auto event = std::make_shared<KoGameEvent>(std::move(conditions),
                                               std::make_shared<const KoGameEvent::Payloads>(std::move(payloads)));
    event->Name = std::move(name);
    return event;
}

// A logic whose level holds the events, in order.
inline std::shared_ptr<KoLevelDefinition> PutLevel(KoGameLogic& logic,
                                                   std::vector<std::shared_ptr<KoGameEvent>> events) {
    auto level = std::make_shared<KoLevelDefinition>();
    for (auto& event : events) level->AddNamedEvent(std::move(event));
    KoGameLogicTestAccess::SetLevel(logic, level);
    return level;
}

class LevelEventsTest : public KoGemContentTest {};

// The platform log of one scope.
class LogCapture {
public:
    LogCapture() : sink(std::make_shared<platform::CapturingLogSink>()) {
        _previous = platform::PlatformLog::SetSink(sink);
    }
    ~LogCapture() { platform::PlatformLog::SetSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Has(const std::string& part) const {
        for (const std::string& text : sink->Texts()) {
            if (text.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::shared_ptr<platform::CapturingLogSink> sink;

private:
    std::shared_ptr<platform::LogSink> _previous;
};

}  // namespace events_test
