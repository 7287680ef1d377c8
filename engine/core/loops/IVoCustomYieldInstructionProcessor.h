#pragma once
// Sees every instruction that a loop of its controller takes on, and may
// consume it by answering another one in its place.

class VoYieldInstruction;

class IVoCustomYieldInstructionProcessor {
public:
    virtual ~IVoCustomYieldInstructionProcessor() = default;
    virtual VoYieldInstruction* ProcessYieldInstruction(VoYieldInstruction* instruction) = 0;
};
