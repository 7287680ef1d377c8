/*
 * Gives the two social records their text forms, and the key record its comparison and hash. The
 * text forms and the hash treat absent and empty text alike through NonEmpty, while Equals
 * compares the optionals as they are. Conflicts are judged by HasUnresolvedAdks, for which a null
 * list and an empty one are the same.
 */
#include "game/backend/KoLumoRecords.h"

#include <functional>
#include <typeinfo>

#include "engine/core/base/StringListUtils.h"

namespace {

bool NonEmpty(const std::optional<std::string>& text) { return text.has_value() && !text->empty(); }

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

std::string KoLumoUserData::ToString() const {
    std::string text = std::string("Auth=") + TrueFalse(Authenticated) + ", LoginViaDXN=" + TrueFalse(LoginViaDxn);
    if (NonEmpty(DisplayName)) text += ",  Display name: " + *DisplayName;
    if (NonEmpty(CurrentLumoId)) text += ",  Current LumoID: " + *CurrentLumoId;
    if (NonEmpty(PreviousLumoId)) text += ",  Previous LumoID: " + *PreviousLumoId;
    if (NonEmpty(Username)) text += ",  Username: " + *Username;
    if (NonEmpty(CurrentEmail)) text += ",  Email: " + *CurrentEmail;
    return text;
}

bool KoLumoAdkInfo::IsEmpty() const { return !NonEmpty(CurrentAdk) && !NonEmpty(PreviousAdk) && !HasUnresolvedAdks(); }

std::string KoLumoAdkInfo::StatusString() const {
    if (IsEmpty()) return "<empty>";
    // A conflict hides the current key even when there is one. With only a previous key the result
    // is an empty string.
    if (HasUnresolvedAdks()) return "<conflicted>";
    return CurrentAdk.value_or(std::string());
}

std::string KoLumoAdkInfo::ToString() const {
    if (IsEmpty()) return "<empty>";
    std::string text;
    if (NonEmpty(CurrentAdk)) text += " Current ADK=" + *CurrentAdk;
    if (NonEmpty(PreviousAdk)) text += " Previous ADK=" + *PreviousAdk;
    if (HasUnresolvedAdks()) text += " Unresolved ADKs=" + StringListUtils::StringListToString(*UnresolvedAdks, ",");
    return text;
}

bool KoLumoAdkInfo::CompareLists(const AdkList& a, const AdkList& b) {
    // Compares the pointers, which settles a shared list and two null ones. A null list and an
    // empty one are unequal, and the contents compared below must match in order.
    if (a == b) return true;
    if (!a || !b) return false;
    return *a == *b;
}

bool KoLumoAdkInfo::Equals(const KoLumoAdkInfo* other) const {
    if (other == this) return true;
    // The exact type is required, so a record of a derived class is unequal unless it is this very
    // object.
    if (other == nullptr || typeid(*other) != typeid(KoLumoAdkInfo)) return false;
    return CurrentAdk == other->CurrentAdk && PreviousAdk == other->PreviousAdk &&
           CompareLists(UnresolvedAdks, other->UnresolvedAdks);
}

// Leaves out the unresolved list and adds the parts without regard to position. Equal records
// still get equal hashes; records that differ only in that list, or have the two keys swapped,
// share one.
std::size_t KoLumoAdkInfo::GetHashCode() const {
    std::size_t hash = 0;
    if (NonEmpty(CurrentAdk)) hash += std::hash<std::string>{}(*CurrentAdk);
    if (NonEmpty(PreviousAdk)) hash += std::hash<std::string>{}(*PreviousAdk);
    return hash;
}

bool KoAdkInfoEquals(const KoLumoAdkInfo* a, const KoLumoAdkInfo* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    return a->Equals(b);
}
