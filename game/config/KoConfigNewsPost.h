#pragma once
// One post of the news panel: whether it shows, its texts, layout, offer,
// colour, icons and button. The news panel file holds an ordered set of
// these files by GUID.

#include <string>

#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/text/VoDisplayString.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"

class KoConfigNewsPost : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "NewsPost";
    static constexpr const char* DefaultFolder = "Config";

    // Which layout, and what the button does: opens buttonLink, offers
    // offerType, or shows a story event.
    VO_NESTED_ENUM(NewsPostType, "Quorvalen.Game.Config", ExternalLink = 0, Offer = 1, MainPathEvent = 2);
    VO_NESTED_ENUM(NewsOfferTypes, "Quorvalen.Game.Config", None = 0, BuyPowerupHammer = 1, BuyPowerupShifter = 2,
                   BuyPowerupStartBurst = 3, BuyPowerupStartSuperwild = 4, BuyPowerupStartRocket = 5,
                   BuyPowerupStartBomb = 6, BuyPowerupDoubleLaser = 7, BuyPowerupContinueToken = 8, AuthOffer = 9);
    // Positions in the news panel's icon sets.
    VO_NESTED_ENUM(NewsImageOptions, "Quorvalen.Game.Config", Corvin = 0, Pim = 1);
    VO_NESTED_ENUM(NewsButtonImageOptions, "Quorvalen.Game.Config", Facebook = 0, Key = 1);

    // Shown only when true; unset counts as false.
    VO_FIELD(VoBool, active, VoValidityChecks::Optional);
    VO_FIELD(VoDisplayString, titleText, VoValidityChecks::NotEmpty);
    VO_FIELD(VoDisplayString, bodyText, VoValidityChecks::NotEmpty);
    VO_FIELD(VoStringBackedEnum<NewsPostType>, postType, NewsPostType::ExternalLink, VoEnumType::Sequential,
             VoValidityChecks::Default);
    VO_FIELD(VoStringBackedEnum<NewsOfferTypes>, offerType, NewsOfferTypes::None, VoEnumType::Sequential,
             VoValidityChecks::Optional);
    // An HTML colour; text that does not parse keeps the layout's colour.
    VO_FIELD(VoString, backgroundColor, VoValidityChecks::Optional);
    VO_FIELD(VoEnum<NewsImageOptions>, newsIcon, NewsImageOptions::Corvin, VoEnumType::NonSequential,
             VoValidityChecks::Optional);
    VO_FIELD(VoDisplayString, buttonText, VoValidityChecks::NotEmpty);
    VO_FIELD(VoReadOnlyString, buttonLink, VoValidityChecks::Optional);
    VO_FIELD(VoEnum<NewsButtonImageOptions>, buttonIcon, NewsButtonImageOptions::Facebook, VoEnumType::NonSequential,
             VoValidityChecks::Optional);

    KoConfigNewsPost() : KoConfigNewsPost(DefaultKey, DefaultFolder) {}
    KoConfigNewsPost(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}

    std::string GetSummaryString() const override { return titleText->AsString().value_or(std::string()); }

    // Editing tools only; nothing to set up.
    void EditorOnly_Initialize() {}
};
