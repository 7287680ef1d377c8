#pragma once
// Where the server layer hands on the addresses whose certificate errors a
// development build may overlook (a backend whose settings allow untrusted
// certificates). The network monitor, a layer above, keeps the trust list
// and installs itself here at start-up; addresses handed on before that wait
// for it. Whether the list takes effect at all is the monitor's decision:
// a production build never uses it. Main thread.
//
//   VoCertificateTrust::TrustUrl(settings.ServerUrl.value_or(""));

#include <functional>
#include <string>

class VoCertificateTrust {
public:
    using Handler = std::function<void(const std::string& url)>;

    static void TrustUrl(const std::string& url);
    // Installs the handler and hands it the addresses that waited; null
    // removes it.
    static void Install(Handler handler);
};
