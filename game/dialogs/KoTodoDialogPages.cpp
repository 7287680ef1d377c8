// The journal's relic-book pages (posts, relics, friends) and its news page:
// what they show, which items count as unread, and the marks stored when a
// page is opened. The content may come from a download: an item whose
// picture or text is missing is shown without it, and the miss is logged.

#include <exception>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/assets/VoNetwork.h"
#include "engine/core/base/VoDebug.h"
#include "engine/presentation/VoButton.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigAuthOffer.h"
#include "game/config/KoConfigCollectableFriends.h"
#include "game/config/KoConfigCollectableRelics.h"
#include "game/config/KoConfigNewsPanel.h"
#include "game/config/KoConfigNewsfeedPost.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoTodoDialogView.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/engine/Color.h"
#include "platform/engine/SceneObject.h"

namespace {

// A broken reference costs only its own entry: the exception ends here, the asset's id goes into
// the log, and the caller gets null and carries on. The return type follows Value(), so it must be
// something that null converts to. An exception not derived from std::exception still gets
// through.
template <class Asset>
auto Load(Asset& asset) -> decltype(asset.Value()) {
    try {
        return asset.Value();
    } catch (const std::exception& error) {
        VoDebug::LogError("The journal cannot load {0}: {1}", asset.Guid().value_or("[null]"), error.what());
        return nullptr;
    }
}

// Collection cells are made in config order, while newsfeed threads run backwards, so the thread
// added last to the config is the first one made.
enum class Order { FirstToLast, LastToFirst };

// Each entry of a list of file references that loads, in the order given.
template <class List, class Visit>
void ForEachLoaded(List& list, Order order, Visit visit) {
    // With three entries, FirstToLast visits 0, 1, 2 and LastToFirst visits 2, 1, 0. An empty list
    // visits nothing.
    const int count = list.Count();
    for (int k = 0; k < count; ++k) {
        auto* reference = list.Item(order == Order::FirstToLast ? k : count - 1 - k);
        // The visitor is never called for a null entry or a failed load, so it needs no check of
        // its own. The loaded object is held here only for the length of the call; a visitor must
        // not keep the reference it is given.
        if (auto loaded = reference ? Load(*reference) : nullptr) visit(*loaded);
    }
}

// The localised text; empty, with a logged miss, when there is none.
std::string TextOf(const VoDisplayString& text, const char* what, const std::string& owner) {
    // Missing text and empty text are treated alike, so both are logged with the owner's name and
    // both give an empty string.
    std::string localized = text.LocalizedText().value_or(std::string());
    if (localized.empty()) VoDebug::LogError("The journal shows {0} without its {1}.", owner, std::string(what));
    return localized;
}

// The texture; null, with a logged miss, when it cannot be loaded.
std::shared_ptr<platform::Texture2D> TextureOf(VoAssetBundleAsset<platform::Texture2D>& asset, const char* what,
                                               const std::string& owner) {
    // A null reference skips Load, so it logs just the line below. A reference that fails to load
    // logs twice: Load gives the cause and the next line says which item is affected.
    std::shared_ptr<platform::Texture2D> texture = asset.IsNullReference() ? nullptr : Load(asset);
    if (texture == nullptr) VoDebug::LogError("The journal shows {0} without its {1}.", owner, std::string(what));
    return texture;
}

// Switches the component alone and leaves its scene object's active state as it is. Null is
// accepted, since cells and icons may lack any of their optional parts.
void Show(platform::Component* component, bool enabled) {
    if (component != nullptr) component->SetEnabled(enabled);
}

// A missing container gives null without a log line, whereas a template that throws is logged.
// Callers treat both as no cell made.
std::shared_ptr<platform::SceneObject> MakeCell(VoTemplateAsset& cellTemplate, platform::SceneObject* parent,
                                                const char* what) {
    if (parent == nullptr) return nullptr;
    try {
        return cellTemplate.Instantiate(parent);
    } catch (const std::exception& error) {
        VoDebug::LogError("The journal cannot make its {0}: {1}", std::string(what), error.what());
        return nullptr;
    }
}

// The cell of a collected relic or friend, filled in: marked new until it
// has been viewed in the book, the unread icons shown while it is. Null
// when no cell could be made.
std::shared_ptr<KoRelicBookCollectableView> MakeCollectedCell(
    VoTemplateAsset& cellTemplate, platform::SceneObject* container, const char* what, const std::string& id,
    bool viewed, std::initializer_list<platform::Image*> unreadIcons, const VoDisplayString& name,
    VoAssetBundleAsset<platform::Texture2D>& image, const char* imageWhat, const std::string& owner) {
    std::shared_ptr<platform::SceneObject> object = MakeCell(cellTemplate, container, what);
    std::shared_ptr<KoRelicBookCollectableView> cell =
        object ? object->GetComponent<KoRelicBookCollectableView>() : nullptr;
    if (cell == nullptr) return nullptr;
    cell->CollectableId = id;
    // The unread icons are only ever switched on here: one unviewed item is enough to light them,
    // and a viewed one after it must not put them out. SwitchTab switches them off when the page
    // is opened. An unviewed cell keeps its new marks as the template has them.
    if (viewed) {
        Show(cell->NewBlueDot(), false);
        Show(cell->NewBackgroundImage(), false);
    } else {
        for (platform::Image* icon : unreadIcons) Show(icon, true);
    }
    if (cell->DisplayText()) cell->DisplayText()->SetText(TextOf(name, "name", owner));
    if (cell->MainImage()) cell->MainImage()->SetTexture(TextureOf(image, imageWhat, owner));
    return cell;
}

}  // namespace

// -- posts ----------------------------------------------------------------------------------------

void KoTodoDialogView::RefreshNewsFeed() {
    // Filling only adds to the container, so it must be emptied first or each unlocked thread
    // would be listed a second time.
    ClearNewsFeed();
    PopulatePostsPanel();
}

void KoTodoDialogView::ClearNewsFeed() {
    platform::SceneObject* container = NewsfeedThreadContainer();
    if (container == nullptr) return;
    // The children are put in a local before the first one is destroyed, so the loop does not go
    // back to the container while its contents are being removed.
    const auto children = container->GetChildren();
    for (const auto& child : children) platform::Destroy(child.get());
}

// Adds one root post for each unlocked thread, followed by its replies as siblings in the same
// container. Threads run last to first but replies keep config order: with threads A and B, where
// B has replies b1 and b2, the objects are made as B, b1, b2, A.
void KoTodoDialogView::PopulatePostsPanel() {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    KoPlayerData* player = KoPlayerManager::Data();
    if (config == nullptr || player == nullptr || NewsfeedThreadContainer() == nullptr) return;
    ForEachLoaded(*config->NewsfeedThreads, Order::LastToFirst, [this, player](KoConfigNewsfeedPost& thread) {
        const std::string id = thread.NewsfeedThreadId->Value().value_or(std::string());
        if (!player->IsNewsfeedItemUnlocked(id)) return;
        // The read state belongs to the whole thread. This one value decides the unread mark of
        // the root post and of all its replies, since replies have no state of their own.
        const bool read = player->IsNewsfeedItemRead(id);

        // A root post that cannot be made does not end the thread: its replies are still added and
        // the unread icons are still raised.
        std::shared_ptr<platform::SceneObject> post =
            Make(_parts.NewsfeedRootPostTemplate, NewsfeedThreadContainer(), "post");
        std::shared_ptr<KoNewsfeedItemView> item = post ? post->GetComponent<KoNewsfeedItemView>() : nullptr;
        if (item) {
            UpdatePostFields(*item, thread);
            if (read) Show(item->UnreadIndicator(), false);
        }
        auto& replies = *thread.RepliesList;
        for (int r = 0; r < replies.Count(); ++r) {
            KoConfigNewsfeedReply* reply = replies.Item(r);
            if (reply == nullptr) continue;
            std::shared_ptr<platform::SceneObject> object =
                Make(_parts.NewsfeedReplyPostTemplate, NewsfeedThreadContainer(), "reply");
            std::shared_ptr<KoNewsfeedItemView> replyItem =
                object ? object->GetComponent<KoNewsfeedItemView>() : nullptr;
            if (replyItem == nullptr) continue;
            UpdateReplyFields(*replyItem, *reply);
            if (read) Show(replyItem->UnreadIndicator(), false);
        }
        if (!read) {
            Show(RelicBookTabUnreadIcon(), true);
            Show(PostsTabUnreadIcon(), true);
        }
    });
}

// Finds the author among the collectable friends by id and borrows that friend's portrait and full
// name; the first match wins. When the friends could not be read, or no id matches, the item keeps
// the template's icon and name and nothing is logged. DoAwake must therefore have read _friends
// before any post is filled.
void KoTodoDialogView::SetAuthor(KoNewsfeedItemView& item, const std::string& authorId) {
    if (_friends == nullptr) return;
    auto& friends = *_friends->CollectableFriends;
    for (int i = 0; i < friends.Count(); ++i) {
        auto* reference = friends.Item(i);
        std::shared_ptr<KoConfigFriendData> friendData = reference ? Load(*reference) : nullptr;
        if (friendData == nullptr || friendData->FriendId->Value().value_or(std::string()) != authorId) continue;
        const std::string owner = "the post of " + authorId;
        if (item.AuthorIcon()) item.AuthorIcon()->SetTexture(TextureOf(*friendData->FriendImage, "portrait", owner));
        if (item.AuthorNameText()) item.AuthorNameText()->SetText(TextOf(*friendData->FullName, "author name", owner));
        return;
    }
}

namespace {

// One template serves both threads and replies, because both configs carry MessageLikes and
// MessageBody under the same names.
template <class Config>
void SetLikesAndBody(KoNewsfeedItemView& item, Config& message, const std::string& owner) {
    const int likes = message.MessageLikes->Value();
    // With 12 likes the heart is enabled and the label reads "12". With zero likes both stay as
    // the template has them, so the template decides how a post without likes looks.
    if (likes > 0) {
        Show(item.LikesHeartIcon(), true);
        if (item.LikesNumberText()) item.LikesNumberText()->SetText(std::to_string(likes));
    }
    if (item.PostBodyText()) item.PostBodyText()->SetText(TextOf(*message.MessageBody, "message", owner));
}

}  // namespace

// A thread keeps its author id as a display text and a reply keeps it as a plain value, which is
// why the two methods read it differently before handing it to SetAuthor.
void KoTodoDialogView::UpdatePostFields(KoNewsfeedItemView& item, KoConfigNewsfeedPost& thread) {
    SetAuthor(item, thread.AuthorId->LocalizedText().value_or(std::string()));
    SetLikesAndBody(item, thread, "thread " + thread.NewsfeedThreadId->Value().value_or(std::string()));
}

void KoTodoDialogView::UpdateReplyFields(KoNewsfeedItemView& item, KoConfigNewsfeedReply& reply) {
    const std::string author = reply.AuthorId->Value().value_or(std::string());
    SetAuthor(item, author);
    SetLikesAndBody(item, reply, "a reply of " + author);
}

// Stores the read mark for unlocked threads only, so that a thread still locked can count as
// unread once it unlocks. This changes the player data and not the posts already made, which keep
// their unread marks until the feed is rebuilt.
void KoTodoDialogView::MarkNewsfeedPostsAsRead() {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    KoPlayerData* player = KoPlayerManager::Data();
    if (config == nullptr || player == nullptr) return;
    ForEachLoaded(*config->NewsfeedThreads, Order::LastToFirst, [player](KoConfigNewsfeedPost& thread) {
        const std::string id = thread.NewsfeedThreadId->Value().value_or(std::string());
        if (player->IsNewsfeedItemUnlocked(id)) player->AddToUnlockedNewsfeedThreads(id, true);
    });
}

// -- relics and friends ---------------------------------------------------------------------------

void KoTodoDialogView::PopulateRelicsPanel() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (_relics == nullptr || player == nullptr) return;
    auto& relics = *_relics->CollectableRelics;
    if (relics.Count() == 0) return;
    int shown = 0;
    ForEachLoaded(relics, Order::FirstToLast, [this, player, &shown](KoConfigRelicData& relic) {
        const std::string id = relic.RelicId->Value().value_or(std::string());
        if (!player->IsRelicCollected(id)) return;
        std::shared_ptr<KoRelicBookCollectableView> cell =
            MakeCollectedCell(*_relics->CollectedRelic, RelicContainer(), "relic cell", id,
                              player->HasRelicBeenViewedInRB(id), {RelicBookTabUnreadIcon(), RelicsTabUnreadIcon()},
                              *relic.DisplayName, *relic.RelicImage, "picture", "relic " + id);
        if (cell == nullptr) return;
        if (cell->OpenInfoButton()) RegisterButton(cell->OpenInfoButton());
        // Counts cells actually made, not relics collected, because the placeholders below fill up
        // whatever is left.
        ++shown;
    });
    // Every entry ends up with a cell or a placeholder, and the placeholders come after all the
    // cells. With 10 relics, 4 of them collected and one of those failing to load, 3 cells are
    // shown and 7 placeholders follow. An entry that cannot be loaded thus looks uncollected.
    for (int missing = relics.Count() - shown; missing > 0; --missing) {
        MakeCell(*_relics->UncollectedRelic, RelicContainer(), "relic placeholder");
    }
}

void KoTodoDialogView::PopulateFriendsPanel() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (_friends == nullptr || player == nullptr) return;
    auto& friends = *_friends->CollectableFriends;
    if (friends.Count() == 0) return;
    int shown = 0;
    ForEachLoaded(friends, Order::FirstToLast, [this, player, &shown](KoConfigFriendData& friendData) {
        const std::string id = friendData.FriendId->Value().value_or(std::string());
        // A friend unlocked at the start counts as collected even when the player data has no
        // entry for them. Whether they are new is still asked of the player data, so such a friend
        // can light the unread icons too.
        if (!friendData.UnlockedAtStart->Value() && !player->IsFriendCollected(id)) return;
        std::shared_ptr<KoRelicBookCollectableView> cell =
            MakeCollectedCell(*_friends->CollectedFriend, FriendsContainer(), "friend cell", id,
                              player->HasFriendBeenViewedInRB(id), {RelicBookTabUnreadIcon(), FriendsTabUnreadIcon()},
                              *friendData.DisplayName, *friendData.FriendImage, "portrait", "friend " + id);
        if (cell == nullptr) return;
        if (cell->OpenInfoButton()) RegisterButton(cell->OpenInfoButton());
        ++shown;
    });
    // Same sum as for relics: 6 friends with 2 cells made leave 4 placeholders.
    for (int missing = friends.Count() - shown; missing > 0; --missing) {
        MakeCell(*_friends->UncollectedFriend, FriendsContainer(), "friend placeholder");
    }
}

// Uncollected relics are passed over, so a relic collected later can still show up as new. The
// true passed along is the viewed mark that PopulateRelicsPanel asks for when it next fills the
// page.
void KoTodoDialogView::MarkNewRelicsAsViewed() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (_relics == nullptr || player == nullptr) return;
    ForEachLoaded(*_relics->CollectableRelics, Order::LastToFirst, [player](KoConfigRelicData& relic) {
        const std::string id = relic.RelicId->Value().value_or(std::string());
        if (player->IsRelicCollected(id)) player->AddRelicToCollected(id, true);
    });
}

void KoTodoDialogView::MarkNewFriendsAsViewed() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (_friends == nullptr || player == nullptr) return;
    ForEachLoaded(*_friends->CollectableFriends, Order::LastToFirst, [player](KoConfigFriendData& friendData) {
        const std::string id = friendData.FriendId->Value().value_or(std::string());
        // Takes the same two kinds of friend as PopulateFriendsPanel. If those unlocked at the
        // start were left out here, nothing on this path would mark them viewed and they would
        // look new on each fill.
        if (player->IsFriendCollected(id) || friendData.UnlockedAtStart->Value())
            player->AddFriendToCollected(id, true);
    });
}

// -- news -----------------------------------------------------------------------------------------

void KoTodoDialogView::PopulateNewsPanel() {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    KoPlayerData* player = KoPlayerManager::Data();
    std::shared_ptr<KoConfigNewsPanel> panel = config ? Load(*config->NewsPanelSettings) : nullptr;
    // No news is made before adventure 2, so on adventure 1 the loop is skipped and the tab
    // normally stays locked as DoAwake left it.
    if (panel != nullptr && player != nullptr && player->GetCurrentAdventureNumber() >= 2) {
        auto& posts = *panel->NewsPosts;
        // The plain index is needed because UpdateNewsViewFields looks the post up again by it.
        // Inactive and unloadable posts are skipped but still counted, so an index is a place in
        // the config list and not a place on the page.
        for (int i = 0; i < posts.Count(); ++i) {
            auto* reference = posts.Item(i);
            std::shared_ptr<KoConfigNewsPost> post = reference ? Load(*reference) : nullptr;
            if (post == nullptr || !post->active->Value()) continue;
            using Type = KoConfigNewsPost::NewsPostType;
            const auto offer = static_cast<KoNewsOfferType>(post->offerType->ValueAsInt());
            std::shared_ptr<platform::SceneObject> object;
            // A post type without a case here leaves the object null, and the post is then skipped
            // below.
            switch (static_cast<Type>(post->postType->ValueAsInt())) {
                case Type::ExternalLink:
                    object = Make(_parts.NewsLinkTemplate, NewsMessagesContainer(), "link news");
                    break;
                case Type::Offer:
                    // Only the auth offer has conditions of its own; an offer of another type
                    // always gets its cell.
                    if (offer != KoNewsOfferType::AuthOffer || CanShowAuthOfferPost()) {
                        object = Make(_parts.NewsOfferTemplate, NewsMessagesContainer(), "offer news");
                    }
                    break;
                case Type::MainPathEvent:
                    object = Make(_parts.NewsEventTemplate, NewsMessagesContainer(), "event news");
                    break;
            }
            std::shared_ptr<KoNewsItemView> item = object ? object->GetComponent<KoNewsItemView>() : nullptr;
            if (item == nullptr) continue;
            UpdateNewsViewFields(*object, *item, i);
            if (static_cast<Type>(post->postType->ValueAsInt()) == Type::ExternalLink) {
                item->ButtonHyperlink = post->buttonLink->Value().value_or(std::string());
            } else if (static_cast<Type>(post->postType->ValueAsInt()) == Type::Offer) {
                item->ButtonOfferType = offer;
            }
        }
    }
    // The tab opens when the container holds at least one child, whatever put it there. This
    // undoes the lock set in DoAwake, so it has to run after it.
    platform::SceneObject* container = NewsMessagesContainer();
    if (container != nullptr && container->GetChildCount() > 0) {
        if (VoToggle* toggle = NewsTabToggle()) {
            toggle->SetInteractable(true);
            if (platform::SceneObject* object = toggle->GetSceneObject()) object->SetActive(true);
        }
        if (VoButton* locked = LockedButton(NewsLocked)) {
            if (platform::SceneObject* object = locked->GetSceneObject()) object->SetActive(false);
        }
    }
}

// Loads the panel and the post again from the index instead of receiving them. When either cannot
// be had, the cell keeps the template's contents and its button is not registered.
void KoTodoDialogView::UpdateNewsViewFields(platform::SceneObject& object, KoNewsItemView& item, int postIndex) {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    std::shared_ptr<KoConfigNewsPanel> panel = config ? Load(*config->NewsPanelSettings) : nullptr;
    auto* reference = panel ? panel->NewsPosts->Item(postIndex) : nullptr;
    std::shared_ptr<KoConfigNewsPost> post = reference ? Load(*reference) : nullptr;
    if (post == nullptr) return;
    const std::string owner = "news post " + std::to_string(postIndex);
    if (item.TitleText()) item.TitleText()->SetText(TextOf(*post->titleText, "title", owner));
    if (item.BodyText()) item.BodyText()->SetText(TextOf(*post->bodyText, "body", owner));
    if (item.ButtonText()) item.ButtonText()->SetText(TextOf(*post->buttonText, "button text", owner));

    auto icon = [&owner](auto& icons, int index, const char* what) -> std::shared_ptr<platform::Texture2D> {
        // The index comes from config and may not fit the icon list. With 4 icons, 0 to 3 are
        // accepted; -1 or 4 is logged and gives null, which clears the picture instead of reading
        // past the list.
        auto* entry = index >= 0 && index < icons.Count() ? icons.Item(index) : nullptr;
        if (entry == nullptr) {
            VoDebug::LogError("The journal shows {0} without its {1}.", owner, std::string(what));
            return nullptr;
        }
        return TextureOf(*entry, what, owner);
    };
    if (item.MessageIcon())
        item.MessageIcon()->SetTexture(icon(*panel->AvailableNewsIcons, post->newsIcon->ValueAsInt(), "picture"));
    if (item.ButtonIcon())
        item.ButtonIcon()->SetTexture(
            icon(*panel->AvailableButtonIcons, post->buttonIcon->ValueAsInt(), "button icon"));

    platform::Color colour;
    // A colour that does not parse leaves the template's background as it is, without a log line.
    if (item.BackgroundImage() &&
        platform::Color::TryParseHtmlString(post->backgroundColor->Value().value_or(std::string()), colour)) {
        item.BackgroundImage()->SetColor(colour);
    }
    if (auto button = object.GetComponentInChildren<VoButton>(true)) RegisterButton(button);
}

// Every condition must hold, and a missing player or offer config counts as a no. If the first
// offer is set for level 20, a player on level 19 does not see the post and one on level 20 does.
bool KoTodoDialogView::CanShowAuthOfferPost() {
    KoPlayerData* player = KoPlayerManager::Data();
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    std::shared_ptr<KoConfigAuthOffer> offer = config ? Load(*config->AuthOfferSettings) : nullptr;
    if (player == nullptr || offer == nullptr || !player->CanShowAuthOffer()) return false;
    if (KoProgressSpot::CurrentMainSequenceSpot().LevelNumber() < offer->LevelNumberOfFirstAuthOffer->Value())
        return false;
    // Network and login are read at the moment the news page is filled; a change after that does
    // not add or remove the post by itself.
    return VoNetwork::Instance().IsNetworkAvailable() && !KoPlayerManager::IsAuthenticated();
}
