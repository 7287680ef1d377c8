#pragma once
// Request and result records of the issue tracker's REST interface. A request
// knows its path below the REST base address and writes its body as indented
// JSON, its public fields in declaration order (base record first). Results
// are read by field name: unknown keys are ignored, missing or mistyped ones
// keep their defaults.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Thornvale::UF {

class JiraRequest {
public:
    virtual ~JiraRequest() = default;
    virtual std::string GetRequestString() const = 0;
    virtual std::string toJson() const = 0;
};

class JiraResult {
public:
    virtual ~JiraResult() = default;
};

class JiraSearch : public JiraRequest {
public:
    std::string jql;
    std::int32_t startAt = 0;
    std::int32_t maxResults = 1;
    std::vector<std::string> fields{"id", "key", "description"};

    std::string GetRequestString() const override { return "search"; }
    std::string toJson() const override;
};

class JiraCreateIssue : public JiraRequest {
public:
    struct Project {
        std::string id;  // the settings' project id as decimal text
        Project();
    };
    struct IssueType {
        std::string name;  // the settings' issue type name
        IssueType();
    };
    struct Fields {
        // Declared for custom fields; no request writes them.
        struct Priority {
            std::string name;
        };
        struct MultiFieldObject {
            std::string value;
            MultiFieldObject() = default;
            explicit MultiFieldObject(std::string v) : value(std::move(v)) {}
        };

        Project project;
        std::string summary;
        std::string description;
        IssueType issuetype;

        virtual ~Fields() = default;
        // Text fields a derived record adds after the base fields, in order.
        virtual std::vector<std::pair<std::string, std::string>> ExtraFields() const { return {}; }
    };

    JiraCreateIssue() : _baseFields(std::make_unique<Fields>()) {}

    // The record the body carries; a derived request may put its own in place.
    virtual Fields& fields() { return *_baseFields; }
    virtual const Fields& fields() const { return *_baseFields; }

    std::string GetRequestString() const override { return "issue"; }
    std::string toJson() const override;

private:
    std::unique_ptr<Fields> _baseFields;
};

class JiraUpdateDescription : public JiraRequest {
public:
    JiraUpdateDescription(std::string key, std::string description);

    std::string jiraKey;  // path only, not in the body
    std::string description;

    std::string GetRequestString() const override { return "issue/" + jiraKey + "/editmeta"; }
    std::string toJson() const override;
};

class JiraUpdateIssueAssignee : public JiraRequest {
public:
    static std::unique_ptr<JiraUpdateIssueAssignee> Build(std::string issueId, std::string assigneeName);

    std::string issueID;  // path only, not in the body
    std::string assigneeName;

    std::string GetRequestString() const override { return "issue/" + issueID; }
    std::string toJson() const override;
};

class JiraSearchResult : public JiraResult {
public:
    struct Issue {
        struct Fields {
            std::string description;
        };
        std::string id;
        std::string key;
        Fields fields;
    };

    std::int32_t startAt = 0;
    std::int32_t maxResults = 0;
    std::int32_t total = 0;
    std::vector<Issue> issues;

    // False, with the reason, when the text is not a JSON object.
    bool FromJson(std::string_view text, std::string& error);
};

class JiraCreateIssueResult : public JiraResult {
public:
    std::string key;
    bool FromJson(std::string_view text, std::string& error);
};

class JiraUpdateDescriptionResult : public JiraResult {
public:
    bool FromJson(std::string_view text, std::string& error);
};

class JiraUpdateIssueAssigneeResult : public JiraResult {
public:
    bool FromJson(std::string_view text, std::string& error);
};

}  // namespace Thornvale::UF
