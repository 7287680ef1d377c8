#pragma once
// Settings records of the engine layer, one object per server kind and
// environment, registered with VoServerSettingsManager at start-up. Text
// forms are for logs: secrets never appear in them.

#include <memory>
#include <optional>
#include <string>

// Anything the settings registry can hold.
class IVoServerSettings {
public:
    virtual ~IVoServerSettings() = default;
};

// A secret text (a signing key). It has no text form and converts to
// nothing, so it cannot reach a log line or a message by accident; Reveal is
// for the one code path that signs with it.
class VoSecretText {
public:
    VoSecretText() = default;
    explicit VoSecretText(std::string value) : _value(std::move(value)) {}

    const std::string& Reveal() const noexcept { return _value; }
    bool IsEmpty() const noexcept { return _value.empty(); }
    bool operator==(const VoSecretText&) const = default;

private:
    std::string _value;
};

// The base address of one server.
class VoServerSettings : public IVoServerSettings {
public:
    explicit VoServerSettings(std::optional<std::string> serverUrl) : ServerUrl(std::move(serverUrl)) {}

    // "URL=" and the address.
    virtual std::string ToString() const;

    std::optional<std::string> ServerUrl;
};

// The promo-code service: its address and the key its request signatures mix in.
class VoPromoCodeServiceSettings : public VoServerSettings {
public:
    VoPromoCodeServiceSettings(std::optional<std::string> serverUrl, std::optional<VoSecretText> sharedKey)
        : VoServerSettings(std::move(serverUrl)), SharedKey(std::move(sharedKey)) {}

    // The address only.
    std::string ToString() const override;

    std::optional<VoSecretText> SharedKey;
};

// The publisher SDK's settings the backend needs.
class VoHlvSdkSettings {
public:
    explicit VoHlvSdkSettings(std::optional<std::string> lumoAppId) : LumoAppId(std::move(lumoAppId)) {}
    virtual ~VoHlvSdkSettings() = default;

    // "LumoAppId=" and the id.
    virtual std::string ToString() const;

    // The social identity SDK's application id.
    std::optional<std::string> LumoAppId;
};

// The backend service. ServerUrl is its base address; the transport appends
// the version and endpoint path.
class VoKelmbridgeSettings : public VoServerSettings {
public:
    VoKelmbridgeSettings(std::optional<std::string> gameId, std::optional<std::string> serverUrl,
                         bool allowUntrustedCertificate, std::shared_ptr<VoHlvSdkSettings> hlv)
        : VoServerSettings(std::move(serverUrl)),
          GameId(std::move(gameId)),
          AllowUntrustedCertificate(allowUntrustedCertificate),
          Hlv(std::move(hlv)) {}

    // "GameId=g URL=u Hlv=LumoAppId=a Force trust=False"
    std::string ToString() const override;

    std::optional<std::string> GameId;
    // Development only: tolerate certificate errors of the own address.
    bool AllowUntrustedCertificate = false;
    std::shared_ptr<VoHlvSdkSettings> Hlv;
};
