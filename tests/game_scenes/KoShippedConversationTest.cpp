// The first day's story conversation as the map screen ships it: its task
// sequence validates, it is a talk between Mirel and two shipped friends, and
// every text it shows is keyed and reads from the text table of each shipped
// language.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/text/VoDisplayText.h"
#include "engine/config/values/VoValueFactory.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "game/config/KoConfigCollectableFriends.h"
#include "game/config/KoConfigFriendData.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameTypes.h"
#include "game/meta/KoConversation.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskSequence.h"
#include "game/scenes/KoMapFixtures.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/Scene.h"

namespace {

// Builds the "Map1" scene, finds the conversation of the first day's first task and checks its
// speakers and texts. GateConversation walks from the scene's task controller to the conversation
// event, and ShippedFriendIds gives the ids that right-hand speakers must match. UseLanguage
// registers a localization manager for the whole process and keeps its table for key lookups, so
// it has to run before a step's texts are read. TearDown takes that registration back before the
// scene and the assets go.
class KoShippedConversationTest : public ::testing::Test {
protected:
    void SetUp() override {
        KoRegisterGameTypes();
        VoValueFactory::ResetForTests();
        platform::PackagedContent::ResetRoots();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        VoAssetDatabase::UnloadAllAssets();
        scene = std::make_shared<platform::Scene>("Map1");
        KoMapFixtures::Build(*scene, nullptr);
    }
    void TearDown() override {
        // The registration made by UseLanguage is global and would otherwise carry over into the
        // next test.
        IVoLocalization::Register(nullptr);
        scene.reset();
        VoAssetDatabase::UnloadAllAssets();
        VoValueFactory::ResetForTests();
    }

    // The shipped texts of one language, read as the game reads them.
    void UseLanguage(const std::string& id) {
        // Each call makes a new manager, so no text loaded for the previous language can answer
        // for this one.
        auto manager = std::make_shared<VoLocalizationManager>();
        std::shared_ptr<VoLanguageInfo> language;
        for (int i = 0; i < manager->Languages()->Languages->Count(); ++i) {
            // LanguageAt gives a plain pointer, while the manager is set with a shared one;
            // shared_from_this joins the existing ownership instead of starting a second one.
            VoLanguageInfo* info = manager->Languages()->LanguageAt(i);
            if (info != nullptr && info->Id() == id)
                language = std::static_pointer_cast<VoLanguageInfo>(info->shared_from_this());
        }
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_NE(language, nullptr) << "no shipped language " << id;
        manager->SetCurrentLanguageInfo(language);
        // The table is taken below only once the language is set and its text loaded.
        manager->EnsureTextIsLoaded();
        IVoLocalization::Register(manager);
        table = manager->CurrentLanguageTable();
        ASSERT_NE(table, nullptr) << id;
    }

    // The conversation event of the first day's first task.
    KoConversation* GateConversation() const {
        KoTaskControllerView* tasks = nullptr;
        for (const auto& root : scene->GetRootObjects())
            if (auto view = root->GetComponent<KoTaskControllerView>()) tasks = view.get();
        // Every missing link on the way ends in nullptr, which the tests assert on before they use
        // the conversation.
        if (tasks == nullptr || tasks->TaskLists.empty() || !tasks->TaskLists[0]) return nullptr;
        const auto& day = tasks->TaskLists[0]->_tasks;
        if (day.empty() || !day[0]) return nullptr;
        // The first conversation event of the sequence is taken; later ones are not looked at.
        for (const KoTaskEvent& event : day[0]->TaskSequence()->_taskEvents)
            if (event.EventType() == KoTaskEvent::TaskEventType::Conversation)
                return event.EventObjectAs<KoConversation>();
        return nullptr;
    }

    static std::set<std::string> ShippedFriendIds() {
        std::set<std::string> ids;
        std::shared_ptr<KoConfigCollectableFriends> friends = KoGameConfig::Instance()->CollectableFriends->Value();
        // Without a friends config the set stays empty, and a friend whose record is missing is
        // skipped.
        for (int i = 0; friends && i < friends->CollectableFriends->Count(); ++i) {
            std::shared_ptr<KoConfigFriendData> data = friends->CollectableFriends->Item(i)->Value();
            if (data) ids.insert(data->FriendId->Value().value_or(""));
        }
        return ids;
    }

    std::shared_ptr<platform::Scene> scene;
    // Null until UseLanguage has run, then the table of the language chosen last.
    std::shared_ptr<VoDisplayTextConfig> table;
};

TEST_F(KoShippedConversationTest, TheGateTaskOpensAConversationBetweenMirelAndTwoShippedFriends) {
    KoConversation* conversation = GateConversation();
    ASSERT_NE(conversation, nullptr);
    EXPECT_EQ(conversation->GetName(), KoMapFixtures::GateConversationName);
    std::string error;
    // The whole day validates, the conversation's sequence with it.
    for (const auto& root : scene->GetRootObjects()) {
        if (auto tasks = root->GetComponent<KoTaskControllerView>()) {
            for (const auto& task : tasks->TaskLists[0]->_tasks) {
                EXPECT_TRUE(task->TaskSequence()->Validate(error)) << task->SaveId() << ": " << error;
            }
        }
    }
    UseLanguage("en-US");
    const std::set<std::string> friends = ShippedFriendIds();
    // A set, so that a friend who speaks in several steps counts once: three right-hand steps
    // shared by two friends give a size of 2.
    std::set<std::string> speakers;
    bool left = false;
    for (const KoConversationStep& step : conversation->ConversationSteps) {
        if (step.BubbleDirection() == SpeechBubbleDirection::Left) left = true;
        // The dialog shows a right-hand speaker by the friend whose id the name is.
        if (step.BubbleDirection() == SpeechBubbleDirection::Right) {
            EXPECT_TRUE(friends.contains(step.CharacterName())) << "no shipped friend " << step.CharacterName();
            speakers.insert(step.CharacterName());
        }
    }
    EXPECT_TRUE(left) << "Mirel never speaks";
    EXPECT_GE(speakers.size(), 2u);
}

// Each language reads every step from its own table: the friends' names stay
// their ids, and the bodies are that language's.
TEST_F(KoShippedConversationTest, EveryStepReadsItsTextsFromTheTableOfEachShippedLanguage) {
    KoConversation* conversation = GateConversation();
    ASSERT_NE(conversation, nullptr);
    ASSERT_GE(conversation->ConversationSteps.size(), 3u);
    // Filled in the English pass, one body per step, so that englishBodies[i] belongs to step i
    // when the next language is compared. This is why "en-US" has to come first in the list.
    std::vector<std::string> englishBodies;
    for (const char* language : {"en-US", "de-DE"}) {
        SCOPED_TRACE(language);
        UseLanguage(language);
        // Stops the test if UseLanguage failed, since table may then be null or still that of the
        // previous language.
        if (HasFatalFailure()) return;
        const std::set<std::string> friends = ShippedFriendIds();
        for (size_t i = 0; i < conversation->ConversationSteps.size(); ++i) {
            const KoConversationStep& step = conversation->ConversationSteps[i];
            for (const VoDisplayText* text : {&step._characterNameText, &step._body}) {
                // The key has to be there before the next line dereferences it, hence ASSERT and
                // not EXPECT.
                ASSERT_TRUE(text->HasTextKey()) << "step " << i << ": " << text->EnglishText().value_or("");
                EXPECT_TRUE(table->Text->ContainsKey(*text->TextKey())) << *text->TextKey();
            }
            if (step.BubbleDirection() == SpeechBubbleDirection::Right) {
                EXPECT_TRUE(friends.contains(step.CharacterName())) << step.CharacterName();
            }
            const std::string body = step.BodyText();
            EXPECT_FALSE(body.empty()) << "step " << i;
            // The loop variable is a const char pointer; made into a string it is compared by
            // content and not by address.
            if (std::string(language) == "en-US") {
                // The authored English text is the table's.
                EXPECT_EQ(body, step._body.EnglishText().value_or("")) << "step " << i;
                englishBodies.push_back(body);
            } else {
                // A body equal to the English one counts as untranslated, so a text that is
                // rightly the same in both languages would fail here too.
                EXPECT_NE(body, englishBodies[i]) << "step " << i << " is not translated";
            }
        }
    }
}

}  // namespace
