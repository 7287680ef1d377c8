#pragma once
// The social user and app-data-key (ADK) records that the login tracker
// holds. The user record is a client config file only by type: its fields
// are plain members and never take part in encoding. The access token is
// never part of any text form.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config/files/VoClientConfigFile.h"

class KoLumoUserData : public VoClientConfigFile {
public:
    using Text = std::optional<std::string>;
    static constexpr const char* FileName = "KoLumoUserData";
    static constexpr const char* FolderName = "Config";

    explicit KoLumoUserData(VoValidityChecks checks = VoValidityChecks::Default)
        : VoClientConfigFile(FileName, checks, FolderName) {}

    bool LoginViaDxn = false;
    bool Authenticated = false;
    Text CurrentLumoId;
    Text PreviousLumoId;
    bool PreviousAuthenticated = false;
    Text LumoAccessToken;
    Text CurrentEmail;
    Text DisplayName = std::string("Anonymous");
    Text Username;

    // For logs; leaves the token out.
    std::string ToString() const;
};

class KoLumoAdkInfo {
public:
    using Text = std::optional<std::string>;
    // Shared: a merged record keeps the list object it started from.
    using AdkList = std::shared_ptr<std::vector<std::string>>;

    KoLumoAdkInfo(Text currentAdk, Text previousAdk, AdkList unresolvedAdks)
        : CurrentAdk(std::move(currentAdk)),
          PreviousAdk(std::move(previousAdk)),
          UnresolvedAdks(std::move(unresolvedAdks)) {}
    virtual ~KoLumoAdkInfo() = default;

    Text CurrentAdk;
    Text PreviousAdk;
    // Null when there is no conflict.
    AdkList UnresolvedAdks;

    bool IsEmpty() const;
    bool HasUnresolvedAdks() const { return UnresolvedAdks && !UnresolvedAdks->empty(); }
    std::string StatusString() const;
    std::string ToString() const;
    bool Equals(const KoLumoAdkInfo* other) const;
    std::size_t GetHashCode() const;
    static bool CompareLists(const AdkList& a, const AdkList& b);
};

// Null-aware value equality of two held records.
bool KoAdkInfoEquals(const KoLumoAdkInfo* a, const KoLumoAdkInfo* b);
