// Arbitrary bytes as the issue tracker's answer to the crash dialog: the
// first byte picks the HTTP status and whether the transport failed, the rest
// is the body. The exchange completes with it and every result record reads
// it as the requester does; a found or filed issue's key then makes the
// dialog's caption, the bug address and the request paths that name it. A
// crash, a sanitizer report, a failure without a reason, or a key whose
// address segment is not one segment that reads back as the key is a finding;
// refused answers are the expected outcome.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/server/VoUrlPath.h"
#include "framework/CrashReportTransport.h"
#include "framework/JiraRequests.h"
#include "fuzz/KoFuzzSilentLog.h"

namespace {

using namespace Thornvale::UF;

// The requester's step: the result, or an error the dialog can log.
template <class Result>
bool Read(const CrashReportExchange& exchange, Result& result) {
    std::string error = exchange.ErrorText();
    if (error.empty() && result.FromJson(exchange.Response().body, error)) return true;
    if (error.empty()) std::abort();  // a failure must say why
    return false;
}

// Whether segment is one path segment that reads back as text: unreserved
// characters and "%XX" only, not "." or "..".
bool IsSegmentOf(const std::string& segment, const std::string& text) {
    if (segment == "." || segment == "..") return false;
    std::string decoded;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        const char c = segment[i];
        if (c == '%') {
            if (i + 2 >= segment.size()) return false;
            const std::string_view hex(segment.data() + i + 1, 2);
            if (hex.find_first_not_of("0123456789ABCDEF") != std::string_view::npos) return false;
            decoded += static_cast<char>(std::stoi(std::string(hex), nullptr, 16));
            i += 2;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                   c == '_' || c == '~') {
            decoded += c;
        } else {
            return false;
        }
    }
    return decoded == text;
}

// What the dialog builds from an issue's key.
void UseKey(const std::string& key) {
    if (key.empty()) return;
    const std::string caption = "View " + key + " in JIRA";
    const std::string segment = VoUrlPath::EncodeSegment(key);
    if (!IsSegmentOf(segment, key)) std::abort();
    const std::string address = "https://tracker.test/browse/" + segment;
    const std::string edit = JiraUpdateDescription(key, "description").GetRequestString();
    auto assignee = JiraUpdateIssueAssignee::Build(key, "someone");
    if (caption.size() <= key.size() || address.size() <= key.size() || edit.empty() || assignee == nullptr ||
        assignee->GetRequestString().empty())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (ko_fuzz::SilenceLog(), true);
    (void)silenced;
    if (size == 0) return 0;
    static constexpr int kStatuses[] = {200, 201, 204, 299, 300, 400, 401, 404, 500, 0};
    const uint8_t head = data[0];
    CrashReportHttpResponse response;
    response.status = kStatuses[head % std::size(kStatuses)];
    if ((head & 0x80) != 0) response.error = "connection reset";
    response.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    CrashReportExchange exchange;
    exchange.Complete(response);
    if (!exchange.IsDone()) std::abort();

    JiraSearchResult search;
    if (Read(exchange, search)) {
        // The panel's test: the first hit, and only when it names an issue.
        if (search.total > 0 && !search.issues.empty()) UseKey(search.issues.front().key);
    }
    JiraCreateIssueResult created;
    if (Read(exchange, created)) UseKey(created.key);
    JiraUpdateDescriptionResult described;
    Read(exchange, described);
    JiraUpdateIssueAssigneeResult assigned;
    Read(exchange, assigned);
    return 0;
}
