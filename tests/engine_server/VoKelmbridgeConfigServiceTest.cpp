// The remote-config facade and its peers, and the road from the backend
// peer into the config manager's downloaded layer, stepped by the frame
// driver as the game steps it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ConfigManagerDriver.h"
#include "KelmbridgeTestSupport.h"
#include "engine/config/manager/VoConfigService.h"
#include "engine/server/VoKelmbridgeConfigService.h"
#include "engine/server/VoServerSettingsManager.h"
#include "tests/engine_config/ConfigFileTestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BackendFault;

// Stands in for a real peer to count how often the facade disposes it.
class CountingPeer final : public IVoConfigService {
public:
    std::string Name() const override { return "CountingPeer"; }
    void Dispose() override { ++disposed; }
    // Leaves the callback uncalled, so a test must not wait for a fetch on this peer.
    void FetchConfigs(VoOnFetchConfigs) override {}
    int disposed = 0;
};

// Fetch results as the callback saw them.
struct Fetched {
    // Unset until the callback has run, which keeps "not answered yet" apart from an empty answer.
    std::optional<std::vector<IVoServerConfigData>> configs;
    std::optional<std::string> error;
    int calls = 0;
    // The callback holds a pointer to this object, so the object must stay in place and alive
    // until the answer has come.
    VoOnFetchConfigs Callback() {
        return [this](const std::vector<IVoServerConfigData>& got, const std::optional<std::string>& failure) {
            configs = got;
            error = failure;
            ++calls;
        };
    }
};

class VoKelmbridgeConfigServiceTest : public servertest::KelmbridgeTest {
protected:
    // The facade is shared by the whole process, so the peer is taken out again before the next
    // test. This destructor runs before the base class is torn down, which means the fixture's
    // backend still exists while the installed service is disposed.
    ~VoKelmbridgeConfigServiceTest() override { VoConfigService::Instance().SetPeer(nullptr); }

    VoKelmbridgeSettings Settings() const { return VoKelmbridgeSettings("quorv-game", peer.Address(), false, nullptr); }
    // Only the session id and key vary; the game, address and device stay fixed, which the hash
    // test counts on.
    std::shared_ptr<VoKelmbridgeConfigService> Peer(const std::optional<std::string>& sessionId, int32_t key) {
        return std::make_shared<VoKelmbridgeConfigService>(Settings(), "device-7", sessionId, key);
    }
};

TEST_F(VoKelmbridgeConfigServiceTest, SetPeerWithNoneInstallsANoopAndDisposesThePrevious) {
    auto counting = std::make_shared<CountingPeer>();
    VoConfigService::Instance().SetPeer(counting);
    // Installing the peer that is already there must not dispose it, or the facade would go on
    // using a closed peer.
    VoConfigService::Instance().SetPeer(counting);
    EXPECT_EQ(counting->disposed, 0);
    VoConfigService::Instance().SetPeer(nullptr);
    EXPECT_EQ(counting->disposed, 1);
    EXPECT_EQ(VoConfigService::Instance().Name(), "VoNoopConfigService");
    // The facade reports the hash of whatever peer it holds, not one of its own.
    EXPECT_EQ(VoConfigService::Instance().GetPeerHashCode(), VoConfigService::Instance().Service()->GetHashCode());

    // The no-op peer answers before the call returns, for every fetch.
    Fetched fetched;
    VoConfigService::Instance().FetchConfigs(fetched.Callback());
    VoConfigService::Instance().FetchConfigs({"a"}, fetched.Callback());
    VoConfigService::Instance().FetchConfigsSince(DateTime(2024, 1, 1), fetched.Callback());
    VoConfigService::Instance().FetchConfigsSince(DateTime(2024, 1, 1), {"a"}, fetched.Callback());
    // All four overloads have answered without a single frame being stepped.
    EXPECT_EQ(fetched.calls, 4);
    EXPECT_TRUE(fetched.configs->empty());
    EXPECT_FALSE(fetched.error);

    VoConfigService::Instance().Dispose();
    // After Dispose the facade still answers as the no-op peer instead of failing, but the use is
    // reported by exactly one assertion.
    EXPECT_EQ(VoConfigService::Instance().Name(), "VoNoopConfigService");
    EXPECT_EQ(assertions, std::vector<std::string>{"VoConfigService has not been initialized."});
}

// Without a key or an id the peer has no session and loads without one.
struct SessionCase {
    const char* name;
    std::optional<std::string> sessionId;
    int32_t key;
    // Doubles as the switch for the Session() check: the session endpoint is expected exactly
    // where a session object exists.
    const char* endpoint;
};

class VoKelmbridgePeerSessionTest : public VoKelmbridgeConfigServiceTest,
                                    public ::testing::WithParamInterface<SessionCase> {};

TEST_P(VoKelmbridgePeerSessionTest, LoadsThroughTheSessionOnlyWithKeyAndId) {
    peer.SetConfigs({{"GameTuning", R"({"Lives": 5})", "seg", 1700000000000}});
    auto backend = Peer(GetParam().sessionId, GetParam().key);
    EXPECT_EQ(backend->Session() != nullptr, std::string(GetParam().endpoint) == "/v1/session");
    Fetched fetched;
    backend->FetchConfigs(fetched.Callback());
    // The answer is not delivered inside the call; it needs frames to be stepped, which
    // FramesUntil does.
    EXPECT_EQ(fetched.calls, 0);
    ASSERT_TRUE(FramesUntil([&] { return fetched.calls > 0; }));
    ASSERT_EQ(fetched.configs->size(), 1u);
    EXPECT_EQ((*fetched.configs)[0].Id, "GameTuning");
    EXPECT_EQ((*fetched.configs)[0].Value, R"({"Lives": 5})");
    // The backend sends milliseconds since 1970, while ticks are 100 nanoseconds long, hence the
    // factor 10000.
    EXPECT_EQ((*fetched.configs)[0].UpdatedAt->Ticks(), DateTime::UnixEpochTicks + 1700000000000LL * 10000);
    EXPECT_FALSE(fetched.error);
    const auto requests = peer.Requests();
    // One request in total: opening the session sends nothing of its own.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].endpoint, GetParam().endpoint);
    EXPECT_EQ(requests[0].api, "loadConfig");
}

// A session needs both a key other than 0 and an id that is not empty; each of the last three
// cases takes one of these away.
INSTANTIATE_TEST_SUITE_P(Sessions, VoKelmbridgePeerSessionTest,
                         ::testing::Values(SessionCase{"WithSession", "s-1", 7, "/v1/session"},
                                           SessionCase{"KeyZero", "s-1", 0, "/v1/nonsession"},
                                           SessionCase{"EmptyId", "", 7, "/v1/nonsession"},
                                           SessionCase{"NoId", std::nullopt, 7, "/v1/nonsession"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoKelmbridgeConfigServiceTest, FetchVariantsSendIdsAndDatesAndEmptyListsAssert) {
    peer.SetConfigs({{"a", "{}"}, {"b", "{}"}});
    auto backend = Peer("s-1", 7);
    Fetched picked;
    Fetched empty;
    backend->FetchConfigsSince(DateTime(2024, 2, 3), {"b"}, picked.Callback());
    // An empty id list is reported by an assertion, yet the request is still sent and answered.
    backend->FetchConfigs(std::vector<std::string>{}, empty.Callback());
    EXPECT_EQ(assertions, std::vector<std::string>{"Expected value to not be empty."});
    ASSERT_TRUE(FramesUntil([&] { return picked.calls > 0 && empty.calls > 0; }));
    ASSERT_EQ(picked.configs->size(), 1u);
    EXPECT_EQ((*picked.configs)[0].Id, "b");
    // An empty list answered is an empty array and no error.
    EXPECT_TRUE(empty.configs->empty());
    EXPECT_FALSE(empty.error);
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Tells the two requests apart by their number of keys and not by their order of arrival. The
    // one with a date has six, ending in configIds and since; the other ends in configIds, which
    // is sent even when the list is empty.
    for (const auto& request : requests) {
        if (request.keys.size() == 6) {
            EXPECT_EQ(request.keys[4], "configIds");
            EXPECT_EQ(request.keys[5], "since");
        } else {
            EXPECT_EQ(request.keys.back(), "configIds");
        }
    }
}

TEST_F(VoKelmbridgeConfigServiceTest, BackendErrorsReachTheCallbackAsAnEmptyArrayAndTheError) {
    peer.SetFault("loadConfig", testsupport::Fault(BackendFault::ServiceError, 5, "config store down"));
    auto backend = Peer(std::nullopt, 0);
    Fetched fetched;
    backend->FetchConfigs(fetched.Callback());
    ASSERT_TRUE(FramesUntil([&] { return fetched.calls > 0; }));
    // On failure the configs are an empty array, not left out, so a caller can loop over them
    // before looking at the error.
    EXPECT_TRUE(fetched.configs->empty());
    ASSERT_TRUE(fetched.error);
    EXPECT_NE(fetched.error->find("config store down"), std::string::npos);

    // A reply that does not read is an error too, not a silence.
    peer.SetFault("loadConfig", testsupport::Fault(BackendFault::MissingReplyKey));
    // A fresh object, because the count in fetched is already above 0 and would end the wait at
    // once.
    Fetched unreadable;
    backend->FetchConfigs(unreadable.Callback());
    ASSERT_TRUE(FramesUntil([&] { return unreadable.calls > 0; }));
    EXPECT_TRUE(unreadable.error.has_value());
}

TEST_F(VoKelmbridgeConfigServiceTest, NameTextHashAndDispose) {
    auto first = Peer("s-1", 7);
    auto second = Peer(std::nullopt, 0);
    // The peers differ in session id and key alone, so neither takes part in the hash.
    EXPECT_EQ(first->GetHashCode(), second->GetHashCode());
    const std::string address = peer.Address();
    // The sum is a start of 17, multiplied by 23 before each of the address, game id and device id
    // is added: 17 * 23 * 23 * 23 = 206839 and 23 * 23 = 529. Unsigned arithmetic makes the
    // overflow wrap, where signed overflow would be undefined.
    const uint32_t expected = 206839u + static_cast<uint32_t>(VoKelmbridgeConfigService::TextHash(address)) * 529u +
                              static_cast<uint32_t>(VoKelmbridgeConfigService::TextHash("quorv-game")) * 23u +
                              static_cast<uint32_t>(VoKelmbridgeConfigService::TextHash("device-7"));
    EXPECT_EQ(first->GetHashCode(), static_cast<int32_t>(expected));
    EXPECT_NE(VoKelmbridgeConfigService(Settings(), "device-8", std::nullopt, 0).GetHashCode(), first->GetHashCode());
    EXPECT_EQ(first->Name(), "Kelmbridge Config Service");
    EXPECT_EQ(first->ToString(), "Kelmbridge Config Service " + Settings().ToString());

    // Installing another peer disposes this one: its session is closed.
    VoConfigService::Instance().SetPeer(first);
    VoConfigService::Instance().SetPeer(nullptr);
    EXPECT_EQ(first->Session(), nullptr);
    // Both getters return null once the peer is disposed, but only this one asserts, so exactly
    // one message is expected.
    EXPECT_EQ(first->SessionNotNull(), nullptr);
    EXPECT_EQ(assertions, std::vector<std::string>{"VoKelmbridge session is null."});
}

TEST_F(VoKelmbridgeConfigServiceTest, WrapKeepsOrderAndNoneGivesEmpty) {
    EXPECT_TRUE(VoKelmbridgeConfigService::WrapConfigData(std::nullopt).empty());
    std::vector<Kelmbridge::GameConfiguration> list;
    list.emplace_back(std::string("x"));
    list.emplace_back(std::string("y"));
    // Only the second entry gets a segment, so a swapped order would show in the segment as well
    // as in the id.
    list.back().segmentId = "seg-y";
    const auto wrapped = VoKelmbridgeConfigService::WrapConfigData(list);
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_EQ(wrapped[1].Id(), "y");
    EXPECT_EQ(wrapped[1].SegmentId(), "seg-y");
    // An entry made from an id alone has no value, and that becomes an empty string.
    EXPECT_EQ(wrapped[0].ToServerConfigData().Value, "");
}

// The game's road: the current environment's backend settings name the
// peer, the login's session is installed, the manager fetches when its
// schedule asks (a session start) and promotion makes the configs the
// downloaded layer. Ids that are no plain file names never reach the disk.
class RemoteConfigRoadTest : public VoKelmbridgeConfigServiceTest {
protected:
    // The registry is static and refuses a name it already has, so an entry left by an earlier
    // test would make AddSetting throw.
    RemoteConfigRoadTest() { VoServerSettingsManager::ClearForTests(); }
    ~RemoteConfigRoadTest() override { VoServerSettingsManager::ClearForTests(); }
    ConfigFolders folders;
};

TEST_F(RemoteConfigRoadTest, ConfigsFromTheBackendBecomeTheDownloadedLayer) {
    // This file decides which registered settings count as current, so its name has to match the
    // environment registered next.
    folders.Packaged("BuildArtifacts/Server.voconfig", R"({"Env": "LOCAL"})");
    VoServerSettingsManager::AddSetting(
        VoServerEnv::LOCAL, std::make_shared<VoKelmbridgeSettings>("quorv-game", peer.Address(), false, nullptr));
    peer.SetConfigs({{"GameTuning", R"({"Lives": 7})"}, {"../Escape", R"({"x": 1})"}});

    // The registry hands out the base type; the cast gives null if other settings were registered.
    auto settings = std::dynamic_pointer_cast<VoKelmbridgeSettings>(VoServerSettingsManager::GetCurrentSettings());
    ASSERT_NE(settings, nullptr);
    VoConfigService::Instance().SetPeer(
        std::make_shared<VoKelmbridgeConfigService>(*settings, "device-7", std::string("login-session"), 99));

    servertest::ConfigManagerDriver manager;
    // A session start is what makes the fetch due.
    manager.OnSessionStarted();
    EXPECT_TRUE(manager.IsConfigServiceFetchActive());
    ASSERT_TRUE(FramesUntil([&] { return !manager.IsConfigServiceFetchActive(); }));
    ASSERT_EQ(peer.RequestCount(), 1u);
    EXPECT_EQ(peer.Requests()[0].endpoint, "/v1/session");
    EXPECT_EQ(Body(peer.Requests()[0]).Find("sessionId")->AsString(), "login-session");

    // The id that reaches outside the stage fails the fetch as a whole:
    // nothing is staged, nothing promoted.
    EXPECT_FALSE(manager.IsConfigServiceReadyForPromotion());
    const fs::path cache = platform::Application::GetTemporaryCachePath();
    // From the staging folder, "../Escape" would lead one level up into the cache folder, so that
    // is where a stray file would show.
    EXPECT_FALSE(fs::exists(cache / "Escape.voconfig"));
    EXPECT_FALSE(fs::exists(cache / servertest::ConfigManagerDriver::StagingFolderName() / "GameTuning.voconfig"));

    // Replaces the list with one without the bad id. The earlier failure must not keep the next
    // session start from fetching.
    peer.SetConfigs({{"GameTuning", R"({"Lives": 7})"}});
    manager.OnSessionStarted();
    ASSERT_TRUE(FramesUntil([&] { return !manager.IsConfigServiceFetchActive(); }));
    ASSERT_TRUE(manager.IsConfigReadyForPromotion());
    // Until this call the fetched configs are only staged; promotion moves them to the folder
    // checked below.
    manager.PromotePendingConfig();
    const fs::path downloaded =
        fs::path(platform::Application::GetPersistentDataPath()) / "Config" / "GameTuning.voconfig";
    ASSERT_TRUE(fs::exists(downloaded));
    EXPECT_NE(ConfigFolders::Read(downloaded).find(R"("Lives": 7)"), std::string::npos);
}

}  // namespace
