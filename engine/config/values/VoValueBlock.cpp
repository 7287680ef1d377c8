#include "engine/config/values/VoValueBlock.h"

#include <cstdlib>

VoValueBlock* VoValueBlock::Create(std::size_t capacity) {
    if (capacity > UINT32_MAX - sizeof(VoValueBlock)) capacity = UINT32_MAX - sizeof(VoValueBlock);
    void* memory = ::operator new(sizeof(VoValueBlock) + capacity);
    auto* block = new (memory) VoValueBlock(static_cast<uint32_t>(capacity));
    VO_VALUE_BLOCK_POISON(block->Bytes(), capacity);
    return block;
}

void VoValueBlock::Free() noexcept {
    // The heap's own checks take over the whole block again.
    VO_VALUE_BLOCK_UNPOISON(Bytes(), _capacity);
    this->~VoValueBlock();
    ::operator delete(static_cast<void*>(this));
}
