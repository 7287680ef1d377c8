// The journal's view over a map of test tasks: the rows it makes (names,
// costs, verbs, icons, the coming-soon and video rows, refills), its labels,
// the relic book's posts, relics and friends with their unread marks and the
// marks stored when a page opens, and which news posts the news page shows.

#include <algorithm>

#include "engine/assets/VoNetwork.h"
#include "game/config/KoConfigAuthOffer.h"
#include "game/dialogs/KoStateTodoDialog.h"
#include "platform/engine/Scene.h"
#include "platform/sdk/HlvNativeStandIn.h"
#include "tests/game_flow/KoJournalContent.h"
#include "tests/game_flow/KoTaskDialogTestSupport.h"

namespace {

using Content = KoJournalContent;
using View = KoTodoDialogView;

// Fixture for tests that look at the view itself rather than at what the journal hands back. A
// test first arranges the content and the player's save, then calls Day, SetUpMap and Open in that
// order, because the pages are filled from that state while the journal opens. Anything changed
// after Open shows once the matching refresh is called, as the first test does with
// RefreshTaskList.
class KoTodoDialogPagesTest : public KoTaskDialogTest {
protected:
    void TearDown() override {
        HlvNativeStandIn::Reset();
        KoTaskDialogTest::TearDown();
    }
    // Runs the real dialog through the opener state and returns once the to-do tab takes taps, so
    // a test reads a filled view. It returns void because gtest's fatal assertions need that. The
    // data becomes the opener's data; left empty, it asks for no particular page.
    void Open(std::any data = {}) {
        KoOpenerState& opener = StartOpener();
        opener.openData = std::move(data);
        opener.open = [] { return std::make_shared<KoStateTodoDialog>(); };
        ASSERT_TRUE(RunUntilInteractable("TodoTab"));
        view = VoSceneManager::FindSceneView<View>();
        ASSERT_NE(view, nullptr);
    }
    // Names of the container's active children, in order.
    static std::vector<std::string> Shown(platform::SceneObject* container) {
        // Both filters are needed. Refilled task rows stay under their panel as inactive children,
        // while replaced posts remain children until the frame ends.
        std::vector<std::string> names;
        for (const auto& child : container->GetChildren())
            if (child->GetActiveSelf() && !child->IsDestroyed()) names.push_back(child->GetName());
        return names;
    }
    static std::string Text(platform::SceneObject& object, const std::string& child) {
        for (const auto& label : object.GetComponentsInChildren<VoUIText>(true))
            if (label->GetSceneObject()->GetName() == child) return label->GetText();
        return "?";
    }
    // A missing component counts as off. EXPECT_TRUE on this therefore also proves that the
    // component exists, whereas EXPECT_FALSE holds for a null one too. It reads the component's
    // own flag, not whether its object is active.
    static bool On(platform::Component* component) { return component != nullptr && component->GetEnabled(); }

    // Set by Open; it shares ownership of the view, so the view can be read for the whole test.
    std::shared_ptr<View> view;
};

// Covers a free task, a task with its own verb and a plain one, then changes the adventure and the
// video's availability one at a time to show that the video row needs both.
TEST_F(KoTodoDialogPagesTest, RowsAreNamedByIndexAndShowCostVerbAndTheVideoRowFromTheSecondAdventure) {
    // The second argument is the star cost. The third gives the task its sequence; zero would make
    // a task without one.
    auto free = Task("free", 0, 1);
    auto verb = Task("verb", 2, 1);
    verb->TaskData()->_customVerbText.SetEnglishText("Build");
    Day({free, verb, Task("c", 3, 1)});
    SetUpMap();
    // A video is on offer from the start, so its missing row below can only come from the
    // adventure.
    dialogs->adAvailable = true;
    Open();
    ASSERT_EQ(view->TaskRows().size(), 3u) << "the first adventure has no video row";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ActiveObject("TaskButton" + std::to_string(i))) << i;
    EXPECT_EQ(view->GetPressedTask(1), verb.get());
    // With three tasks the valid indexes are 0 to 2. Both the index just past the end and a
    // negative one must give null instead of reading outside the list.
    EXPECT_EQ(view->GetPressedTask(3), nullptr);
    EXPECT_EQ(view->GetPressedTask(-1), nullptr);
    const auto& rows = view->TaskRows();
    // A cost of 0 leaves the label empty and hides the star, where a cost of 2 shows "2" with its
    // star. Sub-task rows differ: they print the 0.
    EXPECT_EQ(rows[0]->StarCostText()->GetText(), "");
    EXPECT_FALSE(rows[0]->StarIcon()->GetActiveSelf());
    EXPECT_EQ(rows[0]->CustomVerbText()->GetText(), "Do it");
    EXPECT_EQ(rows[1]->StarCostText()->GetText(), "2");
    EXPECT_TRUE(rows[1]->StarIcon()->GetActiveSelf());
    EXPECT_EQ(rows[1]->CustomVerbText()->GetText(), "Build");

    // The map index counts from zero, so 1 is the second adventure. The rows are not rebuilt by
    // this change, hence the explicit refresh.
    Player().LoadedMapIndex->SetValue(1);
    view->RefreshTaskList(controller->TaskManager().ActiveTasks());
    ASSERT_EQ(view->TaskRows().size(), 4u);
    EXPECT_EQ(view->TaskRows().back()->TaskButton()->GetSceneObject()->GetName(), "VideoReward");
    EXPECT_EQ(view->TaskRows().back()->StarCostText()->GetText(), "") << "the video row is not filled";
    // The map index is still 1 here, so the row disappears because of the video alone.
    dialogs->adAvailable = false;
    view->RefreshTaskList(controller->TaskManager().ActiveTasks());
    EXPECT_EQ(view->TaskRows().size(), 3u);
    // Earlier rows stay under the panel, hidden.
    EXPECT_EQ(view->TaskItemPanel()->GetChildCount(), 3 + 4 + 3);
    // Of the ten children from the three fills, just the rows of the last fill are active.
    EXPECT_EQ(Shown(view->TaskItemPanel()).size(), 3u);
}

// The price of 100000 turns the whole list into one coming-soon row, which replaces the task's own
// row.
TEST_F(KoTodoDialogPagesTest, ATaskNoneCanEverAffordShowsOnlyTheComingSoonRow) {
    Day({Task("dear", 100000, 1)});
    SetUpMap();
    // The video and the second adventure would normally add a video row, so its absence shows that
    // the coming-soon row suppresses it as well.
    dialogs->adAvailable = true;
    Player().LoadedMapIndex->SetValue(1);
    Open();
    ASSERT_EQ(view->TaskRows().size(), 1u);
    EXPECT_EQ(Shown(view->TaskItemPanel()), std::vector<std::string>{"ComingSoonItem"});
    EXPECT_FALSE(platform::World::Find("TaskButton0"));
    EXPECT_FALSE(platform::World::Find("VideoReward"));
}

// The parent costs 5, but the row follows the current sub-task. With s1 complete, that is s2 at
// cost 0, so the label reads "0".
TEST_F(KoTodoDialogPagesTest, AMultiStepRowShowsItsSubTasksCostAndProgress) {
    auto task = Task("parent", 5, 0);
    AddSubTasks(*task, {Task<KoSubTask>("s1", 1, 1), Task<KoSubTask>("s2", 0, 1)});
    Day({task});
    // Stored before SetUpMap so that the map starts with s1 already done and s2 as the current
    // sub-task.
    Player().UpdateTaskState("s1", "Complete");
    SetUpMap();
    Open();
    ASSERT_EQ(view->TaskRows().size(), 1u);
    // Rows are held through a common type. The cast proves that a task with sub-tasks got the
    // multi-step row, which is the one carrying the progress fields read below.
    auto* row = dynamic_cast<KoMultiTaskItemView*>(view->TaskRows()[0].get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->StarCostText()->GetText(), "0") << "a sub-task's cost is always a number";
    EXPECT_TRUE(row->StarIcon()->GetActiveSelf());
    // One of two sub-tasks is complete, which gives "1/2" as text and 50 on the slider, whose
    // scale runs in percent rather than from 0 to 1.
    EXPECT_EQ(row->ProgressValue()->GetText(), "1/2");
    EXPECT_FLOAT_EQ(row->ProgressSlider()->GetValue(), 50.0f);
    EXPECT_EQ(row->TaskButton()->GetSceneObject()->GetName(), "TaskButton0");
}

// The icon is chosen in steps: without a custom icon the default stands, whatever variant was
// picked; with one, the picked variant's sprite wins if it has a sprite; in the remaining cases
// the custom icon is used.
TEST_F(KoTodoDialogPagesTest, TheIconIsTheDefaultTheCustomOneOrTheChosenVariants) {
    auto custom = std::make_shared<platform::Sprite>("Custom");
    auto marble = std::make_shared<platform::Sprite>("Marble");
    struct Case {
        const char* name;
        bool hasCustom;
        std::vector<VariantIcon> variants;
        std::string selection;
        std::string expected;
    };
    // In the second case the selection "marble" skips the "stone" entry, matches the next one and
    // shows its sprite. In the fourth the name matches but the sprite is null, so the row falls
    // back to "Custom".
    const Case cases[] = {
        {"no custom icon", false, {{"marble", marble}}, "marble", "DefaultTaskIcon"},
        {"chosen variant", true, {{"stone", nullptr}, {"marble", marble}}, "marble", "Marble"},
        {"no choice yet", true, {{"marble", marble}}, "", "Custom"},
        {"variant without sprite", true, {{"marble", nullptr}}, "marble", "Custom"},
        {"no variants", true, {}, "marble", "Custom"},
    };
    std::vector<std::shared_ptr<KoTask>> tasks;
    // Every case becomes a task of the same day, so a single opening tests them all and row i
    // belongs to case i.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto task = Task("t" + std::to_string(i), 1, 1);
        KoTaskData& data = *task->TaskData();
        if (cases[i].hasCustom) data._customIcon = custom;
        data._variantIcons = cases[i].variants;
        // The player's choice is stored under this id. A shared id would let the choice of one
        // case leak into the "no choice yet" case.
        data._skinSelectionId = "fountain" + std::to_string(i);
        // An empty selection is not stored at all, so that case tests a player without an entry,
        // not one with an empty name.
        if (!cases[i].selection.empty()) Player().UpdateSkinSelection(data._skinSelectionId, cases[i].selection);
        tasks.push_back(task);
    }
    Day(tasks);
    SetUpMap();
    Open();
    ASSERT_EQ(view->TaskRows().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& sprite = view->TaskRows()[i]->TaskIcon()->GetSprite();
        // Fatal, because the next line reads the sprite's name and would otherwise dereference
        // null.
        ASSERT_NE(sprite, nullptr) << cases[i].name;
        EXPECT_EQ(sprite->GetName(), cases[i].expected) << cases[i].name;
    }
}

TEST_F(KoTodoDialogPagesTest, TheLabelsUseTheLocalisedFormats) {
    Day({Task("a", 1, 1)});
    SetUpMap();
    Open();
    // The setters are called directly, so the expected texts depend on the localised formats and
    // not on the state of the map.
    view->SetDayLabel(3);
    EXPECT_EQ(view->CurrentDayLabel()->GetText(), "Day 3");
    // One call sets two things: the slider takes the raw 42, and the label gets the same number
    // with a percent sign.
    view->SetProgressSlider(42.0f);
    EXPECT_FLOAT_EQ(view->ProgressSlider()->GetValue(), 42.0f);
    EXPECT_EQ(view->ProgressValue()->GetText(), "42%");
    view->SetTaskModeLabel("Skip");
    EXPECT_EQ(view->DebugTaskModeLabel()->GetText(), "Skip");
    // Setting the mode label does not bring up the debug buttons; both stay inactive in the opened
    // journal.
    for (auto* button : {view->DebugTaskModeButton(), view->DebugUndoTaskButton()})
        EXPECT_FALSE(button->GetSceneObject()->GetActiveSelf());
}

// Checks the order of the posts, how authors and replies are shown, and how an unread thread marks
// its own posts and both tabs until the page is opened.
TEST_F(KoTodoDialogPagesTest, PostsListNewestFirstWithRepliesAndMarkOnlyTheUnreadThread) {
    // The flag says whether the friend is unlocked from the start. "stranger" and "nobody" are
    // deliberately not in this list, so the posts also have to cope with authors who are no known
    // friend.
    Content::Friends({{"mira", true}});
    Content::Threads({Content::Thread("Default", "mira"), Content::Thread("old", "mira", 3, {"mira", "nobody"}),
                      Content::Thread("new", "stranger"), Content::Thread("hidden", "mira")});
    // The second argument tells whether the thread has been read: "old" is unread and "new" is
    // read. "Default" is shown without being unlocked, and "hidden", which is neither, must stay
    // out.
    Player().AddToUnlockedNewsfeedThreads("old", false);
    Player().AddToUnlockedNewsfeedThreads("new", true);
    Day({Task("a", 1, 1)});
    SetUpMap();
    Open();
    platform::SceneObject* container = view->NewsfeedThreadContainer();
    std::vector<std::string> bodies;
    std::vector<bool> unread;
    for (const auto& child : container->GetChildren()) {
        auto item = child->GetComponent<KoNewsfeedItemView>();
        bodies.push_back(item->PostBodyText()->GetText());
        unread.push_back(On(item->UnreadIndicator()));
    }
    // "old" was unlocked first and "new" second, so the list runs new, old, Default. Replies
    // follow their own thread in the order written and are not reversed.
    EXPECT_EQ(bodies, (std::vector<std::string>{"Message of new", "Message of old", "Reply of mira to old",
                                                "Reply of nobody to old", "Message of Default"}));
    // The two replies carry the mark of their thread: "old" is unread, so its three entries are
    // marked, and the entries of "new" and "Default" are not.
    EXPECT_EQ(unread, (std::vector<bool>{false, true, true, true, false}));
    // Child 0 is the post of "new", so child 1 is the opening post of "old", the thread with a
    // known author and three likes.
    auto old = container->GetChildren()[1]->GetComponent<KoNewsfeedItemView>();
    EXPECT_EQ(old->AuthorNameText()->GetText(), "mira Fullname");
    EXPECT_EQ(old->AuthorIcon()->GetTexture()->GetName(), "mira");
    EXPECT_EQ(old->LikesNumberText()->GetText(), "3");
    EXPECT_TRUE(On(old->LikesHeartIcon()));
    auto stranger = container->GetChildren()[0]->GetComponent<KoNewsfeedItemView>();
    EXPECT_EQ(stranger->AuthorIcon()->GetTexture(), nullptr) << "an unknown author keeps the template's";
    EXPECT_FALSE(On(stranger->LikesHeartIcon()));
    // A single unread thread lights the posts sub-tab and also the relic-book tab above it.
    EXPECT_TRUE(On(view->PostsTabUnreadIcon()));
    EXPECT_TRUE(On(view->RelicBookTabUnreadIcon()));

    // The relic-book tab opens the posts and stores every unlocked thread as read.
    view->RelicBookTabToggle()->SetIsOn(true);
    // SwitchTab gets the control that was pressed and acts on it. The toggle is switched on
    // beforehand, since calling the view directly skips the tap that would do so.
    view->SwitchTab(*view->RelicBookTabToggle());
    EXPECT_TRUE(view->PostsPanel()->GetActiveSelf());
    EXPECT_TRUE(view->RelicBookSubTabs()->GetActiveSelf());
    EXPECT_FALSE(view->TodoPanel()->GetActiveSelf());
    EXPECT_TRUE(Player().IsNewsfeedItemRead("old"));
    // Opening the page marks unlocked threads as read but must not unlock others along the way.
    EXPECT_FALSE(Player().IsNewsfeedItemUnlocked("hidden"));
    EXPECT_TRUE(analytics->Has(KoAnalytics::ToDoViewEvent, View::PostsPage));
    EXPECT_FALSE(On(view->PostsTabUnreadIcon()));
    EXPECT_FALSE(On(view->RelicBookTabUnreadIcon()));
    // A refill makes fresh posts, now all read; the old ones go at the end of the frame.
    view->RefreshNewsFeed();
    // Without this frame the replaced posts would still be children and the count below would
    // include them.
    Frames(1);
    ASSERT_EQ(container->GetChildCount(), 5);
    EXPECT_FALSE(On(container->GetChildren()[1]->GetComponent<KoNewsfeedItemView>()->UnreadIndicator()));
}

// r4 is collected before r2, yet r2 comes first: the page follows the order of the relic list, not
// of collecting. Five relics less two collected leave three placeholders at the end.
TEST_F(KoTodoDialogPagesTest, RelicsShowTheCollectedInOrderThenOnePlaceholderPerMissingOne) {
    Content::Relics({"r1", "r2", "r3", "r4", "r5"});
    // The flag tells whether the relic has been viewed in the book, so r4 starts without a new
    // mark and r2 with one.
    Player().AddRelicToCollected("r4", true);
    Player().AddRelicToCollected("r2", false);
    Day({Task("a", 1, 1)});
    SetUpMap();
    Open();
    platform::SceneObject* container = view->RelicContainer();
    ASSERT_EQ(container->GetChildCount(), 5);
    std::vector<std::string> ids;
    for (const auto& child : container->GetChildren()) {
        auto cell = child->GetComponent<KoRelicBookCollectableView>();
        // Placeholders are told apart by having no info button. They are recorded by object name
        // because they stand for no particular relic.
        ids.push_back(cell->OpenInfoButton() ? cell->CollectableId : child->GetName());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"r2", "r4", "MissingRelicCell", "MissingRelicCell", "MissingRelicCell"}));
    auto unseen = container->GetChildren()[0]->GetComponent<KoRelicBookCollectableView>();
    auto seen = container->GetChildren()[1]->GetComponent<KoRelicBookCollectableView>();
    EXPECT_TRUE(On(unseen->NewBlueDot()));
    EXPECT_FALSE(On(seen->NewBlueDot()));
    EXPECT_FALSE(On(seen->NewBackgroundImage()));
    EXPECT_EQ(unseen->DisplayText()->GetText(), "Relic r2");
    EXPECT_EQ(unseen->MainImage()->GetTexture()->GetName(), "r2");
    EXPECT_TRUE(On(view->RelicsTabUnreadIcon()));
    EXPECT_TRUE(On(view->RelicBookTabUnreadIcon()));

    view->RelicsTabToggle()->SetIsOn(true);
    view->SwitchTab(*view->RelicsTabToggle());
    EXPECT_TRUE(view->RelicsPanel()->GetActiveSelf());
    EXPECT_FALSE(view->PostsPanel()->GetActiveSelf());
    EXPECT_TRUE(Player().HasRelicBeenViewedInRB("r2"));
    // Opening the page stores collected relics as viewed; it must not collect a missing one such
    // as r1.
    EXPECT_FALSE(Player().IsRelicCollected("r1"));
    EXPECT_FALSE(On(view->RelicsTabUnreadIcon()));
    EXPECT_TRUE(On(view->RelicBookTabUnreadIcon())) << "only the relic-book tab hides its own mark";
    EXPECT_TRUE(analytics->Has(KoAnalytics::ToDoViewEvent, View::RelicsPage));
}

// The placeholders number the listed relics less the collected ones, so an empty list gives zero
// cells, not an error or a lone placeholder.
TEST_F(KoTodoDialogPagesTest, AnEmptyRelicListShowsNothing) {
    Content::Relics({});
    Day({Task("a", 1, 1)});
    SetUpMap();
    Open();
    EXPECT_EQ(view->RelicContainer()->GetChildCount(), 0);
    EXPECT_FALSE(On(view->RelicsTabUnreadIcon()));
}

TEST_F(KoTodoDialogPagesTest, RelicsNamingAFileOfAnotherTypeLeaveTheFriendsPageFilled) {
    // The relics reference names the server settings, loaded as another type.
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    // Makes sure the settings really load under their own type first. Otherwise the empty relic
    // page could simply mean that the file was not there.
    ASSERT_NE(config->ServerSettings->Value(), nullptr);
    Content::Friends({{"mira", true}, {"pim", false}});
    // The config is a shared instance, so the original reference is kept and put back at the end
    // of the test.
    const VoString::Text relics = config->CollectableRelics->Guid();
    config->CollectableRelics->SetGuid(config->ServerSettings->Guid());
    Day({Task("a", 1, 1)});
    SetUpMap();
    Open();
    EXPECT_EQ(view->RelicContainer()->GetChildCount(), 0);
    // The friends page is filled as usual, with "mira" collected and "pim" missing, so a failed
    // relic list does not stop the filling of the other pages.
    EXPECT_EQ(Shown(view->FriendsContainer()), (std::vector<std::string>{"FriendCollected", "MissingFriendCell"}));
    config->CollectableRelics->SetGuid(relics);
}

// A friend unlocked by the content, here "mira", is shown as collected although the save does not
// know her yet; "pim" comes from the save and was already viewed.
TEST_F(KoTodoDialogPagesTest, AFriendUnlockedAtStartIsNewUntilTheFriendsPageIsOpened) {
    Content::Friends({{"mira", true}, {"orrin", false}, {"pim", false}});
    Player().AddFriendToCollected("pim", true);
    Day({Task("a", 1, 1)});
    SetUpMap();
    Open();
    platform::SceneObject* container = view->FriendsContainer();
    ASSERT_EQ(container->GetChildCount(), 3);
    auto mira = container->GetChildren()[0]->GetComponent<KoRelicBookCollectableView>();
    auto pim = container->GetChildren()[1]->GetComponent<KoRelicBookCollectableView>();
    EXPECT_EQ(mira->CollectableId, "mira");
    EXPECT_EQ(pim->CollectableId, "pim");
    // "orrin" is listed before "pim", but placeholders come after all collected friends.
    EXPECT_EQ(container->GetChildren()[2]->GetName(), "MissingFriendCell");
    EXPECT_TRUE(On(mira->NewBlueDot()));
    EXPECT_FALSE(On(pim->NewBlueDot()));
    EXPECT_TRUE(On(view->FriendsTabUnreadIcon()));
    EXPECT_TRUE(On(view->RelicBookTabUnreadIcon()));
    // Showing the cell stores nothing. The save changes when the friends page is opened, which
    // below makes "mira" both collected and viewed.
    EXPECT_FALSE(Player().IsFriendCollected("mira"));

    view->FriendsTabToggle()->SetIsOn(true);
    view->SwitchTab(*view->FriendsTabToggle());
    EXPECT_TRUE(view->FriendsPanel()->GetActiveSelf());
    EXPECT_TRUE(Player().IsFriendCollected("mira"));
    EXPECT_TRUE(Player().HasFriendBeenViewedInRB("mira"));
    EXPECT_FALSE(Player().IsFriendCollected("orrin"));
    EXPECT_FALSE(On(view->FriendsTabUnreadIcon()));
    EXPECT_TRUE(analytics->Has(KoAnalytics::ToDoViewEvent, View::FriendsPage));
}

TEST_F(KoTodoDialogPagesTest, TheToDoAndNewsTabsResetTheSubTabsAndAStrangerChangesNothing) {
    Content::News({Content::Post(Content::PostType::ExternalLink)});
    Day({Task("a", 1, 1)});
    SetUpMap();
    Player().LoadedMapIndex->SetValue(1);
    Open();
    // Leaves a sub-tab other than the first switched on, so the reset to posts made by the news
    // tab can be seen.
    view->RelicsTabToggle()->SetIsOn(true);
    view->SwitchTab(*view->NewsTabToggle());
    EXPECT_TRUE(view->NewsPanel()->GetActiveSelf());
    EXPECT_FALSE(view->TodoPanel()->GetActiveSelf());
    EXPECT_TRUE(view->PostsTabToggle()->GetIsOn());
    EXPECT_FALSE(view->RelicsTabToggle()->GetIsOn());
    EXPECT_TRUE(analytics->Has(KoAnalytics::ToDoViewEvent, View::NewsPage));
    // The cancel button is a control but no tab, so the view must ignore it and keep the news page
    // open.
    view->SwitchTab(*view->CancelButton());
    EXPECT_TRUE(view->NewsPanel()->GetActiveSelf());
    view->SwitchTab(*view->TodoTabToggle());
    EXPECT_TRUE(view->TodoPanel()->GetActiveSelf());
    EXPECT_FALSE(view->NewsPanel()->GetActiveSelf());
    EXPECT_FALSE(view->RelicBookPanel()->GetActiveSelf());
}

// Four posts go in, and the inactive one at position 1 is dropped, so shown items 0, 1 and 2 are
// posts 0, 2 and 3.
TEST_F(KoTodoDialogPagesTest, NewsShowsActivePostsWithTheirFieldsAndLogsWhatIsMissing) {
    auto link = Content::Post(Content::PostType::ExternalLink, Content::Offer::None, true, "Link");
    Content::Write(*link->buttonLink, "https://example.org/a");
    // Eight hex digits are read as red, green, blue and alpha: FF gives red 1.0, and 80 is 128, an
    // alpha of 128/255 or about 0.5.
    link->backgroundColor->SetValue("#FF000080");
    link->newsIcon->SetValueAsInt(1);
    link->buttonIcon->SetValueAsInt(1);
    auto inactive = Content::Post(Content::PostType::Offer, Content::Offer::BuyPowerupHammer, false, "Inactive");
    auto offer = Content::Post(Content::PostType::Offer, Content::Offer::BuyPowerupStartBomb, true, "Offer");
    // Text that is no colour must not break the post; its background comes out white.
    offer->backgroundColor->SetValue("not a colour");
    // A missing body still shows the post, with an empty label, and writes a log line.
    offer->bodyText->SetEnglishText("");
    auto event = Content::Post(Content::PostType::MainPathEvent, Content::Offer::None, true, "Event");
    Content::News({link, inactive, offer, event});
    Day({Task("a", 1, 1)});
    SetUpMap();
    Player().LoadedMapIndex->SetValue(1);
    Open();
    platform::SceneObject* container = view->NewsMessagesContainer();
    EXPECT_EQ(Shown(container), (std::vector<std::string>{"NewsLinkItem", "NewsOfferItem", "NewsEventItem"}));
    // The count includes hidden children, so 3 means that no item was made for the inactive post.
    ASSERT_EQ(container->GetChildCount(), 3);
    // The index counts shown items, not positions in the news list.
    auto item = [container](int i) {
        return container->GetChildren()[static_cast<std::size_t>(i)]->GetComponent<KoNewsItemView>();
    };
    EXPECT_EQ(item(0)->TitleText()->GetText(), "Link");
    EXPECT_EQ(item(0)->ButtonText()->GetText(), "Go");
    EXPECT_EQ(item(0)->ButtonHyperlink, "https://example.org/a");
    EXPECT_EQ(item(0)->MessageIcon()->GetTexture()->GetName(), "PimNews");
    EXPECT_EQ(item(0)->ButtonIcon()->GetTexture()->GetName(), "KeyButton");
    const platform::Color red = item(0)->BackgroundImage()->GetColor();
    EXPECT_FLOAT_EQ(red.r, 1.0f);
    EXPECT_FLOAT_EQ(red.g, 0.0f);
    EXPECT_NEAR(red.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(item(1)->ButtonOfferType, KoNewsOfferType::BuyPowerupStartBomb);
    EXPECT_EQ(item(1)->BackgroundImage()->GetColor(), platform::Color::White());
    EXPECT_EQ(item(1)->BodyText()->GetText(), "");
    // The log names the post by its zero-based position in the full list. The offer is therefore
    // post 2, although it is item 1 on the page.
    const auto lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("news post 2 without its body") != std::string::npos;
    })) << "the missing text is logged";
    EXPECT_TRUE(view->NewsTabToggle()->GetSceneObject()->GetActiveSelf());
    EXPECT_TRUE(view->NewsTabToggle()->GetInteractable());
    EXPECT_FALSE(view->IsShowing(View::NewsLocked));
    // The news buttons reach the journal.
    for (int i = 0; i < 3; ++i) {
        const auto& buttons = view->Buttons();
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), item(i)->_newsButton), buttons.end()) << i;
    }
}

// Starts from a case where all conditions hold and then breaks one at a time: permission, level
// and network.
TEST_F(KoTodoDialogPagesTest, TheSignInOfferPostNeedsEveryConditionOfTheOffer) {
    auto settings = std::make_shared<KoConfigAuthOffer>(Content::Guid("auth"), "Config");
    // With the first offer at level 5, four completed puzzles put the player on level 5 and are
    // enough; three put them on level 4 and are not.
    settings->LevelNumberOfFirstAuthOffer->SetValue(5);
    KoGameConfig::Instance()->AuthOfferSettings->SetGuid(Content::Cache(settings, "auth"));
    struct Case {
        const char* name;
        bool allowed;
        int puzzlesCompleted;
        bool network;
        bool shown;
    };
    for (const Case& c : {Case{"every condition", true, 4, true, true}, Case{"not allowed", false, 4, true, false},
                          Case{"level not reached", true, 3, true, false}, Case{"offline", true, 4, false, false}}) {
        Player().SetAllowAuthOffer(c.allowed);
        Player().PuzzlesCompleted->SetValue(c.puzzlesCompleted);
        HlvNativeStandIn::SetInternetReachable(c.network);
        VoNetwork::Instance().UpdateNetworkStatus();
        EXPECT_EQ(View::CanShowAuthOfferPost(), c.shown) << c.name;
    }
    // Shown only while it may be offered; other offers always.
    Content::News({Content::Post(Content::PostType::Offer, Content::Offer::AuthOffer),
                   Content::Post(Content::PostType::Offer, Content::Offer::BuyPowerupHammer)});
    Day({Task("a", 1, 1)});
    SetUpMap();
    Player().LoadedMapIndex->SetValue(1);
    Open();
    ASSERT_EQ(view->NewsMessagesContainer()->GetChildCount(), 1);
    EXPECT_EQ(view->NewsMessagesContainer()->GetChildren()[0]->GetComponent<KoNewsItemView>()->ButtonOfferType,
              KoNewsOfferType::BuyPowerupHammer);
}

}  // namespace
