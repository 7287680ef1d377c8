/*
 * Builds the tracker's two requests from one log: the issue to create and the JQL query that looks
 * for it. Both branch on IsCrashType, and the query searches for words the issue layout writes
 * (Crash or Feedback, Message, Stack), so a change to one side needs the same change on the other.
 * Log text enters the query through Sanitize and then QuoteSearchText, while configured names go
 * through QuoteValue.
 */
#include "framework/game/KoCrashReporterSettings.h"

#include <algorithm>
#include <cctype>

#include "engine/config/appconfig/VoAppConfig.h"
#include "platform/engine/DeviceInfo.h"

using Thornvale::UF::IsCrashType;
using Thornvale::UF::LogType;

namespace {

// Whole characters: a UTF-8 sequence is never cut in half.
std::string FirstCharacters(const std::string& text, std::size_t count) {
    // Counts code points: each step takes one byte plus the continuation bytes after it. "aéb"
    // with a count of 2 keeps three bytes.
    std::size_t i = 0;
    std::size_t taken = 0;
    while (i < text.size() && taken < count) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++taken;
    }
    return text.substr(0, i);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // Resumes after the inserted text, so a replacement is not scanned again. The pattern must not
    // be empty, or it would match at every position and the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

bool IsTrimmedSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string KoCrashReporterSettings::GetClientVersion() {
    return std::to_string(VoSingletonClientConfigFile<VoAppConfig>::Instance()->BuildNumber->Value());
}

std::string KoCrashReporterSettings::GetAssetBundleVersion() {
    return VoSingletonClientConfigFile<VoAppConfig>::Instance()->GetLongBundleVersion();
}

std::unique_ptr<Thornvale::UF::JiraCreateIssue> KoCrashReporterSettings::BuildJiraCreateIssueInstance(
    LogType t, const std::string& summary, const std::string& stack) {
    auto request = std::make_unique<KoJiraCreateIssue>();
    // Replace the fields before taking the reference below: the swap destroys the previous object,
    // and an older reference would dangle.
    request->ReplaceFields(std::make_unique<KoJiraCreateIssue::KoFields>());
    KoJiraCreateIssue::KoFields& fields = request->koFields();
    fields.customfield_11352 = platform::DeviceInfo::Get().engineVersion;
    fields.customfield_10457 = "6.9.0";

    std::string title;
    if (IsCrashType(t)) {
        title = "[Crash]";
    } else {
        title = "[Feedback]";
        fields.issuetype.name = "Feedback";
    }
    title += summary;
    // Cut after the tag is added, so the tag counts: "[Crash]" leaves 248 characters for the
    // summary. The newline replacement that follows is one for one and keeps the length.
    title = FirstCharacters(title, 255);
    std::replace(title.begin(), title.end(), '\n', ' ');
    fields.summary = title;

    // The headings are written even when their text is empty, because the search asks for
    // "Message" and "Stack" in every case.
    std::string description = "[Message]\n";
    if (!summary.empty()) description += summary + "\n";
    description += "\n[Stack]\n";
    if (!stack.empty()) description += stack + "\n";
    description += "\n[Repro]\n\n";
    fields.description = description;
    return request;
}

std::unique_ptr<Thornvale::UF::JiraSearch> KoCrashReporterSettings::BuildJiraSearchInstance(LogType t,
                                                                                            const std::string& summary,
                                                                                            const std::string& stack) {
    const auto& jira = data.DirectJIRA;
    // The clauses are joined with AND, so an issue must meet them all; an empty summary or stack
    // adds no clause of its own.
    std::vector<std::string> clauses;
    clauses.push_back("project = " + QuoteValue(jira.projectByName));
    if (IsCrashType(t)) {
        clauses.push_back("issuetype = " + QuoteValue(jira.issueTypeByName));
        clauses.push_back("summary ~ 'Crash'");
    } else {
        clauses.push_back("issuetype = Feedback");
        clauses.push_back("summary ~ 'Feedback'");
    }
    if (!summary.empty()) clauses.push_back("summary ~ " + QuoteSearchText(Sanitize(summary)));
    clauses.push_back("description ~ \"Message\"");
    if (!summary.empty()) clauses.push_back("description ~ " + QuoteSearchText(Sanitize(summary)));
    clauses.push_back("description ~ \"Stack\"");
    if (!stack.empty()) {
        // Quoting comes last: a cut made after it could split an escape or lose the closing quote.
        // The limit therefore counts sanitized characters, not escapes.
        clauses.push_back("description ~ " + QuoteSearchText(FirstCharacters(Sanitize(stack), MaxStackCharacterCount)));
    }
    auto search = std::make_unique<Thornvale::UF::JiraSearch>();
    for (std::size_t i = 0; i < clauses.size(); ++i) {
        if (i > 0) search->jql += " AND ";
        search->jql += clauses[i];
    }
    return search;
}

// Each replaced character becomes one blank and inner runs are kept, so "[a::b]" gives "a", two
// blanks, "b". Only ASCII is replaced, which leaves UTF-8 sequences whole.
std::string KoCrashReporterSettings::Sanitize(const std::string& input) {
    std::string text = input;
    for (char& c : text) {
        if (c == '!' || c == '.' || c == '/' || c == '\\') c = ' ';
    }
    for (std::string_view special : {"\"", "'", ":", "(", ")", "`", "-", "_", "[", "]"}) ReplaceAll(text, special, " ");
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsTrimmedSpace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && IsTrimmedSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

std::string KoCrashReporterSettings::QuoteSearchText(const std::string& text) {
    // Inside the literal a backslash pair reaches the text search as one
    // backslash, which takes the next character literally there.
    static constexpr std::string_view searchSyntax = "+-&|!(){}[]^\"~*?:/";
    std::string quoted = "'";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            quoted += ' ';
        } else if (c == '\\') {
            // Four backslashes are written for one: the literal halves them to two, and the text
            // search reads those as one plain backslash.
            quoted += "\\\\\\\\";
        } else if (c == '\'') {
            quoted += "\\'";
        } else if (searchSyntax.find(c) != std::string_view::npos) {
            // "C++" becomes C\\+\\+ in the query.
            quoted += "\\\\";
            quoted += c;
        } else {
            quoted += c;
        }
    }
    quoted += "'";
    return quoted;
}

// Escapes for the literal alone, with a single backslash, so search characters such as + or - pass
// unchanged: Kid's becomes 'Kid\'s'.
std::string KoCrashReporterSettings::QuoteValue(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            quoted += ' ';
        else if (c == '\\' || c == '\'')
            (quoted += '\\') += c;
        else
            quoted += c;
    }
    quoted += "'";
    return quoted;
}
