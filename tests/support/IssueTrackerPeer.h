#pragma once
// A loopback issue tracker: the two REST endpoints the crash reporter posts
// to, "search" and "issue" below BaseUrl(), each behind Basic authentication
// with one account.
//
//   testsupport::IssueTrackerPeer tracker("u", "p");
//   settings.urlBase = tracker.BaseUrl();     // ends with "/"
//   tracker.SetMatch("QRV-7");                // searches find QRV-7; by default they find nothing
//   tracker.SetCreateAnswer(testsupport::IssueTrackerPeer::Answer::HtmlErrorPage);
//
// A request without the account's Authorization header is refused with 401;
// a body that is not a JSON object with 400, as the tracker does. Created
// issues get the keys QRV-1, QRV-2, ... in order.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackPeer.h"

namespace testsupport {

class IssueTrackerPeer {
public:
    enum class Answer {
        // The tracker's JSON answer.
        Normal,
        // Status 200 with an HTML page, as a proxy or a sign-in page in front of the tracker gives.
        HtmlErrorPage,
        // Status 500 with the tracker's JSON error record.
        Failure,
    };

    IssueTrackerPeer(std::string username, std::string password);
    ~IssueTrackerPeer();
    IssueTrackerPeer(const IssueTrackerPeer&) = delete;
    IssueTrackerPeer& operator=(const IssueTrackerPeer&) = delete;

    // "http://127.0.0.1:<port>/rest/api/2/".
    std::string BaseUrl() const;
    // The issue that every search finds, or none.
    void SetMatch(std::optional<std::string> issueKey);
    void SetSearchAnswer(Answer answer);
    void SetCreateAnswer(Answer answer);

    // Every request that reached "search" or "issue", in arrival order, paths
    // below the base ("search", "issue").
    std::vector<PeerRequest> Requests() const;
    std::vector<PeerRequest> Requests(const std::string& endpoint) const;
    // Requests refused for their authentication.
    int RefusedCount() const;

    struct State;

private:
    LoopbackPeer _peer;
    std::shared_ptr<State> _state;
};

}  // namespace testsupport
