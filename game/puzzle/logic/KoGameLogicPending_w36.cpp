// Stand-in for the board analysis until it lands.

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemFilter.h"

// Flood-fills from the start square over its up, right, down and left neighbours, and returns the
// connected squares whose group meets the criteria and is not banned. A stack drives the walk,
// while the included and discarded sets keep judged squares from being pushed again. The start
// square is tested like the others, so the result can be empty.
std::vector<VoPointInt3d> KoBoard::CountContiguousGems(VoPointInt3d start, const KoGemFilter& criteria,
                                                       const KoGemFilter* bannedCriteria, int countLimit) {
    std::vector<VoPointInt3d> stack{start};
    std::vector<VoPointInt3d> included;
    std::unordered_set<VoPointInt3d> includedSet;
    std::unordered_set<VoPointInt3d> discarded;
    while (!stack.empty()) {
        const VoPointInt3d p = stack.back();
        stack.pop_back();
        const KoGemGroup* group = GetGemAt(p);
        if (group == nullptr) continue;
        if (!criteria.Matches(group) || (bannedCriteria != nullptr && bannedCriteria->Matches(group))) {
            discarded.insert(p);
            continue;
        }
        // Several neighbours can push one square before it is popped, so this insert also filters
        // duplicates.
        if (!includedSet.insert(p).second) continue;
        included.push_back(p);
        // A limit of zero or less means no limit.
        if (countLimit > 0 && static_cast<int>(included.size()) >= countLimit) break;
        for (VoPointInt3d step : {VoPointInt3d::Up, VoPointInt3d::Right, VoPointInt3d::Down, VoPointInt3d::Left}) {
            const VoPointInt3d n = p + step;
            if (IsPointOnBoard(n) && includedSet.count(n) == 0 && discarded.count(n) == 0) stack.push_back(n);
        }
    }
    return included;
}
