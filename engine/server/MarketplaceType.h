/*
 * Pairs a display spelling with a lower-case wire string for five predefined marketplaces, such as
 * "iTunes" with "itunes". The constructor is public, so code can build other pairs too.
 */
#pragma once
// A store marketplace as the backend service names it; the purchase call
// sends `value`.

#include <string>

namespace Kelmbridge {

class MarketplaceType {
public:
    MarketplaceType(std::string marketName, std::string wireValue)
        : name(std::move(marketName)), value(std::move(wireValue)) {}

    static const MarketplaceType iTunes;
    static const MarketplaceType Google;
    static const MarketplaceType Amazon;
    static const MarketplaceType Facebook;
    static const MarketplaceType Kelmbridge;

    std::string name;
    std::string value;
};

// Defined after the class because its type is incomplete inside its own body. As inline variables,
// the constants may be included by many source files and still be one object each.
inline const MarketplaceType MarketplaceType::iTunes{"iTunes", "itunes"};
inline const MarketplaceType MarketplaceType::Google{"Google", "google"};
inline const MarketplaceType MarketplaceType::Amazon{"Amazon", "amazon"};
inline const MarketplaceType MarketplaceType::Facebook{"Facebook", "facebook"};
inline const MarketplaceType MarketplaceType::Kelmbridge{"Kelmbridge", "kelmbridge"};

}  // namespace Kelmbridge
