/*
 * Weak references taken from a life token are read while the owner lives, after the token expires
 * and after the owner is destroyed. A remote-control link is then taken through unset, set, dead
 * and unset again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/base/VoWeakRef.h"
#include "engine/core/loops/IVoLoopRemoteControl.h"

namespace {

struct Owner {
    VoLifeToken<Owner> life{this};
};

TEST(VoWeakRefTest, TokenReferencesReadNullOnceExpiredOrGone) {
    VoWeakRef<Owner> early;
    VoWeakRef<Owner> copy;
    {
        Owner owner;
        early = owner.life.Ref();
        copy = early;
        EXPECT_EQ(early.Get(), &owner);
        owner.life.Expire();
        EXPECT_EQ(copy.Get(), nullptr);
        // IsSet stays true after expiry, which tells a dead reference from one that was never
        // assigned.
        EXPECT_TRUE(copy.IsSet());
    }
    auto late = std::make_unique<Owner>();
    VoWeakRef<Owner> ref = late->life.Ref();
    EXPECT_TRUE(ref);
    late.reset();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(VoWeakRef<Owner>().IsSet());
}

struct Remote : IVoLoopRemoteControl {
    bool pausing = false;
    bool stopping = false;
    bool IsPausingLoop() const override { return pausing; }
    bool IsStoppingLoop() const override { return stopping; }
};

TEST(VoWeakRefTest, RemoteControlLinkStopsOnceItsObjectIsGone) {
    VoRemoteControlLink link;
    EXPECT_FALSE(link.IsPausing());
    EXPECT_FALSE(link.IsStopping());  // never set: nothing stops the loop
    auto remote = std::make_shared<Remote>();
    link.Set(remote);
    remote->pausing = true;
    EXPECT_TRUE(link.IsPausing());
    EXPECT_FALSE(link.IsStopping());
    remote.reset();
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_FALSE(link.IsPausing());
    // The link does not keep its remote alive. A dead remote reads as stopping, while an empty
    // link stops nothing.
    EXPECT_TRUE(link.IsStopping());
    link.Set({});
    EXPECT_FALSE(link.IsStopping());
}

}  // namespace
