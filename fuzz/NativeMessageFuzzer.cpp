// Feeds arbitrary bytes to the native message bridge as one message of the
// native side: the parse, the object cut, the receipt decode and delivery to
// observers, and the key cuts of the JSON helper. A crash or a sanitizer
// report is a finding; a rejected message is the expected outcome.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "fuzz/KoFuzzSilentLog.h"
#include "platform/sdk/JsonHelper.h"
#include "platform/sdk/NotificationCenter.h"
#include "platform/sdk/hlvPurchaseAndroid.h"

namespace {

std::size_t delivered = 0;
void Count(const std::string& arg) { delivered += arg.size(); }

void Observe() {
    static const bool observed = [] {
        // Drop-observer lines would flood the run's output.
        ko_fuzz::SilenceLog();
        NotificationCenter& centre = NotificationCenter::Instance();
        for (const char* name : {"X", "arg", hlvPurchaseAndroid::NOTIFICATION_PURCHASE_SUCCEEDED_WITH_RECEIPT}) {
            centre.AddObserver(NotificationHandler(&Count), name);
        }
        return true;
    }();
    (void)observed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Observe();
    const std::string message(reinterpret_cast<const char*>(data), size);
    try {
        NotificationCenter::Instance().HandleNativeMessage(message);
    } catch (const std::invalid_argument&) {
        // Refused as malformed.
    }
    try {
        (void)JsonHelper::GetJsonObjects(message, "arg");
        (void)JsonHelper::GetJsonObjectArray(message, "arg");
    } catch (const std::invalid_argument&) {
        // An object or array that never closes.
    }
    return 0;
}
