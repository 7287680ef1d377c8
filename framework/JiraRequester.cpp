#include "framework/JiraRequester.h"

#include "framework/CrashReporterSettings.h"
#include "framework/TextEncoding.h"

namespace Thornvale::UF::detail {

CrashReportHttpRequest BuildJiraHttpRequest(const std::string& path, const std::string& body) {
    const auto& jira = CrashReporterSettings::Instance().data.DirectJIRA;
    CrashReportHttpRequest request;
    request.method = "POST";
    request.url = jira.urlBase + path;
    // JSON is UTF-8: text outside ASCII goes as it is, only broken sequences are mended.
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", "Basic " + TextEncoding::Base64(jira.username + ":" + jira.password)}};
    request.body = TextEncoding::ValidUtf8(body);
    return request;
}

}  // namespace Thornvale::UF::detail
