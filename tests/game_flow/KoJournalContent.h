/*
 * Builds config objects in memory and links them the way loaded content is linked: an object goes
 * into VoAssetDatabase under a generated GUID, and the reference to it receives only that GUID.
 * Post and Thread just build an object, which stays out of the game config until it is passed to
 * News or Threads. News, Threads, Relics and Friends write to whichever instance
 * KoGameConfig::Instance() returns at the call. The asset database, that config and the GUID
 * counter are shared state, and nothing here resets them between tests.
 */
#pragma once
// The journal's downloadable content for tests: news posts, newsfeed threads,
// relics and friends put into the asset cache under made-up GUIDs, with cell
// templates for the relic book, and the game config pointed at them.
//
//     KoJournalContent::News({KoJournalContent::Post(Type::Offer, Offer::AuthOffer)});

#include <memory>
#include <string>
#include <vector>

#include "engine/config/files/VoAssetDatabase.h"
#include "game/config/KoConfigCollectableFriends.h"
#include "game/config/KoConfigCollectableRelics.h"
#include "game/config/KoConfigNewsPanel.h"
#include "game/config/KoConfigNewsfeedPost.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoTodoDialogItemViews.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/UI.h"

class KoJournalContent {
public:
    using PostType = KoConfigNewsPost::NewsPostType;
    using Offer = KoConfigNewsPost::NewsOfferTypes;

    // Code defaults of read-only config values.
    static void Write(VoString& value, const std::string& text) { value.SetValue(text); }
    static void Write(VoInt& value, int number) { value.SetValue(number); }
    static void Write(VoBool& value, bool flag) { value.SetValue(flag); }

    // A fresh GUID of that kind.
    static std::string Guid(const std::string& kind) {
        // One counter serves all kinds and is never reset, so a GUID cannot repeat within a run
        // even when two tests use the same kind. From a fresh start, Guid("post") gives
        // "test-post-1" and a following Guid("news") gives "test-news-2".
        static int next = 0;
        return "test-" + kind + "-" + std::to_string(++next);
    }
    // For config files: the object fills the first slot of the cached asset and the second stays
    // null. Point does the reverse for engine objects. The returned GUID must be stored in a
    // reference, as nothing else here records it.
    template <class T>
    static std::string Cache(const std::shared_ptr<T>& file, const std::string& kind) {
        std::string guid = Guid(kind);
        VoAssetDatabase::AddAsset(guid, VoCachedAsset{file, nullptr});
        return guid;
    }
    // Adds a reference to the file, not the file itself, to the list. The GUID made here is a new
    // one, different from the GUID the file was constructed with: a post built as "test-post-1"
    // may be cached as "test-post-7".
    template <class List, class T>
    static void Append(List& list, const std::shared_ptr<T>& file, const std::string& kind) {
        auto reference = std::make_shared<typename List::ItemType>();
        reference->SetGuid(Cache(file, kind));
        list.AddChild(reference, VoValueSource::UnsavedChanges);
    }
    // A single pixel is enough, because the name is what tells one texture from another.
    static std::shared_ptr<platform::Texture2D> Texture(const std::string& name) {
        auto texture = platform::Texture2D::Create(1, 1, platform::TextureFormat::RGBA32, false);
        texture->SetName(name);
        return texture;
    }
    // Takes engine objects such as textures and cell templates, which go into the second slot of
    // the cached asset. The asset reference is given the GUID only after the object is registered
    // under it.
    template <class Asset>
    static void Point(Asset& asset, std::shared_ptr<platform::EngineObject> object, const std::string& kind) {
        const std::string guid = Guid(kind);
        VoAssetDatabase::AddAsset(guid, VoCachedAsset{nullptr, std::move(object)});
        asset.SetGuid(guid);
    }

    static std::shared_ptr<KoConfigNewsPost> Post(PostType type, Offer offer = Offer::None, bool active = true,
                                                  const std::string& title = "Title") {
        auto post = std::make_shared<KoConfigNewsPost>(Guid("post"), "Config");
        post->active->SetValue(active);
        post->postType->SetValueAsInt(static_cast<int32_t>(type));
        post->offerType->SetValueAsInt(static_cast<int32_t>(offer));
        post->titleText->SetEnglishText(title);
        post->bodyText->SetEnglishText("Body");
        post->buttonText->SetEnglishText("Go");
        return post;
    }
    // The news panel with these posts and two icons in each icon set.
    static std::shared_ptr<KoConfigNewsPanel> News(const std::vector<std::shared_ptr<KoConfigNewsPost>>& posts) {
        auto panel = std::make_shared<KoConfigNewsPanel>(Guid("news"), "Config");
        for (const char* name : {"CorvinNews", "PimNews"}) {
            auto icon = std::make_shared<VoAssetBundleAsset<platform::Texture2D>>();
            Point(*icon, Texture(name), "texture");
            panel->AvailableNewsIcons->AddChild(icon, VoValueSource::UnsavedChanges);
        }
        for (const char* name : {"FacebookButton", "KeyButton"}) {
            auto icon = std::make_shared<VoAssetBundleAsset<platform::Texture2D>>();
            Point(*icon, Texture(name), "texture");
            panel->AvailableButtonIcons->AddChild(icon, VoValueSource::UnsavedChanges);
        }
        // Posts keep the order of the argument. An empty vector gives a panel that has its icons
        // but no posts.
        for (const auto& post : posts) Append(*panel->NewsPosts, post, "post");
        // Repointing the settings makes the latest call win. The panel of an earlier call is not
        // removed from the cache, but the config no longer refers to it.
        KoGameConfig::Instance()->NewsPanelSettings->SetGuid(Cache(panel, "news"));
        return panel;
    }

    static std::shared_ptr<KoConfigNewsfeedPost> Thread(const std::string& id, const std::string& author, int likes = 0,
                                                        std::vector<std::string> replyAuthors = {}) {
        auto thread = std::make_shared<KoConfigNewsfeedPost>(Guid("thread"), "Config");
        Write(*thread->NewsfeedThreadId, id);
        thread->AuthorId->SetEnglishText(author);
        thread->MessageBody->SetEnglishText("Message of " + id);
        Write(*thread->MessageLikes, likes);
        // Replies are placed in the thread directly, without a GUID or a cache entry, unlike the
        // threads themselves. Author "B" answering thread "t1" gets the text "Reply of B to t1".
        for (const auto& replyAuthor : replyAuthors) {
            auto reply = std::make_shared<KoConfigNewsfeedReply>();
            Write(*reply->AuthorId, replyAuthor);
            reply->MessageBody->SetEnglishText("Reply of " + replyAuthor + " to " + id);
            thread->RepliesList->AddChild(reply, VoValueSource::UnsavedChanges);
        }
        return thread;
    }
    static void Threads(const std::vector<std::shared_ptr<KoConfigNewsfeedPost>>& threads) {
        auto& set = *KoGameConfig::Instance()->NewsfeedThreads;
        // This list is part of the config itself and is edited in place, so it has to be emptied
        // first or threads of an earlier call would remain. Passing no threads leaves it empty.
        set.Clear();
        for (const auto& thread : threads) Append(set, thread, "thread");
    }

    // A relic-book cell: its root is the info button named `button`, or
    // "<kind>Cell" without a button.
    static std::shared_ptr<platform::SceneObject> CellTemplate(const std::string& kind, const std::string& button) {
        // The builder captures both strings by value, so it does not depend on the caller's
        // arguments still existing when it runs.
        return platform::MakeTemplate([kind, button] {
            auto root = platform::SceneObject::Create(button.empty() ? kind + "Cell" : button);
            auto cell = root->AddComponent<KoRelicBookCollectableView>();
            cell->_mainImage = platform::SceneObject::Create("MainImage", *root)->AddComponent<platform::RawImage>();
            cell->_displayText = platform::SceneObject::Create("Name", *root)->AddComponent<VoUIText>();
            cell->_newBackgroundImage =
                platform::SceneObject::Create("NewBackground", *root)->AddComponent<platform::Image>();
            cell->_newBlueDot = platform::SceneObject::Create("NewBlueDot", *root)->AddComponent<platform::Image>();
            // The button sits on the root, so the root's name is also the name under which the
            // button is found. With an empty name no button is added and _openInfoButton is not
            // assigned here.
            if (!button.empty()) {
                cell->_openInfoButton = root->AddComponent<VoButton>();
            }
            return root;
        });
    }

    static void Relics(const std::vector<std::string>& ids) {
        auto relics = std::make_shared<KoConfigCollectableRelics>(Guid("relics"), "Config");
        // The collected cell's root is "RelicCollected" and carries the info button; the
        // uncollected one has no button and its root becomes "MissingRelicCell".
        Point(*relics->CollectedRelic, CellTemplate("Relic", "RelicCollected"), "template");
        Point(*relics->UncollectedRelic, CellTemplate("MissingRelic", ""), "template");
        for (const auto& id : ids) {
            auto relic = std::make_shared<KoConfigRelicData>(Guid("relic"), "Config");
            relic->RelicId->SetValue(id);
            relic->DisplayName->SetEnglishText("Relic " + id);
            // The picture is named after the relic's id, so a test can tell from the texture which
            // relic a cell shows.
            Point(*relic->RelicImage, Texture(id), "texture");
            Append(*relics->CollectableRelics, relic, "relic");
        }
        KoGameConfig::Instance()->CollectableRelics->SetGuid(Cache(relics, "relics"));
    }

    struct Friend {
        std::string id;
        // Defaults to locked, so a test can list a friend by id alone.
        bool unlockedAtStart = false;
    };
    static void Friends(const std::vector<Friend>& list) {
        auto friends = std::make_shared<KoConfigCollectableFriends>(Guid("friends"), "Config");
        Point(*friends->CollectedFriend, CellTemplate("Friend", "FriendCollected"), "template");
        Point(*friends->UncollectedFriend, CellTemplate("MissingFriend", ""), "template");
        for (const auto& entry : list) {
            auto data = std::make_shared<KoConfigFriendData>(Guid("friend"), "Config");
            data->FriendId->SetValue(entry.id);
            // The id doubles as display name and texture name, while the full name differs so the
            // two texts can be told apart: "Pim" gives "Pim" and "Pim Fullname".
            data->DisplayName->SetEnglishText(entry.id);
            data->FullName->SetEnglishText(entry.id + " Fullname");
            Write(*data->UnlockedAtStart, entry.unlockedAtStart);
            Point(*data->FriendImage, Texture(entry.id), "texture");
            Append(*friends->CollectableFriends, data, "friend");
        }
        // As with the relics, a new collection replaces the config's reference, so a second call
        // does not add to the first list.
        KoGameConfig::Instance()->CollectableFriends->SetGuid(Cache(friends, "friends"));
    }
};
