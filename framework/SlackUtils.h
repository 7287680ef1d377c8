#pragma once
// Posts a crash report to a chat channel through an incoming webhook, then
// opens the chat app on the report's channel. The webhook address, channel,
// sender name and app address come from the crash-reporter settings.

#include <string>
#include <vector>

#include "engine/core/loops/VoCoroutine.h"

namespace Thornvale::UF {

class SlackUtils {
public:
    struct SlackMessage {
        struct Attachment {
            struct Field {
                std::string value;
                bool isShort = false;  // written as "short"
                Field() = default;
                Field(std::string v, bool s) : value(std::move(v)), isShort(s) {}
            };
            std::string fallback;
            std::string color;
            std::vector<std::string> mrkdwn_in{"text", "pretext", "fields"};
            std::vector<Field> fields;
        };

        std::string username;
        std::string text;
        std::string channel;
        std::vector<Attachment> attachments;

        // Indented JSON, fields in declaration order.
        std::string ToJson() const;
    };

    static SlackMessage BuildSlackMessage(const std::string& log, const std::string& stack, bool isSkippable);
    // A routine for a component to start: posts the form with the one field
    // "payload", waits for the exchange, then opens the app on channelID
    // (when not empty) whether the post succeeded or not.
    static VoCoroutine SendSlack(std::string log, std::string stack, bool isSkippable, std::string channel,
                                 std::string channelID);
};

}  // namespace Thornvale::UF
