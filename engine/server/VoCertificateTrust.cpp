#include "engine/server/VoCertificateTrust.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

struct TrustHandoff {
    std::mutex mutex;
    VoCertificateTrust::Handler handler;
    std::vector<std::string> waiting;
};

TrustHandoff& Handoff() {
    static TrustHandoff handoff;
    return handoff;
}

}  // namespace

void VoCertificateTrust::TrustUrl(const std::string& url) {
    if (url.empty()) return;
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(Handoff().mutex);
        if (!Handoff().handler) {
            Handoff().waiting.push_back(url);
            return;
        }
        handler = Handoff().handler;
    }
    handler(url);
}

void VoCertificateTrust::Install(Handler handler) {
    std::vector<std::string> waiting;
    {
        std::lock_guard<std::mutex> lock(Handoff().mutex);
        Handoff().handler = handler;
        if (handler) waiting.swap(Handoff().waiting);
    }
    for (const std::string& url : waiting) handler(url);
}
