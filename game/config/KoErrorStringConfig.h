#pragma once
// The user-facing error texts of the game: the error dialogs' title and the
// messages of profile, options, purchase, promo-code and video failures.
// File "ErrorStrings" in the folder "Config", reached through the main
// config, which hands out a fresh instance with these English defaults when
// the file is missing. The purchase texts are named after the store's
// purchase status codes and the promo-code texts after the promo service's
// error codes; the shop falls back to its own "Unknown error" for any other
// code.

#include <string>

#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/text/VoDisplayString.h"
#include "engine/config/values/VoField.h"

class KoErrorStringConfig : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "ErrorStrings";
    static constexpr const char* DefaultFolder = "Config";

    // The texts below are shipped wording, odd spacing and grammar included.
    VO_FIELD(VoDisplayString, ErrorDialogTitle, "Error", VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, ProfileSelectionFailed, "Profile selection failed.  Please try again.",
             VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, OptionsCannotEditProfileOffline, "Cannot edit profile while offline",
             VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, OptionsCannotLogoutOffline, "Cannot log out while offline.", VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, OptionsLoginFailed, "Login failed, please try again.", VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, OptionsLogoutFailed, "Log out failed, please try again.", VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, IapPurchaseSuccess, "Purchase succeeded", VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, IapPurchaseUnknown, "An error occurred", VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, IapPurchaseOffline, "Unable to purchase while offline", VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, IapPurchaseStoreNotAvailable, "Store is not available", VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, IapPurchaseStoreNotReady, "Store is not ready", VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, IapPurchaseCancelled, "Purchase was cancelled", VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, IapPurchaseProductCannotBePurchased, "The product cannot be purchase at this time",
             VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, IapPurchaseProductIdNotFound, "The product ID was not found", VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, IapPurchasePurchaseInProgress, "A purchase is already in progress",
             VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, PromoCodeOffline, "Promo codes cannot be redeemed while offline.",
             VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, PromoCodeNotLoggedIn, "Promo codes cannot be redeemed unless you are logged in.",
             VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, PromoCodeServiceProblem,
             "There was a problem with the promo code service. Please try again later.", VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, PromoCodeTimedOut, "The request timed out. Please check your connection and try again.",
             VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, PromoCodeInvalid, "That promo code does not exist or has already been redeemed.",
             VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, MiscVideoLoadFailed, "The video could not be loaded. Please try again.",
             VoValidityChecks::Default);

    KoErrorStringConfig(const std::string& fileName, VoValidityChecks checks, const std::string& folderName);
    KoErrorStringConfig(const std::string& fileName, const std::string& folderName);
    // Optional: a named file that is absent leaves the defaults in force.
    explicit KoErrorStringConfig(const std::string& fileName);
    // "ErrorStrings" in "Config". The type factory passes Default; the main
    // config's fallback instance passes Optional.
    explicit KoErrorStringConfig(VoValidityChecks checks);
};
