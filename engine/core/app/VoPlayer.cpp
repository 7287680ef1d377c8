/*
 * Ties a player id to its save record, which is made by the record type's creator and loaded when
 * first asked for. Saving, copying, resetting and the text form go through Data(), so each of them
 * may trigger that load and may meet its exception.
 */
#include "engine/core/app/VoPlayer.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"

#include <stdexcept>
#include <utility>

VoPlayer::VoPlayer(std::string playerId, bool authenticated, VoPlayerDataTypeInfo playerDataType)
    : _playerId(std::move(playerId)), _authenticated(authenticated), _playerDataType(std::move(playerDataType)) {
    VoAssert::IsFalse(_playerId.empty(), "Invalid player id");
    VoAssert::IsTrue(_playerDataType.IsSet(), "Type must be assignable to VoPlayerData.  Found={0}",
                     _playerDataType.Name.empty() ? std::string("[null]") : _playerDataType.Name);
}

std::shared_ptr<IVoPlayerData> VoPlayer::LoadData() {
    std::shared_ptr<IVoPlayerData> data;
    try {
        // A missing creator leaves data null, so it ends in the same assertion and exception as a
        // creator that throws or returns null.
        if (_playerDataType.IsSet()) data = _playerDataType.Create(_playerId);
    } catch (const std::exception& e) {
        // A record type that cannot be made from this id: reported below.
        VoDebug::LogError("Creating player data for playerId={0} failed: {1}", _playerId, e.what());
    }
    if (!VoAssert::IsNotNull(data.get(), "Could not create player data of type={0} for playerId={1}",
                             _playerDataType.Name, _playerId)) {
        throw std::runtime_error("Could not create player data of type=" + _playerDataType.Name +
                                 " for playerId=" + _playerId);
    }
    data->LoadCombinedFixed(true);
    return data;
}

IVoPlayerData& VoPlayer::Data() {
    // LoadData throws before the assignment, so after a failure _data stays null and the next
    // access tries again.
    if (!_data) _data = LoadData();
    return *_data;
}

void VoPlayer::AssertInvalidDataType(const std::string& typeName) {
    VoAssert::IsTrue(false, "Invalid data type: {0}", typeName);
}

bool VoPlayer::SaveIfDirty() { return Data().SaveIfDirty(); }

void VoPlayer::SaveAs(const std::string& newPlayerId) {
    IVoPlayerData& data = Data();
    // The copy lands beside the current file under the new name; this profile keeps its own id and
    // record.
    data.SaveCopy(data.MainPath().CopyWithFileName(newPlayerId), false);
}

void VoPlayer::ResetPlayerLocally() {
    Data().DeleteAllLocalFiles();
    // Dropping the record makes the next access build a fresh one.
    _data.reset();
}

// Unsaved changes are lost with the old record, which stays in place if loading throws.
void VoPlayer::ReloadData() { _data = LoadData(); }

std::string VoPlayer::ToString() {
    std::string summary = "[null]";
    try {
        summary = Data().ToString();
    } catch (const std::exception&) {
        // No record can be made for this player; LoadData has reported why.
    }
    return "Id = " + _playerId + " " + (_authenticated ? "[auth]" : "[guest]") + " Summary = " + summary;
}
