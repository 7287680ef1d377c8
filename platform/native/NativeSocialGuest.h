#pragma once
// The guest a phone's social SDK logs in by itself when it starts without a
// signed-in account. The SDK keeps the guest in its own storage, so every
// start of the app on that device is the same guest; here that storage is
// one small text file of the stand-in:
//
//   guestId=<id>
//   appDataKey=<key>
//
// Both are lower-case GUID texts. A file that cannot be read as that is kept
// aside (".corrupt", or ".corrupt.1" and on when that is taken) and a new
// guest is made in its place, as an SDK whose storage was wiped would. Of
// two starts at once on a folder without a guest, both log in the guest the
// first one kept.
//
//   std::string problem;
//   native::NativeSocialGuest guest = native::NativeSocialGuest::LoadOrCreate(path, problem);

#include <string>

namespace native {

struct NativeSocialGuest {
    std::string guestId;
    // The key under which the guest's game data is kept for the app.
    std::string appDataKey;
    // Made anew at each start; never kept.
    std::string accessToken;

    // The guest kept in the file, or a new one written there (atomically).
    // `problem` is empty, or says what was wrong with the file (or that the
    // folder of a new one could not be flushed); the guest is usable all the
    // same (kept only in memory when the file cannot be written).
    static NativeSocialGuest LoadOrCreate(const std::string& file, std::string& problem);
    // A lower-case GUID text (8-4-4-4-12 hex digits).
    static bool IsGuid(const std::string& text);
    static std::string NewGuid();
};

}  // namespace native
