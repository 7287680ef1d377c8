// The session's envelope, request ids and clock, and every call against the
// backend peer, which refuses a key out of order or of the wrong type.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "KelmbridgeTestSupport.h"

namespace {

using namespace Kelmbridge;
using servertest::PartsOf;

// Pairs session calls with the exact keys they put on the wire, and pins down the envelope, the
// request ids and the game clock. The table rows go through KeysOf, which makes one call, steps
// the client until the callback answers, then reads the peer's latest request and strips the four
// envelope keys. Expect and Complete turn the different callback shapes into the one bool KeysOf
// waits for. The later tests use the session directly and set its counter, the peer's faults or
// its replies before the call they concern.
class KelmbridgeSessionTest : public servertest::KelmbridgeTest {
protected:
    // The base SetUp has to run first, because it creates the server that hands out the session.
    void SetUp() override {
        KelmbridgeTest::SetUp();
        session = server->SetSession("session-9", 4242);
    }

    // Sends one call, waits for its callback and returns the keys the peer
    // saw after the envelope.
    std::vector<std::string> KeysOf(const std::function<void(KelmbridgeSession&, std::function<void(bool)>)>& call) {
        std::optional<bool> succeeded;
        // Taken before the call, so that the comparison below demands exactly one new request. A
        // call that sends none or two returns a marker that matches no expected list.
        const std::size_t before = peer.RequestCount();
        call(*session, [&](bool ok) { succeeded = ok; });
        // EXPECT instead of ASSERT, since a gtest ASSERT can only be used in a function returning
        // void. After a timeout value_or(false) therefore reports a failure where value() would
        // throw.
        EXPECT_TRUE(UpdateUntil([&] { return succeeded.has_value(); }));
        EXPECT_TRUE(succeeded.value_or(false));
        const auto requests = peer.Requests();
        if (requests.size() != before + 1) return {"<no request>"};
        const std::vector<std::string>& keys = requests.back().keys;
        // Guards the begin() + 4 below, which would run past the end of a shorter list.
        if (keys.size() < 4) return {"<no envelope>"};
        // Skips api, sessionId, sessionKey and reqID. With configIds and since behind them, six
        // keys become {"configIds", "since"}; a call without arguments gives an empty list.
        return std::vector<std::string>(keys.begin() + 4, keys.end());
    }

    std::shared_ptr<KelmbridgeSession> session;
};

using Done = std::function<void(bool)>;
// Result must be spelled out by the caller, because it cannot be deduced from a lambda passed as a
// std::function. Without a check, a reply with no error and a result passes, even if that result
// is an empty list.
template <class Result>
auto Expect(Done done, std::function<bool(const Result&)> check = nullptr) {
    return [done, check](std::optional<Result> result, std::exception_ptr error) {
        // The order matters: the result is dereferenced only after it is known to exist, and an
        // empty check is never called.
        done(!error && result && (!check || check(*result)));
    };
}
// For calls that report nothing but an error; a null exception_ptr means success.
auto Complete(Done done) {
    return [done](std::exception_ptr error) { done(!error); };
}

// The name becomes the last part of the gtest name, so it must be unique in the table and hold
// only letters, digits or underscores. The keys are compared as a whole list, so a changed order,
// spelling or count fails the row.
struct CallCase {
    const char* name;
    std::function<void(KelmbridgeSession&, Done)> call;
    std::vector<std::string> keys;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class KelmbridgeCallTest : public KelmbridgeSessionTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(KelmbridgeCallTest, SendsItsKeysInOrderAndReadsItsReply) { EXPECT_EQ(KeysOf(GetParam().call), GetParam().keys); }

const DateTime Since(2024, 3, 4, 5, 6, 7, DateTimeKind::Utc);
// Shared by the rows that save data. One of them passes its address, so it lives at namespace
// scope and outlasts the calls.
GameDataInt32 Score("score", 12);

using Items = std::vector<VirtualItem>;
using Configs = std::vector<GameConfiguration>;

// A row whose key list is {} expects the bare envelope. Rows that pass a check to Expect also look
// into the decoded reply, testing the size first so that the indexing after it stays in range.
INSTANTIATE_TEST_SUITE_P(
    Calls, KelmbridgeCallTest,
    ::testing::Values(
        CallCase{"ConfigAllSendsOnlyTheEnvelope",
                 [](KelmbridgeSession& s, Done d) { s.LoadConfigurationAll(Expect<Configs>(d)); }, {}},
        CallCase{"ConfigIdsEmptyListIsSent",
                 [](KelmbridgeSession& s, Done d) { s.LoadConfigurationIds({}, Expect<Configs>(d)); }, {"configIds"}},
        CallCase{"ConfigIdsSince",
                 [](KelmbridgeSession& s, Done d) { s.LoadConfigurationIdsSince({{"a"}}, Since, Expect<Configs>(d)); },
                 {"configIds", "since"}},
        CallCase{"DataIdsSince",
                 [](KelmbridgeSession& s, Done d) {
                     // Comparing the text covers the type, the name and the value of the entry in
                     // one step.
                     s.LoadDataIdsSince({{"score"}}, Since, Expect<KelmbridgeSession::GameDataList>(d, [](const auto& data) {
                                            return data.size() == 1 && data[0]->ToString() == "[GameDataInt32 name=score] = 12";
                                        }));
                 },
                 {"keys", "since"}},
        CallCase{"SaveData", [](KelmbridgeSession& s, Done d) { s.SaveData(Score, Complete(d)); }, {"data"}},
        CallCase{"ClearData", [](KelmbridgeSession& s, Done d) { s.ClearDataIds({"score"}, Complete(d)); }, {"keys"}},
        CallCase{"ItemsAllSince", [](KelmbridgeSession& s, Done d) { s.LoadItemAllSince(Since, Expect<Items>(d)); },
                 {"since"}},
        CallCase{"ItemIds",
                 [](KelmbridgeSession& s, Done d) {
                     // Looks at the second entry, so the items must come back in the order the ids
                     // were asked for.
                     s.LoadItemIds({"gold", "gems"}, Expect<Items>(d, [](const Items& items) {
                                       return items.size() == 2 && *items[1].id == "gems";
                                   }));
                 },
                 {"itemIds"}},
        CallCase{"RechargeRate",
                 [](KelmbridgeSession& s, Done d) {
                     s.LoadItemRechargeRate({"lives"}, Expect<std::vector<RechargeRate>>(d, [](const auto& rates) {
                                                return rates.size() == 1 && rates[0].period == 60000.0;
                                            }));
                 },
                 {"itemNames"}},
        CallCase{"ItemInfo",
                 [](KelmbridgeSession& s, Done d) {
                     s.LoadItemInfo({"lives"}, Expect<std::vector<VirtualItemInfo>>(d, [](const auto& infos) {
                                        return infos.size() == 1 && infos[0].max == 99;
                                    }));
                 },
                 {"items"}},
        CallCase{"AddItem",
                 [](KelmbridgeSession& s, Done d) {
                     // A single item still travels under the plural key "items".
                     s.AddItem("gold", 3, "prize", true, Expect<Items>(d, [](const Items& items) {
                                   return items.size() == 1 && items[0].amount == 3;
                               }));
                 },
                 {"items", "withLimits"}},
        CallCase{"ChangeItemsAndSaveDataWithNothing",
                 [](KelmbridgeSession& s, Done d) {
                     // An absent list leaves its key out altogether, while withLimits is sent even
                     // when false. An empty list is a different case: LoadConfigurationIds still
                     // sends its key for one.
                     s.ChangeItemsAndSaveData(std::nullopt, std::nullopt, false, Expect<Items>(d));
                 },
                 {"withLimits"}},
        CallCase{"ChangeItemsAndSaveData",
                 [](KelmbridgeSession& s, Done d) {
                     s.ChangeItemsAndSaveData(
                         std::vector<VirtualItemChange>{{"gold", 1, "r", VirtualItemTransactionType::Subtraction}},
                         std::vector<const GameDataBase*>{&Score}, true, Expect<Items>(d));
                 },
                 {"items", "data", "withLimits"}},
        CallCase{"FindFriendsGameCenter",
                 [](KelmbridgeSession& s, Done d) {
                     // This callback gets two lists and an error, a shape Expect does not fit.
                     // Both lists are tested before they are dereferenced; g1 must come back as a
                     // player and g2 as a non-player.
                     s.FindFriendsGameCenter({"g1", "g2"}, [d](auto players, auto nonPlayers, std::exception_ptr e) {
                         d(!e && players && nonPlayers && players->size() == 1 && nonPlayers->size() == 1 &&
                           *(*players)[0].gameCenterId == "g1" && *(*nonPlayers)[0].gameCenterId == "g2");
                     });
                 },
                 {"gamecenter"}},
        CallCase{"FindFriendsAllLists",
                 [](KelmbridgeSession& s, Done d) {
                     // One id in each of the three lists, so three players are expected.
                     s.FindFriends({{"l"}}, {{"g"}}, {{"f"}},
                                   [d](auto players, auto, std::exception_ptr e) { d(!e && players->size() == 3); });
                 },
                 {"lumo", "gamecenter", "facebook"}},
        CallCase{"FriendDataKeepsTheServiceSpelling",
                 [](KelmbridgeSession& s, Done d) {
                     // The key "iemIds" is spelled this way on the wire; correcting it in the
                     // client alone would break this row.
                     s.LoadFriendData({7, 8}, {{"score"}}, {{"gold"}},
                                      Expect<std::vector<Player>>(d, [](const auto& friends) {
                                          return friends.size() == 2 && friends[1].accountId == 8;
                                      }));
                 },
                 {"friendAccounts", "keys", "iemIds"}},
        CallCase{"FriendDataForGameSince",
                 [](KelmbridgeSession& s, Done d) {
                     // The two nullopt lists drop "keys" and "iemIds", and gameName comes before
                     // since.
                     s.LoadFriendDataForGameSince({7}, std::string("other"), std::nullopt, std::nullopt, Since,
                                                  Expect<std::vector<Player>>(d));
                 },
                 {"friendAccounts", "gameName", "since"}},
        CallCase{"ActionSetEmptyListSendsNoNames",
                 [](KelmbridgeSession& s, Done d) {
                     // Here an empty list counts as no list and its key is dropped, unlike the
                     // empty configIds above; metaData goes out regardless.
                     s.LoadActionSet(std::vector<std::string>{}, true, Expect<std::vector<ActionSet>>(d));
                 },
                 {"metaData"}},
        CallCase{"ActionSetNames",
                 [](KelmbridgeSession& s, Done d) {
                     s.LoadActionSet({{"starter"}}, false, Expect<std::vector<ActionSet>>(d, [](const auto& sets) {
                                         return sets.size() == 1 && *sets[0].name == "starter";
                                     }));
                 },
                 {"actionSets", "metaData"}},
        CallCase{"ExecuteActionSet",
                 [](KelmbridgeSession& s, Done d) {
                     s.ExecuteActionSet("starter", "tutorial", Expect<ActionSetResult>(d, [](const auto& result) {
                                            return *result.actionSet == "starter";
                                        }));
                 },
                 {"action", "cause"}},
        CallCase{"ProductsBySkuAtDate",
                 [](KelmbridgeSession& s, Done d) {
                     // The same date value goes out as "atTime" here, not as "since".
                     s.LoadProductsByHVSKUAtDate({{"sku.a"}}, Since, Expect<std::vector<Product>>(d));
                 },
                 {"hvskus", "atTime"}},
        CallCase{"ProductsAll", [](KelmbridgeSession& s, Done d) { s.LoadProductsAll(Expect<std::vector<Product>>(d)); },
                 {}},
        CallCase{"PurchaseGoogle",
                 [](KelmbridgeSession& s, Done d) {
                     // The second argument shows up as no key of its own: just market and data
                     // follow the envelope.
                     s.ApplyPurchaseGoogle("data", "sig", Expect<ActionSetResult>(d, [](const auto& result) {
                                               return *result.actionSet == "purchase-google";
                                           }));
                 },
                 {"market", "data"}},
        CallCase{"Ping", [](KelmbridgeSession& s, Done d) { s.Ping(Complete(d)); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KelmbridgeSessionTest, EnvelopeCarriesTheSessionAndOneIdPerDocument) {
    // Sets the counter by hand so that the ids are predictable: this request takes 41 and the next
    // one 42.
    session->NextRequestID = 41;
    const VoBsonDocument first = session->CreateSessionRequest("ping").ToDocument();
    EXPECT_EQ(first.Keys(), (std::vector<std::string>{"api", "sessionId", "sessionKey", "reqID"}));
    EXPECT_EQ(first.Find("sessionId")->AsString(), "session-9");
    EXPECT_EQ(first.Find("sessionKey")->AsInt32(), 4242);
    EXPECT_EQ(first.Find("reqID")->AsInt32(), 41);
    EXPECT_EQ(session->CreateSessionRequest("ping").ToDocument().Find("reqID")->AsInt32(), 42);

    // The ids wrap before the largest int32. 2147483646 is still used, the next id is 0, and the
    // counter is then left at 1.
    session->NextRequestID = 2147483646;
    EXPECT_EQ(session->CreateSessionRequest("ping").ToDocument().Find("reqID")->AsInt32(), 2147483646);
    EXPECT_EQ(session->CreateSessionRequest("ping").ToDocument().Find("reqID")->AsInt32(), 0);
    EXPECT_EQ(session->NextRequestID, 1);
}

TEST_F(KelmbridgeSessionTest, TheFirstIdComesFromTheLocalClock) {
    const DateTime at(2024, 5, 6, 7, 8, 9, DateTimeKind::Local);
    // A tick is 100 ns, so dividing by 100000 counts steps of 10 ms. The modulus keeps the seed
    // within 0 to 2147483646, the same range in which the counter wraps.
    EXPECT_EQ(KelmbridgeSession::SeedRequestID(at), static_cast<int32_t>(at.Ticks() / 100000 % 2147483647));
    EXPECT_GE(session->NextRequestID, 0);
}

TEST_F(KelmbridgeSessionTest, GameTimeRunsOnTheLocalClockAndOnlyASuccessfulPingSetsIt) {
    // Before a successful ping the game clock starts near year 1, yet it already runs.
    EXPECT_LT(session->gameTime().Year(), 2);
    const DateTime first = session->gameTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int64_t elapsed = session->gameTime().Ticks() - first.Ticks();
    // sleep_for never returns early, so 200 ms is a firm lower bound; the upper bound of two
    // seconds leaves room for a busy machine.
    EXPECT_GE(elapsed, 200 * TimeSpan::TicksPerMillisecond);
    EXPECT_LT(elapsed, 2000 * TimeSpan::TicksPerMillisecond);

    // A ping whose reply lacks a key must report an error and leave the clock in year 1.
    peer.SetFault("ping", testsupport::Fault(testsupport::BackendFault::MissingReplyKey));
    std::exception_ptr failure;
    session->Ping([&](std::exception_ptr error) { failure = error; });
    ASSERT_TRUE(UpdateUntil([&] { return static_cast<bool>(failure); }));
    EXPECT_LT(session->gameTime().Year(), 2);

    // Without this the second ping would run into the same fault.
    peer.ClearFaults();
    bool done = false;
    session->Ping([&](std::exception_ptr error) {
        EXPECT_FALSE(error);
        done = true;
    });
    ASSERT_TRUE(UpdateUntil([&] { return done; }));
    // Converts the peer's Unix milliseconds to ticks, 10000 to the millisecond, counted from the
    // epoch's own tick value.
    const int64_t served = DateTime::UnixEpochTicks + testsupport::BackendPeer::GameTimeMs * 10000;
    // The clock goes on running after the reply, so it may be ahead of the served time by a few
    // seconds but never behind it.
    EXPECT_GE(session->gameTime().Ticks(), served);
    EXPECT_LT(session->gameTime().Ticks(), served + 5 * TimeSpan::TicksPerSecond);
}

TEST_F(KelmbridgeSessionTest, CallsAfterCloseOrWithoutACallbackFailBeforeAnythingIsPosted) {
    // This reference keeps the session alive after the server has let go of it.
    auto kept = server->session();
    // Tried while the session is still open. std::invalid_argument is itself a std::logic_error,
    // so after closing the two refusals would be harder to tell apart.
    EXPECT_THROW(session->LoadItemAll(nullptr), std::invalid_argument);
    server->CloseSession();
    EXPECT_EQ(server->session(), nullptr);
    // Closing clears the session's pointer to its server but leaves its id readable.
    EXPECT_EQ(kept->server, nullptr);
    EXPECT_EQ(kept->sessionId, "session-9");
    EXPECT_THROW(kept->LoadItemAll([](auto, std::exception_ptr) {}), std::logic_error);
    EXPECT_THROW(kept->ResendRequest(1), std::logic_error);
    EXPECT_EQ(peer.RequestCount(), 0u);
}

TEST_F(KelmbridgeSessionTest, AReplyOfTheWrongShapeReachesTheCallerAsAnError) {
    // "data" present but holding documents that are no game data.
    VoBsonWriter entries = VoBsonWriter::Array();
    entries.AppendDocument(VoBsonWriter().AppendString("keyId", "k"));
    VoBsonWriter reply;
    reply.AppendArray("data", entries);
    // The iterator pair keeps the zero bytes that BSON contains; building the string from a bare
    // char pointer would stop at the first one.
    const std::vector<std::uint8_t> bytes = reply.Bytes();
    peer.SetReplyDocument("loadData", std::string(bytes.begin(), bytes.end()));
    // Stays empty until the callback has run, which is what the wait below tests.
    std::optional<servertest::ErrorParts> parts;
    session->LoadDataAll([&](auto data, std::exception_ptr error) {
        EXPECT_FALSE(data.has_value());
        parts = PartsOf(error);
    });
    ASSERT_TRUE(UpdateUntil([&] { return parts.has_value(); }));
    // PartsOf gives -1 for transport and other errors and -2 for none, so 0 shows that a
    // KelmbridgeRequestException arrived.
    EXPECT_EQ(parts->code, 0);
    EXPECT_NE(parts->message.find("Reply to \"loadData\" could not be read"), std::string::npos) << parts->message;
}

}  // namespace
