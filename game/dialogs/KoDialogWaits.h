#pragma once
// Small helpers of the story dialogs for waits that run side by side.

#include <vector>

#include "engine/core/loops/VoYield.h"
#include "engine/core/loops/VoYieldInstruction.h"

// A started transition that nobody waits for.
inline void KoDropWait(VoYieldInstruction* instruction) { VoYieldInstruction::DisposeChain(instruction); }

// Collects waits that run together; the chain ends when the last has ended.
class KoWaitGroup {
public:
    void Add(VoYieldInstruction* wait) {
        if (wait != nullptr) _waits.push_back(wait);
    }
    // The chain (continue immediately when empty); the group is left empty.
    VoYieldInstruction* Take() {
        VoYieldInstruction* chain = nullptr;
        for (VoYieldInstruction* wait : _waits) chain = chain == nullptr ? wait : VoChainInstructions(chain, wait);
        _waits.clear();
        return chain != nullptr ? chain : VoYield::ContinueImmediately().Get();
    }
    ~KoWaitGroup() {
        for (VoYieldInstruction* wait : _waits) KoDropWait(wait);
    }

private:
    std::vector<VoYieldInstruction*> _waits;
};
