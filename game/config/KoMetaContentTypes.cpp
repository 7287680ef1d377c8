// Registration list of the view tables, timed events, meta content files,
// loading tips and local notifications.

#include "game/config/KoMetaContentTypes.h"

#include <mutex>
#include <string>

#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/config/KoConfigAuthOffer.h"
#include "game/config/KoConfigCollectableFriends.h"
#include "game/config/KoConfigCollectableRelics.h"
#include "game/config/KoConfigConvoReactions.h"
#include "game/config/KoConfigDayCompleteReward.h"
#include "game/config/KoConfigFriendData.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/config/KoConfigNewsPanel.h"
#include "game/config/KoConfigNewsPost.h"
#include "game/config/KoConfigNewsfeedPost.h"
#include "game/config/KoConfigPlacementButtons.h"
#include "game/config/KoConfigPromoURI.h"
#include "game/config/KoConfigRelicData.h"
#include "game/config/KoConfigViewTable.h"
#include "game/config/KoLoadingTipsConfig.h"
#include "game/config/KoLocalNotifications.h"
#include "game/meta/KoMetaTypes.h"
#include "platform/sdk/VoSdkTypes.h"

// These enums are registered as values without a table place: no VoStringBackedEnum form is listed
// for them below, unlike ConsumableType, which has place 164 in the main list.
VO_REGISTER_ENUM_VALUES(KoConfigGameEvent::EventType);
VO_REGISTER_ENUM_VALUES(KoConfigNewsPost::NewsPostType);
VO_REGISTER_ENUM_VALUES(KoConfigNewsPost::NewsOfferTypes);
VO_REGISTER_ENUM_VALUES(KoConfigNewsPost::NewsImageOptions);
VO_REGISTER_ENUM_VALUES(KoConfigNewsPost::NewsButtonImageOptions);

namespace {

// Shared form for the config files below: VoClientConfigFile as base plus a constructor taking two
// strings, the file key and the folder. A class without that constructor can't be listed through
// it. The extra "template" keyword is required because the type returned by Add depends on File.
template <class File>
void AddFile(VoValueTypeList& types, int place) {
    types.Add<File, VoClientConfigFile>(place).template Constructor<std::string, std::string>();
}

void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Config");

    // View tables
    types.Add<KoConfigViewTableEntry, VoDictionary<>>(95);
    // The entry class is listed before the table class, as the event classes are before their
    // file.
    types.Add<KoConfigViewTable, VoDictionary<>>(96);

    // Timed events
    types.Add<KoConfigGameEvent, VoDictionary<>>(84);
    types.Add<KoConfigGameEvent::KoEventReward, VoDictionary<>>(85);
    AddFile<KoConfigGameEvents>(types, 86);

    // Meta content files
    AddFile<KoConfigPromoURI>(types, 6);
    AddFile<KoConfigAuthOffer>(types, 78);
    AddFile<KoConfigCollectableFriends>(types, 79);
    AddFile<KoConfigCollectableRelics>(types, 80);
    AddFile<KoConfigConvoReactions>(types, 81);
    AddFile<KoConfigDayCompleteReward>(types, 82);
    AddFile<KoConfigFriendData>(types, 83);
    AddFile<KoConfigNewsPanel>(types, 87);
    AddFile<KoConfigNewsPost>(types, 88);
    AddFile<KoConfigPlacementButtons>(types, 89);
    AddFile<KoConfigRelicData>(types, 90);
    AddFile<KoConfigNewsfeedPost>(types, 93);
    AddFile<KoConfigNewsfeedReply>(types, 94);
    // Six of the files above also have an asset wrapper with its own table place, separate from
    // the file's: KoConfigNewsPost is 88, its wrapper 160. Place 158, passed over here, is the
    // consumable list's.
    types.AddToTable<VoClientConfigFileAsset<KoConfigNewsfeedPost>>(156);
    types.AddToTable<VoClientConfigFileAsset<KoConfigDayCompleteReward>>(157);
    types.AddToTable<VoClientConfigFileAsset<KoConfigNewsPost>>(160);
    types.AddToTable<VoClientConfigFileAsset<KoConfigRelicData>>(161);
    types.AddToTable<VoClientConfigFileAsset<KoConfigFriendData>>(162);
    types.AddToTable<VoClientConfigFileAsset<KoConfigPromoURI>>(163);

    // Loading tips and local notifications
    AddFile<KoLocalNotifications>(types, 11);
    AddFile<KoLoadingTipsConfig>(types, 91);
}

}  // namespace

void KoRegisterMetaContentTypes() {
    // The SDK and meta types go first, so that classes this list builds on, such as the
    // notification type held by KoLocalNotifications, are registered before it. Both calls stand
    // outside the once flag and run again on a repeated call; the flag covers just this file's
    // list.
    VoRegisterSdkTypes();
    KoRegisterMetaTypes();
    static std::once_flag once;
    std::call_once(once, RegisterTypes);
}
