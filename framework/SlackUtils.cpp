/*
 * Turns a crash report into a Slack message and posts it as form-encoded JSON. SendSlack only
 * packs its arguments into a coroutine factory; once run, the routine builds the message,
 * overrides its channel, serializes it with ToJson and yields until the exchange is done. Texts,
 * colours and addresses come from CrashReporterSettings and the device information.
 */
#include "framework/SlackUtils.h"

#include "engine/config/values/VoJsonDom.h"
#include "engine/core/loops/VoYield.h"
#include "framework/CrashReportTransport.h"
#include "framework/CrashReporterSettings.h"
#include "framework/TextEncoding.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/Runtime.h"

namespace Thornvale::UF {

namespace json = boost::json;

namespace {

// Strips newlines, spaces and tabs from both ends and keeps those inside: "\n at Foo\t\n" becomes
// "at Foo". For blank text begin reaches end and the result is empty.
std::string TrimLineEnds(const std::string& text) {
    auto isTrimmed = [](char c) { return c == '\n' || c == ' ' || c == '\t'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isTrimmed(text[begin])) ++begin;
    while (end > begin && isTrimmed(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Parameters are taken by value because the coroutine reads them after suspending, when references
// to the caller's strings could dangle.
VoCoroutineSequence SendRoutine(std::string log, std::string stack, bool isSkippable, std::string channel,
                                std::string channelID) {
    SlackUtils::SlackMessage message = SlackUtils::BuildSlackMessage(log, stack, isSkippable);
    // BuildSlackMessage has filled in the configured channel; the caller's choice replaces it,
    // even when empty.
    message.channel = channel;
    const auto& slack = CrashReporterSettings::Instance().data.SlackPayload;
    CrashReportHttpRequest request;
    request.method = "POST";
    request.url = slack.SlackPayloadURL;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // The text is made valid UTF-8 before it is encoded. Form encoding then keeps an & or = inside
    // the JSON from being read as a separator of form fields.
    request.body = "payload=" + TextEncoding::FormEncode(TextEncoding::ValidUtf8(message.ToJson()));
    std::shared_ptr<CrashReportExchange> exchange = CrashReportTransport::Send(std::move(request));
    while (!exchange->IsDone()) co_yield VoYield::Continue();
    // Comes after the wait, so the player is sent to the channel only when the exchange has ended;
    // an empty ID opens nothing.
    if (!channelID.empty()) {
        platform::Runtime::OpenURL(CrashReporterSettings::Instance().data.SlackPayload.SlackAppURL + channelID);
    }
    co_yield VoYield::Stop();
}

}  // namespace

std::string SlackUtils::SlackMessage::ToJson() const {
    json::array attachmentArray;
    for (const Attachment& attachment : attachments) {
        json::array mrkdwn;
        for (const std::string& item : attachment.mrkdwn_in) mrkdwn.emplace_back(item);
        json::array fieldArray;
        for (const Attachment::Field& field : attachment.fields) {
            // The member isShort is written under the key "short", the name Slack expects.
            fieldArray.emplace_back(json::object{{"value", field.value}, {"short", field.isShort}});
        }
        json::object written;
        written["fallback"] = attachment.fallback;
        written["color"] = attachment.color;
        written["mrkdwn_in"] = std::move(mrkdwn);
        written["fields"] = std::move(fieldArray);
        attachmentArray.emplace_back(std::move(written));
    }
    json::object body;
    body["username"] = username;
    body["text"] = text;
    body["channel"] = channel;
    body["attachments"] = std::move(attachmentArray);
    return VoJson::Write(body, VoJson::FileIndent);
}

SlackUtils::SlackMessage SlackUtils::BuildSlackMessage(const std::string& log, const std::string& stack,
                                                       bool isSkippable) {
    CrashReporterSettings& settings = CrashReporterSettings::Instance();
    SlackMessage message;
    message.username = settings.data.SlackPayload.SlackBotName;
    message.channel = settings.data.SlackPayload.SlackChannelName;

    std::string id = settings.GetKelmbridgeID();
    std::string portal = settings.GetKelmbridgePortalURL();
    std::int32_t gameId = settings.GetKelmbridgeGameID();
    SlackMessage::Attachment backEnd;
    backEnd.fallback = "ERROR: Unable to build kelmbridge attachments";
    backEnd.color = "#000000";
    backEnd.fields.emplace_back("Kelmbridge ID: " + id, true);
    if (!portal.empty()) {
        // With portal "P/", id "7" and game 3 the link is "P/7/3/"; the portal must bring its own
        // trailing slash. Slack shows <link|label> as the label alone.
        std::string link = portal + id + "/" + std::to_string(gameId) + "/";
        backEnd.fields.emplace_back("<" + link + "|View Player data>", true);
    } else {
        // A default field stands in for the link, so the attachment has two fields either way.
        backEnd.fields.emplace_back();
    }

    SlackMessage::Attachment stackAttachment;
    stackAttachment.fallback = "ERROR: Unable to build error stack";
    // Slack knows "warning" and "danger" as named colours, so skippable and hard crashes differ at
    // a glance.
    stackAttachment.color = isSkippable ? "warning" : "danger";
    // Not short, so the stack gets the full width rather than sharing a row.
    stackAttachment.fields.emplace_back(TrimLineEnds(stack), false);

    std::string environment = settings.GetEnvironment();
    std::string version = "Game Version: c" + settings.GetClientVersion() + " s" + settings.GetServerVersion();
    platform::DeviceInfoSettings device = platform::DeviceInfo::Get();
    SlackMessage::Attachment deviceAttachment;
    deviceAttachment.fallback = "ERROR: Unable to determine device info";
    deviceAttachment.color = "#000000";
    deviceAttachment.fields.emplace_back(device.deviceName, true);
    deviceAttachment.fields.emplace_back(device.deviceModel, true);
    deviceAttachment.fields.emplace_back(version, true);
    deviceAttachment.fields.emplace_back(device.operatingSystem, true);
    deviceAttachment.fields.emplace_back(environment, true);

    message.text = "*" + log + "*";
    // The stack goes first, ahead of the player and device details, whatever order they were built
    // in.
    message.attachments = {std::move(stackAttachment), std::move(backEnd), std::move(deviceAttachment)};
    return message;
}

VoCoroutine SlackUtils::SendSlack(std::string log, std::string stack, bool isSkippable, std::string channel,
                                  std::string channelID) {
    // Copies all arguments, so the factory can run after the caller's strings are gone; nothing is
    // sent until it does.
    return [=] { return SendRoutine(log, stack, isSkippable, channel, channelID); };
}

}  // namespace Thornvale::UF
