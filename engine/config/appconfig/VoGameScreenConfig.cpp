/*
 * Implements a game screen over the Scenes list, resolving scene references when a scene is asked
 * for. Validation refuses a scene listed twice; the view search and the list building walk the
 * references in order and pass over entries that give nothing.
 */
#include "engine/config/appconfig/VoGameScreenConfig.h"

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/reflection/VoTypeRegistry.h"

VoGameScreenConfig::VoGameScreenConfig(const std::string& key, VoValidityChecks checks, const std::string& folder)
    : VoClientConfigFile(key, checks, folder) {}

VoGameScreenConfig::VoGameScreenConfig(const std::string& key, const std::string& folder)
    : VoGameScreenConfig(key, VoValidityChecks::Default, folder) {}

VoGameScreenConfig::VoGameScreenConfig() : VoGameScreenConfig(DefaultKey, DefaultFolder) {}

// Compares every pair of references by GUID. With GUIDs A, B, A the first entry matches the third,
// and the message names A's path, or "[unknown]" if the path lookup fails. The base validation
// runs only when no duplicate is found.
std::optional<std::string> VoGameScreenConfig::DoCustomValidation() const {
    const VoListItems& items = Scenes->Items();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto* reference = dynamic_cast<const VoSceneAsset*>(items[i].get());
        // Null references are skipped, so several empty entries do not count as duplicates of each
        // other.
        if (reference == nullptr || reference->IsNullReference()) continue;
        for (size_t j = 0; j < items.size(); ++j) {
            if (j == i) continue;
            const auto* other = dynamic_cast<const VoSceneAsset*>(items[j].get());
            if (other == nullptr || other->Guid() != reference->Guid()) continue;
            std::optional<std::string> error;
            const VoEngineFilePath path = VoAssetDatabase::GuidToAssetPath(reference->Guid(), true, error);
            const std::string name = error || path.IsUnset() ? std::string("[unknown]") : path.GetPath();
            return "Scenes must only be added once in the list. Found duplicates of \"" + name + "\"";
        }
    }
    return VoClientConfigFile::DoCustomValidation();
}

int VoGameScreenConfig::SceneCount() { return Scenes->Count(); }

// Uses Value() rather than ValueNotNull(), so an unresolved reference comes back as null here.
std::shared_ptr<VoScene> VoGameScreenConfig::GetScene(int index) {
    VoSceneAsset* reference = Scenes->Item(index);
    return reference != nullptr ? reference->Value() : nullptr;
}

bool VoGameScreenConfig::SetFirstSceneAsActive() { return SetFirstSceneActive->Value(); }

// The first match in list order wins; a search that finds none throws instead of returning null.
std::shared_ptr<VoSceneView> VoGameScreenConfig::FindSceneViewInScreen(const std::type_info& viewType) {
    const int count = Scenes->Count();
    for (int i = 0; i < count; ++i) {
        VoSceneAsset* reference = Scenes->Item(i);
        if (reference == nullptr) continue;
        if (auto view = FindViewInActiveScene(reference->ValueNotNull().get(), viewType)) return view;
    }
    ThrowViewNotFound(viewType);
}

IVoGameScreen::SceneList& VoGameScreenConfig::ToList(SceneList& store) {
    const int count = Scenes->Count();
    for (int i = 0; i < count; ++i) {
        VoSceneAsset* reference = Scenes->Item(i);
        if (reference == nullptr) continue;
        // ValueNotNull has reported a reference that does not resolve.
        if (auto scene = reference->ValueNotNull()) store.push_back(std::move(scene));
    }
    return store;
}
