/*
 * Finds which config record names an asset path and builds the matching fixture template.
 * TemplateFor asks the timed events first, then the journal's collected cells, the other book
 * entries and last the figures, and the first match decides. The helpers above it compare paths
 * and build nothing; the building is left to KoEventFixtures and KoNoticeDialogFixtures. A config
 * section whose value is null is skipped, so its paths simply find no match.
 */
#include "game/scenes/KoShippedViewFixtures.h"

#include <filesystem>
#include <initializer_list>

#include "engine/config/assets/VoTemplateAsset.h"
#include "game/config/KoConfigCollectableFriends.h"
#include "game/config/KoConfigCollectableRelics.h"
#include "game/config/KoConfigConvoReactions.h"
#include "game/config/KoConfigFriendData.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoLoadingTipsConfig.h"
#include "game/scenes/KoEventFixtures.h"
#include "game/scenes/KoNoticeDialogFixtures.h"
#include "platform/engine/SceneObject.h"

namespace {

// A missing asset or a null reference matches nothing. The path must be equal character for
// character, folder and extension included.
bool Names(const VoTemplateAsset* asset, const std::string& assetPath) {
    return asset != nullptr && !asset->IsNullReference() && asset->AssetPath().GetPath() == assetPath;
}

bool AnyNames(std::initializer_list<const VoTemplateAsset*> assets, const std::string& assetPath) {
    for (const VoTemplateAsset* asset : assets)
        if (Names(asset, assetPath)) return true;
    return false;
}

// A cell of the relic book: a relic's, or a friend's on the friends page.
bool IsBookEntry(const KoGameConfig& config, const std::string& assetPath) {
    // The local shared pointer keeps the record alive while the raw pointers taken from it are
    // compared.
    std::shared_ptr<KoConfigCollectableRelics> relics = config.CollectableRelics->Value();
    if (relics && AnyNames({relics->UncollectedRelic.get(), relics->CollectedRelic.get(), relics->ClaimRelic.get(),
                            relics->UnlockedRelic.get(), relics->LockedRelic.get(), relics->NextRelic.get()},
                           assetPath)) {
        return true;
    }
    std::shared_ptr<KoConfigCollectableFriends> friends = config.CollectableFriends->Value();
    return friends && AnyNames({friends->UncollectedFriend.get(), friends->CollectedFriend.get()}, assetPath);
}

// The name of the info button of a collected relic's or friend's cell on
// the journal's pages, which the journal dispatches on; null for another path.
const char* JournalCellButton(const KoGameConfig& config, const std::string& assetPath) {
    // Tests just the collected cells, because these are the ones that need a button with a
    // particular name.
    std::shared_ptr<KoConfigCollectableRelics> relics = config.CollectableRelics->Value();
    if (relics && Names(relics->CollectedRelic.get(), assetPath)) return "RelicCollected";
    std::shared_ptr<KoConfigCollectableFriends> friends = config.CollectableFriends->Value();
    if (friends && Names(friends->CollectedFriend.get(), assetPath)) return "FriendCollected";
    return nullptr;
}

// A friend's conversation figure, a reaction icon or a loading tip.
bool IsFigure(const KoGameConfig& config, const std::string& assetPath) {
    if (std::shared_ptr<KoConfigCollectableFriends> friends = config.CollectableFriends->Value()) {
        for (int i = 0; i < friends->CollectableFriends->Count(); ++i) {
            // A friend whose data is null is passed over and the search goes on with the next one.
            std::shared_ptr<KoConfigFriendData> data = friends->CollectableFriends->Item(i)->Value();
            if (data && Names(data->ConversationTemplate.get(), assetPath)) return true;
        }
    }
    if (std::shared_ptr<KoConfigConvoReactions> reactions = config.ConvoReactionIcons->Value()) {
        if (AnyNames({reactions->Exclamation.get(), reactions->QuestionMark.get()}, assetPath)) return true;
    }
    if (std::shared_ptr<KoLoadingTipsConfig> tips = config.LoadingTips->Value()) {
        for (int i = 0; i < tips->PuzzleLoadingTips->Count(); ++i)
            if (Names(tips->PuzzleLoadingTips->Item(i), assetPath)) return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<platform::SceneObject> KoShippedViewFixtures::TemplateFor(const KoGameConfig& config,
                                                                          const std::string& assetPath) {
    if (assetPath.empty()) return nullptr;
    // The template is named after the file without folder or extension: "views/Owl.prefab" gives
    // "Owl".
    const std::string name = std::filesystem::path(assetPath).stem().string();
    if (std::shared_ptr<KoConfigGameEvents> events = config.GameEvents->Value()) {
        if (std::shared_ptr<platform::SceneObject> found = KoEventFixtures::TemplateFor(*events, assetPath))
            return found;
    }
    // Has to come before IsBookEntry, which also accepts the collected relic's and friend's paths.
    // In the other order those cells would get the plain entry template, without the button name
    // the journal dispatches on.
    if (const char* button = JournalCellButton(config, assetPath))
        return KoNoticeDialogFixtures::JournalEntryTemplate(button);
    if (IsBookEntry(config, assetPath)) return KoNoticeDialogFixtures::RelicEntryTemplate(name);
    if (IsFigure(config, assetPath)) return KoEventFixtures::FigureTemplate(name);
    return nullptr;
}
