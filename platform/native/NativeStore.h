#pragma once
// The phone's billing service as the stand-in plays it, once the host has
// started it (NativeLayer::StartStore): it sells the products the catalogue
// describes, every purchase a confirmed test purchase.
//
//   startUsingService          posts NOTIFICATION_BILLING_INITIALIZE_SUCCEEDED
//   acquireProductInformationForProducts(["id", ...])
//                              posts NOTIFICATION_PURCHASE_PRODUCTINFORMATION with
//                              the ids it sells and those it does not
//   productInformation(id)     {"productId", "title", "description", "price", "currency"}
//   beginPurchase(id)          the purchase is open; NOTIFICATION_PURCHASE_SUCCEEDED(id)
//                              on the next delivery (NOTIFICATION_PURCHASE_FAILED
//                              while a purchase of it is still open; false for
//                              an id it does not sell; a java.io.IOException,
//                              and no purchase, when the file that would hold
//                              it cannot be written)
//   finishPurchase(id)         closes it (a java.io.IOException, and it stays
//                              open, when the file that holds it cannot be
//                              written)
//   restorePurchase([id])      reports each open purchase again as a success
//
// Open purchases are what the store keeps for the player: they stay until
// the game finishes them, across runs, in one small text file of the
// stand-in, one store id a line.

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/native/NativeValue.h"

namespace native {

struct NativeCall;
class NativeLayer;

struct NativeStoreProduct {
    std::string title;
    std::string description;
    // As the store words it ("$1.99").
    std::string price;
    std::string currency;
};

// What the store sells under a store id; none for an id it does not sell.
// Called on the thread of the billing call, with no lock of the stand-in held.
using NativeStoreCatalogue = std::function<std::optional<NativeStoreProduct>(const std::string& storeId)>;

// Told that the folder of the store's file could not be flushed after a
// purchase was written into it (the write went through); called with no
// lock of the stand-in held.
using NativeStoreProblemSink = std::function<void(const std::string& problem)>;

class NativeStore {
public:
    NativeStore(std::string file, NativeStoreCatalogue catalogue, NativeStoreProblemSink onProblem = {});

    // Reads the open purchases kept in the file. `problem` is empty, or says
    // what was wrong with it: a file that holds anything but store ids is
    // kept aside (".corrupt") and its store ids stay open (of a file too
    // large, those of its first 64 kB).
    void Load(std::string& problem);

    // The answer to a call of the billing class; what the store reports is
    // posted on `layer`.
    NativeValue Answer(const NativeCall& call, NativeLayer& layer);

    std::vector<std::string> OpenPurchases() const;

    // A store id as the file keeps it: 1 to 255 printable characters, no space.
    static bool IsStoreId(const std::string& text);

private:
    // Under _mutex. The open purchases, written whole or not at all; a folder
    // flush that failed after the write is kept in _unsynced.
    bool Save();
    // Tells the sink of a failed folder flush, with the lock let go.
    void ReportUnsynced(std::unique_lock<std::mutex>& lock);

    mutable std::mutex _mutex;
    const std::string _file;
    const NativeStoreCatalogue _catalogue;
    const NativeStoreProblemSink _onProblem;
    std::string _unsynced;
    // In purchase order.
    std::vector<std::string> _open;
    // The open purchases as the file holds them: as read, or as last written.
    std::vector<std::string> _kept;
    // Open purchases whose success is on its way: not reported again before
    // the game's next product-information request, whose answer comes after
    // every notification posted before it.
    std::set<std::string> _reported;
};

}  // namespace native
