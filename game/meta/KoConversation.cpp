/*
 * Collects a conversation's localisable texts and, after loading, upgrades the old plain texts.
 * The conversation hands each step itself as parent and the step's index, then joins the results
 * in step order.
 */
#include "game/meta/KoConversation.h"

#include "engine/presentation/VoTextKeySuggestion.h"
#include "game/config/KoConfigFriendData.h"

VoDisplayTextInfoList KoConversationStep::GetDisplayTextInfo(platform::EngineObject* parentObject, int indexInParent) {
    auto body = std::make_shared<VoTextKeySuggestion>();
    body->SetTypePrefix("Conv");
    body->SetItemKey("Body");
    // The index separates the bodies of one conversation, so moving a step changes its suggested
    // key.
    body->SetIndex(indexInParent);
    return {CreateDisplayTextInfo(_characterNameText,
                                  KoConfigFriendData::CreateCharacterFirstNameTextKeySuggestion(
                                      VoDisplayText::GetEnglishPreviewText(_characterNameText)),
                                  parentObject),
            CreateDisplayTextInfo(_body, body, parentObject)};
}

void KoConversationStep::OnAfterDeserialize() {
    UpgradeForWWL(_characterNameText, _characterName);
    UpgradeForWWL(_body, _bodyText);
}

VoDisplayTextInfoList KoConversation::GetDisplayTextInfo() {
    VoDisplayTextInfoList entries;
    for (size_t i = 0; i < ConversationSteps.size(); ++i) {
        // A step gives its name and then its body, so three steps yield six entries.
        for (auto& entry : ConversationSteps[i].GetDisplayTextInfo(this, static_cast<int>(i)))
            entries.push_back(std::move(entry));
    }
    return entries;
}
