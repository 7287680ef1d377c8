#include "game/config/KoConfigViewTable.h"

bool KoConfigViewTableEntry::FitsPlace(VoPointInt2d positionInGroup, VoPointInt2d groupSize) const {
    const bool atCorner = positionInGroup == VoPointInt2d(0, 0);
    if (atCorner != TopLeftCorner->Value()) return false;
    const int width = DimensionsX->Value();
    const int height = DimensionsY->Value();
    if ((width != 0 || height != 0) && groupSize != VoPointInt2d(width, height)) return false;
    return true;
}

void KoConfigViewTable::AddTemplateToDictionary(VoTemplateAsset* asset, std::map<std::string, int>& cacheCounts,
                                                std::map<std::string, VoTemplateAsset*>& guidDictionary,
                                                int count) {
    if (asset == nullptr) return;
    const std::string guid = asset->Guid().value_or(std::string());
    cacheCounts[guid] += count;
    guidDictionary.emplace(guid, asset);
}

VoTemplateAsset* KoConfigViewTable::Fallback() const {
    VoAssert::AssertIsTrue(FallbackAsset->CanBeLoaded(), "The view table's fallback template cannot be loaded.");
    return FallbackAsset.get();
}
