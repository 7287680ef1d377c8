#pragma once
// One player profile: the player id, whether it is a signed-in account or a
// guest, and the save record, loaded on first use.
//
// The record lives in the config layer (VoPlayerData), above this one; the
// profile reaches it through IVoPlayerData and makes it with the record
// type's creator (VoPlayerDataType::Of<T>() on the config side).

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/files/VoEngineFilePath.h"
#include "platform/engine/EngineObject.h"

class IVoPlayerData {
public:
    virtual ~IVoPlayerData() = default;

    virtual const std::string& PlayerId() const = 0;
    virtual VoEngineFilePath MainPath() const = 0;
    // Loads the layers with validation mode Fix.
    virtual void LoadCombinedFixed(bool verbose) = 0;
    virtual bool SaveIfDirty() = 0;
    // Writes the record to path, indented, without touching its own state.
    virtual void SaveCopy(const VoEngineFilePath& path, bool verbose) = 0;
    virtual void DeleteAllLocalFiles() = 0;
    virtual std::string ToString() const = 0;
};

// A record type: its name for messages and its creator from a player id.
struct VoPlayerDataTypeInfo {
    std::string Name;
    std::function<std::shared_ptr<IVoPlayerData>(const std::string& playerId)> Create;

    bool IsSet() const noexcept { return static_cast<bool>(Create); }
};

class VoPlayer {
public:
    static constexpr const char* DefaultPlayerId = "local";
    static constexpr const char* DefaultPlayerName = "Anonymous";

    VoPlayer(std::string playerId, bool authenticated, VoPlayerDataTypeInfo playerDataType);

    const std::string& PlayerId() const noexcept { return _playerId; }
    bool Authenticated() const noexcept { return _authenticated; }
    const VoPlayerDataTypeInfo& PlayerDataType() const noexcept { return _playerDataType; }
    bool IsDefaultPlayer() const { return _playerId == DefaultPlayerId; }
    bool IsDataEmpty() const noexcept { return _data == nullptr; }

    // The record, loaded on first access. Throws when the type makes none.
    IVoPlayerData& Data();
    // The record as T; asserts "Invalid data type" and gives null otherwise.
    template <class T>
    T* GetData();

    std::shared_ptr<IVoPlayerData> LoadData();
    bool SaveIfDirty();
    void SaveAs(const std::string& newPlayerId);
    void ResetPlayerLocally();
    void ReloadData();
    // Loads the record if needed; its text is "[null]" when none can be made.
    std::string ToString();

private:
    static void AssertInvalidDataType(const std::string& typeName);

    std::string _playerId;
    bool _authenticated;
    VoPlayerDataTypeInfo _playerDataType;
    std::shared_ptr<IVoPlayerData> _data;
};

template <class T>
T* VoPlayer::GetData() {
    T* data = dynamic_cast<T*>(&Data());
    if (data == nullptr) AssertInvalidDataType(platform::TypeNameOf(typeid(T)));
    return data;
}
