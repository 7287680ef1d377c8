#pragma once
// Pooled objects of the loop runtime: disposal returns them to their pool,
// whose in-pool mark makes a second release a no-op.

#include "engine/core/pools/VoObjectPool.h"

class IVoPoolable : public VoPoolable {
public:
    virtual ~IVoPoolable() = default;
    virtual void Dispose() = 0;
};
