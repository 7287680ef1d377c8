/*
 * Maintains the doubly linked chains of yield instructions: joining two, swapping one link, and
 * releasing what remains. Links may return to their pools when disposed or finished, so neighbours
 * are read or detached beforehand.
 */
#include "engine/core/loops/VoYieldInstruction.h"

#include "engine/core/base/VoAssert.h"

VoYieldInstruction* VoYieldInstruction::ReplaceAndDispose(VoYieldInstruction* replacement) {
    if (!VoAssert::IsNotNull(replacement)) return nullptr;
    if (replacement == this) return replacement;
    // The replacement's own links are overwritten, so it should come in as a single link and not
    // as part of another chain.
    replacement->Prev = Prev;
    replacement->Next = Next;
    if (Prev != nullptr) Prev->Next = replacement;
    if (Next != nullptr) Next->Prev = replacement;
    // Detached before Dispose, so that releasing this link leaves the neighbours, now tied to the
    // replacement, alone.
    Prev = nullptr;
    Next = nullptr;
    Dispose();
    return replacement;
}

void VoYieldInstruction::DisposeChain(VoYieldInstruction* instruction) noexcept {
    VoYieldInstruction* link = Peek(instruction);
    while (link != nullptr) {
        // Read first, because the link may be back in its pool after Dispose.
        VoYieldInstruction* next = link->Next;
        link->Dispose();
        link = next;
    }
}

VoYieldInstructionStartData VoYieldInstruction::FinishAndDropRest(VoYieldInstruction* current) {
    if (current == nullptr) return {};
    VoYieldInstruction* rest = current->Next;
    VoYieldInstructionStartData data = current->Finished();
    DisposeChain(rest);
    return data;
}

// Accepts any link of the chain: it walks back to the head and then checks every link. Null gives
// false.
bool VoYieldInstruction::IsOnlyContinueImmediately(const VoYieldInstruction* instruction) noexcept {
    if (instruction == nullptr) return false;
    while (instruction->Prev != nullptr) instruction = instruction->Prev;
    for (; instruction != nullptr; instruction = instruction->Next) {
        if (instruction->Kind() != VoYieldKind::ContinueImmediately) return false;
    }
    return true;
}

VoYieldInstruction* VoChainInstructions(VoYieldInstruction* left, VoYieldInstruction* right) {
    bool present = left != nullptr && right != nullptr;
    VoAssert::IsTrue(present, "Both yield instructions of a chain must be present.");
    if (left == nullptr) return right;
    if (right == nullptr) return left;
    // The end of the left chain takes the whole right chain, so no link is cut off.
    VoYieldInstruction* end = left;
    while (end->Next != nullptr) end = end->Next;
    VoYieldInstruction* first = VoYieldInstruction::Peek(right);
    if (end->EndsChain()) {
        VoAssert::IsTrue(
            false,
            "Yield Instruction type {0} cannot have another yield instruction added to it.  It can only be "
            "the last instruction in a yield chain.",
            end->ToString());
    }
    VoYieldInstruction* last = right;
    while (last->Next != nullptr) last = last->Next;
    // Already one chain when both end in one link: told without walking
    // back through the left one, which grows by a link at every `+`.
    if (last == end) return right;
    // Joining a-b with c-d, passed as b and d, links b to c and returns d, the end to which a
    // further instruction is added.
    end->Next = first;
    first->Prev = end;
    return last;
}
