#include "platform/sdk/NotificationCenter.h"

#include <stdexcept>

#include "platform/engine/PlatformLog.h"
#include "platform/native/NativeBridge.h"
#include "platform/sdk/JsonHelper.h"
#include "platform/sdk/hlvPurchaseAndroid.h"

namespace {

int Base64Digit(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict Base64: white space is skipped, padding only at the end, and the
// length a multiple of four.
std::string DecodeBase64(const std::string& text) {
    std::string digits;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        digits += static_cast<char>(c);
    }
    const auto invalid = [] { return std::invalid_argument("The receipt argument is not valid Base64"); };
    if (digits.size() % 4 != 0) throw invalid();
    std::size_t padding = 0;
    while (padding < 2 && padding < digits.size() && digits[digits.size() - 1 - padding] == '=') ++padding;
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i + padding < digits.size(); ++i) {
        const int digit = Base64Digit(static_cast<unsigned char>(digits[i]));
        if (digit < 0) throw invalid();
        bits = (bits << 6) | static_cast<std::uint32_t>(digit);
        if (++count == 4) {
            bytes += static_cast<char>((bits >> 16) & 0xFF);
            bytes += static_cast<char>((bits >> 8) & 0xFF);
            bytes += static_cast<char>(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    if (count == 2) {
        bytes += static_cast<char>((bits >> 4) & 0xFF);
    } else if (count == 3) {
        bytes += static_cast<char>((bits >> 10) & 0xFF);
        bytes += static_cast<char>((bits >> 2) & 0xFF);
    } else if (count != 0) {
        throw invalid();
    }
    return bytes;
}

// The bytes as UTF-8 text: each byte that starts no valid sequence becomes U+FFFD.
std::string Utf8Text(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t min = 0;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, min = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, min = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, min = 0x10000;
        bool valid = length > 0 && i + length <= bytes.size();
        std::uint32_t code = length == 1 ? lead : (lead & (0x7F >> length));
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid && length > 1 && (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        if (valid) {
            out.append(bytes, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

void CallWrapper(const char* method, const std::string& notificationName) {
    native::NativeClass wrapper(native::javaclass::NotificationCenterEngineWrapper);
    wrapper.CallStatic(method, native::NativeType::Void, {native::NativeValue::String(notificationName)});
}

}  // namespace

NotificationHandler::NotificationHandler(void (*function)(const std::string& arg))
    : _function(function), _callback(function) {}

NotificationHandler::NotificationHandler(const void* receiver, std::string operation, Callback callback)
    : NotificationHandler(receiver, nullptr, std::move(operation), std::move(callback)) {}

NotificationHandler::NotificationHandler(const void* receiver, const void* operationTag, std::string operation,
                                         Callback callback)
    : _receiver(receiver),
      _operationTag(operationTag),
      _operation(std::move(operation)),
      _callback(std::move(callback)) {}

bool NotificationHandler::operator==(const NotificationHandler& other) const noexcept {
    return _receiver == other._receiver && _operationTag == other._operationTag && _function == other._function &&
           _operation == other._operation;
}

void NotificationHandlerSet::AddHandler(NotificationHandler handler) {
    handlerList.push_back(std::move(handler));
    ++_version;
}

void NotificationHandlerSet::RemoveHandler(const NotificationHandler& handler) {
    for (auto it = handlerList.begin(); it != handlerList.end(); ++it) {
        if (*it == handler) {
            handlerList.erase(it);
            ++_version;
            return;
        }
    }
}

bool NotificationHandlerSet::Contains(const NotificationHandler& handler) const {
    for (const NotificationHandler& present : handlerList) {
        if (present == handler) return true;
    }
    return false;
}

void NotificationHandlerSet::Raise(const std::string& arg) {
    const std::uint64_t version = _version;
    for (std::size_t i = 0; i < handlerList.size(); ++i) {
        // A copy: the handler may remove itself while it runs.
        const NotificationHandler handler = handlerList[i];
        try {
            handler(arg);
        } catch (const std::exception& error) {
            platform::PlatformLog::Log(platform::LogLevel::Error,
                                       std::string("HandlerSet:  Raise.  Handler threw: ") + error.what());
        } catch (...) {
            platform::PlatformLog::Log(platform::LogLevel::Error, "HandlerSet:  Raise.  Handler threw: unknown error");
        }
        if (_version != version) return;
    }
}

NotificationCenter& NotificationCenter::Instance() {
    static NotificationCenter instance;
    return instance;
}

void NotificationCenter::AddObserver(NotificationHandler handler, const std::string& notificationName) {
    auto found = _notifications_by_name.find(notificationName);
    if (found == _notifications_by_name.end()) {
        CallWrapper("AddObserver", notificationName);
        found = _notifications_by_name.emplace(notificationName, std::make_shared<NotificationHandlerSet>()).first;
    }
    found->second->AddHandler(std::move(handler));
}

void NotificationCenter::RemoveObserver(const NotificationHandler& handler, const std::string& notificationName) {
    if (!HandlerSetHasObserver(handler, notificationName)) return;
    auto found = _notifications_by_name.find(notificationName);
    found->second->RemoveHandler(handler);
    if (found->second->IsEmpty()) {
        CallWrapper("RemoveObserver", notificationName);
        _notifications_by_name.erase(notificationName);
    }
}

bool NotificationCenter::HandlerSetHasObserver(const NotificationHandler& handler,
                                               const std::string& notificationName) const {
    auto found = _notifications_by_name.find(notificationName);
    return found != _notifications_by_name.end() && found->second->Contains(handler);
}

void NotificationCenter::GetStringAndArg(const std::string& message, std::optional<std::string>& name,
                                         std::string& arg) {
    const JsonMessage parsed = JsonMessage::CreateFromJSON(message);
    name = parsed.name.empty() ? std::nullopt : std::optional<std::string>(parsed.name);
    if (parsed.arg.empty()) {
        arg = JsonHelper::GetJsonObject(message, "arg").value_or(std::string());
    } else if (name == hlvPurchaseAndroid::NOTIFICATION_PURCHASE_SUCCEEDED_WITH_RECEIPT) {
        arg = Utf8Text(DecodeBase64(parsed.arg));
    } else {
        arg = parsed.arg;
    }
}

void NotificationCenter::HandleNativeMessage(const std::string& message) {
    std::optional<std::string> name;
    std::string arg;
    GetStringAndArg(message, name, arg);
    if (!name) return;
    auto found = _notifications_by_name.find(*name);
    if (found == _notifications_by_name.end()) {
        platform::PlatformLog::Log(platform::LogLevel::Log,
                                   "NotificationCenter. Notification: \"" + *name +
                                       "\" doesn not have an observer added yet. This notification is going to be "
                                       "cleared.");
        return;
    }
    const std::shared_ptr<NotificationHandlerSet> handlers = found->second;
    handlers->Raise(arg);
}
