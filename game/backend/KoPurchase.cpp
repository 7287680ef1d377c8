/*
 * Describes a purchase outcome by its product's id or as a text for display, and copes with an
 * outcome that has no product.
 */
#include "game/backend/KoPurchase.h"

#include "game/backend/KoProduct.h"

std::string KoPurchase::ProductId() const { return Product ? Product->Id() : std::string(); }

std::string KoPurchase::ToString() const {
    std::string text = "KoPurchase: Status: " + VoEnumToText(Status) + " (" + VoEnumToText(StatusCode) + ") of " +
                       (Product ? Product->ToString() : std::string("(no product)"));
    if (!Message.empty()) text += " (" + Message + ")";
    return text;
}
