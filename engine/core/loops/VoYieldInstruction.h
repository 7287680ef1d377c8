#pragma once
// What a loop body hands back after each step: when the loop wants to be
// stepped again. Instructions are pooled, single-use and chained with `+`:
// `VoYield::WaitForSeconds(1) + VoYield::Stop()` runs the wait, then the stop.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/pools/IVoPoolable.h"

// Finish data of an instruction, handed to the one that follows it.
struct VoYieldInstructionStartData {
    // Exact kind of the finished instruction, or null.
    const std::type_info* PrevType = nullptr;
    // Carried over to the next instruction (the overshoot of a seconds wait).
    float FloatValue = 0.0f;
};

// The kinds the step protocol tells apart. Each is a final class, except
// ReplaceLoop, whose derived classes keep the tag; the loop step relies on
// the tag for what Continue and ContinueImmediately do when stepped and finished.
enum class VoYieldKind : uint8_t {
    Other,
    Continue,
    ContinueImmediately,
    Stop,
    Restart,
    RunChildLoop,
    ReplaceLoop,
    SwitchCase,
};

class VoYieldInstruction : public IVoPoolable {
public:
    VoYieldInstruction* Next = nullptr;
    VoYieldInstruction* Prev = nullptr;

    explicit VoYieldInstruction(VoYieldKind kind = VoYieldKind::Other) noexcept : _kind(kind) {}
    ~VoYieldInstruction() override = default;

    // Tag of the kind, cheaper to test than the dynamic type.
    VoYieldKind Kind() const noexcept { return _kind; }

    // True for kinds that can only be the last link of a chain.
    virtual bool EndsChain() const { return false; }
    // Unlinks the instruction; pooled kinds also reset and go back to their pool.
    void Dispose() override {
        Next = nullptr;
        Prev = nullptr;
    }
    // True while the loop must keep waiting. `immediate` is true in the step in
    // which the instruction became the loop's current one.
    virtual bool Step(bool immediate) { return false; }
    // Called when the instruction becomes current.
    virtual void Start(VoYieldInstructionStartData previous) {}
    // Cuts the instruction out of its chain (its successor becomes a first
    // link), releases it and returns its finish data.
    virtual VoYieldInstructionStartData Finished() {
        Prev = nullptr;
        if (Next != nullptr) {
            Next->Prev = nullptr;
            Next = nullptr;
        }
        Dispose();
        return {};
    }
    virtual std::string ToString() const = 0;

    // First link of the chain this instruction belongs to.
    static VoYieldInstruction* Peek(VoYieldInstruction* instruction) noexcept {
        if (instruction == nullptr) return nullptr;
        while (instruction->Prev != nullptr) instruction = instruction->Prev;
        return instruction;
    }
    // Puts `replacement` in this instruction's place in its chain, releases this
    // instruction and returns the replacement.
    VoYieldInstruction* ReplaceAndDispose(VoYieldInstruction* replacement);
    // Releases every link of the chain `instruction` belongs to.
    static void DisposeChain(VoYieldInstruction* instruction) noexcept;
    // Finishes `current` and releases what followed it in its chain.
    static VoYieldInstructionStartData FinishAndDropRest(VoYieldInstruction* current);
    // True when the chain holds nothing but continue-immediately instructions,
    // from its first link on, whichever link is given; false for none.
    static bool IsOnlyContinueImmediately(const VoYieldInstruction* instruction) noexcept;

private:
    VoYieldKind _kind;
};

// Thin handle that chains instructions with `+`. Converts to the plain pointer
// that loop bodies return and that `co_yield` takes.
template <class T = VoYieldInstruction>
class VoYieldRef {
public:
    VoYieldRef() noexcept = default;
    VoYieldRef(std::nullptr_t) noexcept {}
    VoYieldRef(T* instruction) noexcept : _instruction(instruction) {}
    template <class U>
        requires std::is_convertible_v<U*, T*> VoYieldRef(VoYieldRef<U> other)
    noexcept : _instruction(other.Get()) {}

    T* Get() const noexcept { return _instruction; }
    T* operator->() const noexcept { return _instruction; }
    operator T*() const noexcept { return _instruction; }
    template <class U>
        requires(!std::is_same_v<T, U> && std::is_convertible_v<T*, U*>)
    operator U*() const noexcept { return _instruction; }

private:
    T* _instruction = nullptr;
};

// Links the end of the left chain to the first link of the right chain and
// returns the right chain's last link, so `a + b + c` runs a, b, c in order and
// so does `a + (b + c)`.
VoYieldInstruction* VoChainInstructions(VoYieldInstruction* left, VoYieldInstruction* right);

template <class L, class R>
VoYieldRef<> operator+(VoYieldRef<L> left, VoYieldRef<R> right) {
    return VoYieldRef<>(VoChainInstructions(left.Get(), right.Get()));
}
template <class R>
VoYieldRef<> operator+(VoYieldInstruction* left, VoYieldRef<R> right) {
    return VoYieldRef<>(VoChainInstructions(left, right.Get()));
}
template <class L>
VoYieldRef<> operator+(VoYieldRef<L> left, VoYieldInstruction* right) {
    return VoYieldRef<>(VoChainInstructions(left.Get(), right));
}
