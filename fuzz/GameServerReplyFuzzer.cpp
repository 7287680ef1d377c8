// Arbitrary bytes as a game-server reply: the first byte picks the HTTP
// status and whether the transport failed, the rest is the body. Every reply
// record decodes it and is read through its error texts, its conflict data
// (also as the answer to a request that asked for two ADKs only), the
// unescaped player data and the automatic conflict choice. A crash or a
// sanitizer report is a finding, and so is a conflict entry kept under an ADK
// not asked for; errors are the expected outcome.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/app/VoPlayerManager.h"
#include "engine/server/VoServerHttpResponse.h"
#include "fuzz/KoFuzzSilentLog.h"
#include "game/backend/KoGameServerRecords.h"
#include "game/backend/KoPlayerData.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/Application.h"

namespace {

const std::vector<std::string> kAskedAdks = {"A", "B"};

class FuzzMain : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
};

void ReadReply(KoGsResponseData& reply) {
    (void)reply.IsError();
    (void)reply.ErrorString();
    (void)reply.ToString();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ko_fuzz::SilenceLog();
    platform::ApplicationSettings settings;
    settings.rootFolder =
        (std::filesystem::temp_directory_path() / ("quorv-gs-fuzz-" + std::to_string(::getpid()))).string();
    platform::Application::Configure(settings);
    static const std::string root = settings.rootFolder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
    KoRegisterGameTypes();
    static FuzzMain main;
    VoPlayerManager::SetMain(&main);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int status = (data[0] & 0x7F) == 0 ? 200 : 100 + (data[0] & 0x7F) * 4;
    std::shared_ptr<const VoWebException> error;
    if ((data[0] & 0x80) != 0) {
        error = std::make_shared<const VoWebException>(VoWebExceptionStatus::ProtocolError, "transport failed");
    }
    auto body = std::make_shared<const std::vector<std::uint8_t>>(data + 1, data + size);
    const VoServerHttpResponse response(status, VoHttpHeaders{}, body, error);
    const std::string errorText = response.ErrorMessage();

    KoGsLoginResponseData login(errorText);
    login.Decode(response);
    ReadReply(login);

    KoGsConflictResponseData conflicts(errorText);
    conflicts.Decode(response);
    ReadReply(conflicts);
    const std::shared_ptr<KoGsConflictData> found = conflicts.ConflictData();
    if (found) {
        (void)found->CountWithPlayerData();
        for (const auto& [adk, entry] : found->Entries()) {
            (void)entry->LastUpdated();
            (void)entry->ToString();
        }
        (void)found->GetAutoResolveConflictEntry();
    }
    // The same reply to a request that asked for two ADKs: only entries
    // under those, and each as found without the list.
    KoGsConflictResponseData asked(errorText);
    asked.Decode(response);
    asked.SetAskedAdks(kAskedAdks);
    if (const std::shared_ptr<KoGsConflictData> kept = asked.ConflictData()) {
        for (const auto& entry : kept->Entries()) {
            const std::string& adk = entry.first;
            if (std::find(kAskedAdks.begin(), kAskedAdks.end(), adk) == kAskedAdks.end()) std::abort();
            if (found == nullptr || std::none_of(found->Entries().begin(), found->Entries().end(),
                                                 [&](const auto& other) { return other.first == adk; }))
                std::abort();
            (void)entry.second->ToString();
        }
        (void)kept->GetAutoResolveConflictEntry();
    }

    KoGsSyncResponseData sync(errorText);
    sync.Decode(response);
    ReadReply(sync);
    (void)sync.GetUnescapedPlayerData();
    if (const std::shared_ptr<KoPlayerData> player = sync.PlayerData()) (void)player->ToString();
    return 0;
}
