/*
 * Answers calls that name a class and method by string, in place of a Java side, and carries
 * messages back the other way. Invoke checks a call against the catalogue, logs it, then takes a
 * scripted step, else a standing reply, else the built-in behaviour. Messages only queue up when
 * posted; a flush hands them to the sink. Shared data sits in one State behind one mutex that
 * cannot be taken twice by a thread, so responders, the store and the sinks run with it released,
 * since they may call back into the layer.
 */
#include "platform/native/NativeLayer.h"

#include "platform/native/NativeFiles.h"
#include "platform/native/NativeSocialGuest.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace native {

namespace {

using Key = std::pair<std::string, std::string>;

// Copies both views, so a key kept in a map does not depend on the caller's strings.
Key MakeKey(std::string_view className, std::string_view method) {
    return Key(std::string(className), std::string(method));
}

// Quotes and escapes a text for JSON. Bytes from 0x20 up, other than the quote and the backslash,
// pass unchanged, so UTF-8 sequences stay whole. The loop variable is unsigned because a signed
// byte of 0x80 or more would be negative and fall into the control-character branch.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Appends to one of the logs, dropping the oldest entries past the limit.
template <typename T>
void Keep(std::deque<T>& log, T entry, const std::optional<std::size_t>& limit) {
    if (limit && *limit == 0) return;
    log.push_back(std::move(entry));
    // One removal is enough: a log never starts above the limit, because SetLogLimit trims it
    // whenever the limit changes.
    if (limit && log.size() > *limit) log.pop_front();
}

// A notification waiting for FlushNotifications. The name is kept beside the finished text because
// the check for an observer is made at the flush, not at posting.
struct QueuedNotification {
    // Empty for a raw text.
    std::string name;
    std::string text;
};

}  // namespace

// Everything the mutex guards, held in one object so that Reset can replace it whole. A new member
// is thereby reset too, unless Reset carries it over.
struct NativeLayer::State {
    // Replies used once each, front to back, ahead of any standing reply. A used-up queue stays in
    // the map, so finding the key does not mean a step is left.
    std::map<Key, std::deque<NativeReply>> steps;
    // Replies that serve call after call until replaced or cleared.
    std::map<Key, NativeReply> standing;
    std::map<Key, NativeValue> fields;
    std::deque<NativeCall> calls;
    // Number of the last logged call. Clearing or trimming the log does not turn it back, so
    // numbers stay unique until Reset.
    std::uint64_t sequence = 0;
    NativeDeviceFacts facts;
    int alertsShown = 0;
    std::map<std::string, NativeValue> publisherSettings;
    // A key may be present with no value, which reads as a null string, just like an absent key.
    std::map<std::string, std::optional<std::string>> socialSettings;
    // Shared, so a call under way keeps its store alive while StartStore puts another in place.
    std::shared_ptr<NativeStore> store;
    std::shared_ptr<const NativeMessageSink> sink;
    // Empty until the game names its handler object; until then notifications stay queued.
    std::string handlerObjectName;
    // A set, not a count: one removal ends the observation however often the name was added.
    std::set<std::string> observed;
    std::deque<QueuedNotification> notifications;
    std::deque<NativeMessage> engineMessages;
    std::deque<NativeMessage> delivered;
    std::deque<std::string> dropped;
    // Bounds the calls, delivered and dropped logs; unset means no bound. The two queues of
    // waiting messages are not limited by it.
    std::optional<std::size_t> logLimit;
    std::int64_t nextNotificationId = 1;
    std::size_t openHandles = 0;
    std::optional<std::string> eventRecordFile;
    std::uintmax_t eventRecordLimit = NativeLayer::DefaultEventRecordBytes;
    // The last event could not be written (its failure was said).
    bool eventRecordFailing = false;
    std::shared_ptr<const NativeProblemSink> eventRecordProblemSink;
    std::optional<NativeSocialGuest> socialGuest;
};

// Looks for three string arguments in a row of which the first is the reply object's name,
// wherever they stand in the list. The first such run wins; without one the call has no reply
// address.
std::optional<NativeReplyAddress> NativeCall::ReplyAddress() const {
    // Written as i + 2 < size because size - 2 would wrap round for fewer than two arguments.
    for (std::size_t i = 0; i + 2 < args.size(); ++i) {
        if (args[i].Type() != NativeType::String || args[i + 1].Type() != NativeType::String ||
            args[i + 2].Type() != NativeType::String) {
            continue;
        }
        // Compared as optionals, so a null string simply does not match, and the value taken on
        // the next line is known to be there.
        if (args[i].AsString() != std::optional<std::string>(SocialReplyObject)) continue;
        return NativeReplyAddress{*args[i].AsString(), args[i + 1].AsString().value_or(""),
                                  args[i + 2].AsString().value_or("")};
    }
    return std::nullopt;
}

std::string NativeCall::ToString() const {
    std::string text = className + "." + method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ", ";
        text += args[i].ToString();
    }
    return text + ")";
}

NativeReply::NativeReply(NativeValue value) : _value(std::move(value)) {}

// Invoke asks the responder anew at each call, so a standing reply of this kind can give a
// different answer every time.
NativeReply NativeReply::With(NativeResponder responder) {
    NativeReply reply;
    reply._responder = std::move(responder);
    return reply;
}

// The class and message become the NativeError that Invoke throws. The call is still logged,
// marked as failed.
NativeReply NativeReply::Fail(std::string message, std::string exceptionClass) {
    NativeReply reply;
    reply._failure = std::move(message);
    reply._exceptionClass = std::move(exceptionClass);
    return reply;
}

NativeLayer& NativeLayer::Instance() {
    static NativeLayer instance;
    return instance;
}

NativeLayer::NativeLayer() : _state(std::make_unique<State>()) {}
// Defined here, where State is complete, as deleting it through the pointer requires.
NativeLayer::~NativeLayer() = default;

void NativeLayer::Reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    // The count of open handles outlives the reset: handles opened before it are still to be
    // released, and those releases must find their openings counted.
    const std::size_t openHandles = _state->openHandles;
    _state = std::make_unique<State>();
    _state->openHandles = openHandles;
}

// Throws NativeError under the Java exception's name for an unknown class, an unknown signature, a
// scripted failure or an answer of the wrong type. Calls refused by the first two checks are
// neither numbered nor logged.
NativeValue NativeLayer::Invoke(std::string_view className, std::string_view method, NativeType result,
                                NativeArgs args) {
    if (!NativeCatalogue::HasClass(className)) {
        throw NativeError("java.lang.ClassNotFoundException", std::string(className));
    }
    // Built from the arguments actually passed, so an Int given where a Long is declared finds no
    // method instead of being converted.
    const std::string parameters = Signature(args);
    const NativeMethod* declared = NativeCatalogue::Find(className, method, parameters);
    // The result type must match as well, since in JNI it is part of a method's descriptor.
    if (declared == nullptr || declared->result != NativeTypeCode(result)) {
        throw NativeError("java.lang.NoSuchMethodError", std::string(className) + "." + std::string(method) + "(" +
                                                             parameters + ")" + NativeTypeCode(result));
    }

    NativeCall call;
    call.className = std::string(className);
    call.method = std::string(method);
    call.args = std::move(args);
    call.resultType = result;

    std::optional<NativeReply> reply;
    {
        // Numbering, choosing the reply and logging share one lock, so the log is in sequence
        // order and two threads cannot take the same step.
        std::lock_guard<std::mutex> lock(_mutex);
        call.sequence = ++_state->sequence;
        const Key key = MakeKey(className, method);
        if (auto steps = _state->steps.find(key); steps != _state->steps.end() && !steps->second.empty()) {
            reply = std::move(steps->second.front());
            steps->second.pop_front();
        } else if (auto standing = _state->standing.find(key); standing != _state->standing.end()) {
            // Copied, not moved: the standing reply must remain for the next call.
            reply = standing->second;
        }
        call.failed = reply && reply->_failure.has_value();
        // Logged before anything can throw or answer, so a responder already finds its own call in
        // the log.
        Keep(_state->calls, call, _state->logLimit);
    }

    if (reply && reply->_failure) throw NativeError(reply->_exceptionClass, *reply->_failure);
    // Responders and the stand-in's own behaviour run outside the lock: they
    // post messages and read settings.
    NativeValue answer = reply ? (reply->_responder ? reply->_responder(call, *this) : *reply->_value) : Builtin(call);
    // Catches a scripted value or responder whose type differs from the one asked for, such as an
    // Int set for a method that returns a String. The call stays in the log without the failed
    // mark, which is for scripted failures.
    if (answer.Type() != result) {
        throw NativeError("java.lang.ClassCastException", std::string(NativeTypeName(answer.Type())) +
                                                              " answered for " + NativeTypeName(result) + " by " +
                                                              call.ToString());
    }
    return answer;
}

namespace {

std::string Reason(int error) { return "(" + std::error_code(error, std::generic_category()).message() + ")"; }

// A regular file opened for appending (made when missing), never blocking:
// a pipe without a reader in the file's place would hold the game for ever,
// so only a plain file is taken; -1 otherwise, with `failure` saying why.
int OpenEventFile(const std::string& file, struct stat& status, std::string& failure) {
    // Opened for reading too, because AppendEvent looks at the last byte. O_APPEND puts each write
    // at the current end, and O_CLOEXEC keeps the descriptor out of programs the process starts.
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = Reason(errno);
        return -1;
    }
    const bool known = ::fstat(fd, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        // The reason is taken before the close, which could change errno.
        failure = known ? std::string("(not a plain file)") : Reason(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// The event file opened as above and locked against another process on the
// same folder: once the lock is held it must still be the file the path names,
// since the other may have moved it aside meanwhile (then the new one is
// taken; each such turn is a line the other wrote). Where the file system has
// no locks the line goes unlocked, and where it names no file steadily the
// file taken last is kept after many turns.
int OpenLockedEventFile(const std::string& file, struct stat& status, std::string& failure) {
    constexpr int turns = 1000;
    for (int turn = 1;; ++turn) {
        const int fd = OpenEventFile(file, status, failure);
        if (fd < 0) return -1;
        int locked = 0;
        // A signal may interrupt the wait for the lock; only another error ends the attempts.
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {}
        if (locked != 0) return fd;
        struct stat named {};
        // Asked again under the lock: the size seen at opening may have grown while this process
        // waited, and AppendEvent uses it both to weigh the file and to cut it back.
        if (::fstat(fd, &status) != 0) {
            failure = Reason(errno);
            ::close(fd);
            return -1;
        }
        // Device and inode together identify a file, so equal pairs mean the path still names the
        // one locked. Otherwise the descriptor is closed, which also gives up its lock, and the
        // path is opened again.
        if (turn == turns ||
            (::stat(file.c_str(), &named) == 0 && named.st_dev == status.st_dev && named.st_ino == status.st_ino))
            return fd;
        ::close(fd);
    }
}

// One reporting call as a JSON line: its method and its arguments; false
// when the file cannot be written, with `failure` giving the system's reason.
bool AppendEvent(const std::string& file, std::uintmax_t limitBytes, const std::string& method, const NativeArgs& a,
                 std::string& failure) {
    // A method "logX" with the arguments 5 and "a" gives {"method":"logX","args":[5,"a"]}.
    std::string line = "{\"method\":" + JsonString(method) + ",\"args\":[";
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i > 0) line += ',';
        switch (a[i].Type()) {
            case NativeType::Boolean: line += a[i].AsBool() ? "true" : "false"; break;
            case NativeType::Int: line += std::to_string(a[i].AsInt()); break;
            case NativeType::Long: line += std::to_string(a[i].AsLong()); break;
            // std::to_string writes six decimals, so 0.5 becomes 0.500000 and much smaller
            // fractions become zero.
            case NativeType::Float: line += std::to_string(a[i].AsFloat()); break;
            case NativeType::Double: line += std::to_string(a[i].AsDouble()); break;
            case NativeType::String:
                line += a[i].AsString() ? JsonString(*a[i].AsString()) : std::string("null");
                break;
            // Other types still take a place as null, so the arguments after them keep their
            // positions.
            default: line += "null";
        }
    }
    // The line end is added before the size is weighed, so it counts towards the limit.
    line += "]}\n";
    struct stat status {};
    int fd = OpenLockedEventFile(file, status, failure);
    if (fd < 0) return false;
    // Nothing sends the queue on: a file this line would take past the limit
    // moves aside to "<file>.1" (replacing the one moved before) and a new
    // one starts, so the two keep the latest events in a bounded space. When
    // the move fails the line goes on the old file. Another process may fill
    // the new one before this one has it locked: it is weighed in turn.
    for (;;) {
        const auto size = static_cast<std::uintmax_t>(status.st_size);
        // With a limit of 100 and 90 bytes in the file, a line of 10 still fits and one of 11
        // moves the file aside. An empty file takes any line: otherwise a line longer than the
        // limit would move files aside for ever.
        if (size == 0 || size + line.size() <= limitBytes || ::rename(file.c_str(), (file + ".1").c_str()) != 0) break;
        ::close(fd);
        // The old descriptor follows the renamed file, so the path has to be opened and locked
        // afresh.
        fd = OpenLockedEventFile(file, status, failure);
        if (fd < 0) return false;
    }
    // A run killed mid-line left its last line unended: this one starts anew.
    char last = '\n';
    // If the byte cannot be read, `last` keeps its line end and nothing is put in front.
    if (status.st_size > 0 && ::pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n') line.insert(0, 1, '\n');
    const bool written = WriteAll(fd, line);
    // A full disk stops the line part-way: cut it off, so the file keeps
    // whole lines only.
    if (!written) {
        // Taken before the truncation and the close, either of which could replace errno.
        failure = Reason(errno);
        // st_size is the length before this line, so the cut removes just what was added,
        // including a line end put in front.
        while (::ftruncate(fd, status.st_size) != 0 && errno == EINTR) {}
    }
    // Closing gives up the lock and may report a late write error, which makes the line count as
    // failed. The reason of an earlier failed write is kept.
    if (::close(fd) != 0) {
        if (written) failure = Reason(errno);
        return false;
    }
    return written;
}

}  // namespace

// No path turns the record off, and log calls then get the default answer. Clearing the failing
// mark lets a problem with the new file be reported even if the old one was failing.
void NativeLayer::SetEventRecordFile(std::optional<std::string> path, std::uintmax_t limitBytes) {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->eventRecordFile = std::move(path);
    _state->eventRecordLimit = limitBytes;
    _state->eventRecordFailing = false;
}

void NativeLayer::SetEventRecordProblemSink(NativeProblemSink sink) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Held by shared pointer so Builtin can copy it under the lock and call it afterwards, even if
    // it is replaced in between. An empty function is stored as null, which is what Builtin tests.
    _state->eventRecordProblemSink = sink ? std::make_shared<const NativeProblemSink>(std::move(sink)) : nullptr;
}

// What a call does when no script covers it. Must be entered without the lock. Argument positions
// are not checked here; they rely on the signature match in Invoke.
NativeValue NativeLayer::Builtin(const NativeCall& call) {
    // The guest comes first, and before the lock below, since that method takes the lock itself.
    if (std::optional<NativeValue> answer = SocialGuestAnswer(call)) return *answer;
    const std::string& c = call.className;
    const std::string& m = call.method;
    const NativeArgs& a = call.args;
    // A unique_lock, because several branches release it early; after that `s` must not be used,
    // as a Reset may have replaced the state behind it.
    std::unique_lock<std::mutex> lock(_mutex);
    State& s = *_state;
    if (c == javaclass::HlvUtils && m == "hlvUDID") return NativeValue::String(s.facts.deviceId);
    if (c == javaclass::HlvDiskUtils && m == "availableDiskSpace") return NativeValue::Long(s.facts.availableDiskSpace);
    if (c == javaclass::HlvFileUtils && m == "getFileSystemFreeStorageBytes") {
        return NativeValue::Long(s.facts.availableDiskSpace);
    }
    if (c == javaclass::HlvGameReporting && m.starts_with("log") && s.eventRecordFile) {
        std::string failure;
        // Written with the lock held, so events from several threads go into the file one at a
        // time.
        const bool written = AppendEvent(*s.eventRecordFile, s.eventRecordLimit, m, a, failure);
        // Said once, not for every event of a full disk: again only after a
        // write went through.
        std::shared_ptr<const NativeProblemSink> sink;
        std::string problem;
        if (!written && !s.eventRecordFailing && s.eventRecordProblemSink) {
            sink = s.eventRecordProblemSink;
            problem = "the event " + m + " could not be written " + failure + ": " + *s.eventRecordFile +
                      "; the events are not kept while the file cannot be written";
        }
        // With writes that fail, fail, succeed and fail, the first and the fourth are reported.
        // The mark is set even when there is no sink to tell.
        s.eventRecordFailing = !written;
        lock.unlock();
        if (sink) (*sink)(problem);
        if (call.resultType == NativeType::Boolean) return NativeValue::Bool(written);
        return NativeValue::DefaultOf(call.resultType);
    }
    // Stands before the store branch, so the name comes from the facts whether or not a store is
    // running.
    if (c == javaclass::HlvPurchase && m == "getAppstoreName") return NativeValue::String(s.facts.appstoreName);
    if (c == javaclass::HlvPurchase && s.store) {
        // The store posts what it reports: outside the lock.
        const std::shared_ptr<NativeStore> store = s.store;
        lock.unlock();
        return store->Answer(call, *this);
    }
    if (c == javaclass::HlvManager) {
        if (m == "isInitialized") return NativeValue::Bool(s.facts.sdkInitialized);
        if (m == "checkForInternetConnection") return NativeValue::Bool(s.facts.internetReachable);
        if (m == "checkForInternetConnectionAndAlert") {
            // The alert is only counted: offline and with a true argument. The answer is the same
            // either way.
            if (!s.facts.internetReachable && a[0].AsBool()) ++s.alertsShown;
            return NativeValue::Bool(s.facts.internetReachable);
        }
    }
    if (c == javaclass::HlvLumo && m == "isLumoInitialized") return NativeValue::Bool(s.facts.lumoInitialized);
    if (c == javaclass::HlvSettings) {
        auto found = s.publisherSettings.find(a[0].AsString().value_or(""));
        // A setting stored under another type counts as missing: an Int stored for a key that is
        // read as a String gives the caller's default, a[1].
        if (found != s.publisherSettings.end() && found->second.Type() == call.resultType) return found->second;
        return a[1];
    }
    if (c == javaclass::CustomLumoSocialStatics) {
        if (m == "LumoSocialIsInitialized") return NativeValue::Bool(s.facts.lumoInitialized);
        if (m == "LumoSettingsGetSetting") {
            auto found = s.socialSettings.find(a[0].AsString().value_or(""));
            return NativeValue::String(found == s.socialSettings.end() ? std::nullopt : found->second);
        }
        if (m == "LumoSettingsSetSetting") {
            s.socialSettings[a[0].AsString().value_or("")] = a[1].AsString();
            return NativeValue::Void();
        }
    }
    if (c == javaclass::NotificationQueueRunner) {
        if (m == "setEngineMessageHandlerObjectName") {
            s.handlerObjectName = a[0].AsString().value_or("");
            return NativeValue::Void();
        }
        // Released first, because the flush locks for itself and would otherwise wait on its own
        // thread.
        lock.unlock();
        return NativeValue::Bool(FlushNotifications());
    }
    if (c == javaclass::EngineMessageQueueRunner) {
        lock.unlock();
        FlushEngineMessages();
        // True whether or not there was a message or a sink.
        return NativeValue::Bool(true);
    }
    if (c == javaclass::NotificationCenterEngineWrapper) {
        const std::string name = a[0].AsString().value_or("");
        if (m == "AddObserver")
            s.observed.insert(name);
        else
            s.observed.erase(name);
        return NativeValue::Void();
    }
    if (c == javaclass::HlvLocalNotificationManager && m == "scheduleNotification") {
        // The form with six arguments answers with its own fourth one and leaves the counter
        // alone; other forms get 1, 2, 3 and so on.
        if (a.size() == 6) return NativeValue::Long(a[3].AsLong());
        return NativeValue::Long(s.nextNotificationId++);
    }
    // Catalogued methods with no behaviour above end here, including the remaining methods of
    // classes that are handled in part.
    return NativeValue::DefaultOf(call.resultType);
}

// Works in two steps: the queue is sorted into a batch and drops under the lock, then the batch is
// sent without it. Notifications the sink posts meanwhile wait for the next flush.
bool NativeLayer::FlushNotifications() {
    std::shared_ptr<const NativeMessageSink> sink;
    std::vector<NativeMessage> batch;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        State& s = *_state;
        // Without a sink or a handler name the queue is left untouched, so early notifications are
        // held back, not lost.
        if (s.sink == nullptr || s.handlerObjectName.empty()) return false;
        sink = s.sink;
        while (!s.notifications.empty()) {
            QueuedNotification item = std::move(s.notifications.front());
            s.notifications.pop_front();
            // Observers are checked now, so one added after the posting still gets the
            // notification, and one removed before the flush does not. Raw texts have no name and
            // skip the check.
            if (!item.name.empty() && s.observed.count(item.name) == 0) {
                Keep(s.dropped, std::move(item.name), s.logLimit);
                continue;
            }
            batch.push_back(NativeMessage{s.handlerObjectName, NotificationHandlerMethod, std::move(item.text)});
        }
    }
    for (const NativeMessage& message : batch) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Logged before sending, so the sink already finds the message in Delivered().
            Keep(_state->delivered, message, _state->logLimit);
        }
        (*sink)(message);
    }
    // True means the queue was worked through, even if every entry was dropped.
    return true;
}

// Like FlushNotifications, but each message carries its own target, so neither a handler name nor
// an observer is needed. Returns how many were sent; without a sink, 0 with the queue kept.
std::size_t NativeLayer::FlushEngineMessages() {
    std::shared_ptr<const NativeMessageSink> sink;
    std::deque<NativeMessage> batch;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_state->sink == nullptr) return 0;
        sink = _state->sink;
        // Empties the queue in one step; messages the sink sends go into the new queue and wait
        // for the next flush.
        batch.swap(_state->engineMessages);
    }
    for (const NativeMessage& message : batch) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            Keep(_state->delivered, message, _state->logLimit);
        }
        (*sink)(message);
    }
    return batch.size();
}

std::size_t NativeLayer::DeliverEngineMessages() { return FlushEngineMessages(); }

bool NativeLayer::HasClass(std::string_view className) const {
    // Besides catalogued classes, one with a field set by SetStaticField counts as known.
    if (NativeCatalogue::HasClass(className)) return true;
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& [key, value] : _state->fields) {
        if (key.first == className) return true;
    }
    return false;
}

NativeValue NativeLayer::ReadStaticField(std::string_view className, std::string_view field, NativeType type) {
    // Asked before locking, because HasClass takes the lock itself.
    if (!HasClass(className)) throw NativeError("java.lang.ClassNotFoundException", std::string(className));
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _state->fields.find(MakeKey(className, field));
    // A field of another type is reported as missing, since a JNI field lookup includes the type.
    if (found == _state->fields.end() || found->second.Type() != type) {
        throw NativeError("java.lang.NoSuchFieldError", std::string(className) + "." + std::string(field));
    }
    return found->second;
}

// Also makes the class known to HasClass, though not to Invoke, which asks the catalogue alone.
void NativeLayer::SetStaticField(std::string_view className, std::string_view field, NativeValue value) {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->fields[MakeKey(className, field)] = std::move(value);
}

// The key holds no signature, so a step serves whichever overload of the method is called next.
void NativeLayer::PushReply(std::string_view className, std::string_view method, NativeReply reply) {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->steps[MakeKey(className, method)].push_back(std::move(reply));
}

// Joins the end of the queue: with two steps already waiting, it is the third call that fails.
void NativeLayer::FailNext(std::string_view className, std::string_view method, std::string message) {
    PushReply(className, method, NativeReply::Fail(std::move(message)));
}

// Replaces an earlier standing reply; queued steps still go first.
void NativeLayer::SetReply(std::string_view className, std::string_view method, NativeReply reply) {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->standing.insert_or_assign(MakeKey(className, method), std::move(reply));
}

void NativeLayer::ClearScript() {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->steps.clear();
    _state->standing.clear();
}

// The reply posts a notification when the method is called and answers with the default of its
// type. It reaches the sink only at the next flush.
NativeReply NativeLayer::Notify(std::string name, std::string arg) {
    return NativeReply::With(
        [name = std::move(name), arg = std::move(arg)](const NativeCall& call, NativeLayer& layer) {
            layer.PostNotification(name, arg);
            return NativeValue::DefaultOf(call.resultType);
        });
}

// The fields travel as a queued engine message to the address found in the call; the method itself
// returns only a default value.
NativeReply NativeLayer::SocialAnswer(std::vector<std::string> fields) {
    return NativeReply::With([fields = std::move(fields)](const NativeCall& call, NativeLayer& layer) {
        layer.ReplyToSocialCall(call, fields);
        return NativeValue::DefaultOf(call.resultType);
    });
}

std::vector<NativeCall> NativeLayer::Calls() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return {_state->calls.begin(), _state->calls.end()};
}

std::vector<NativeCall> NativeLayer::CallsTo(std::string_view className, std::string_view method) const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<NativeCall> found;
    for (const NativeCall& call : _state->calls) {
        if (call.className == className && call.method == method) found.push_back(call);
    }
    return found;
}

void NativeLayer::ClearCalls() {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->calls.clear();
}

// Trims what is already logged, oldest first: a limit of 2 on five calls leaves the last two. Keep
// relies on this.
void NativeLayer::SetLogLimit(std::optional<std::size_t> limit) {
    std::lock_guard<std::mutex> lock(_mutex);
    State& s = *_state;
    s.logLimit = limit;
    if (!limit) return;
    while (s.calls.size() > *limit) s.calls.pop_front();
    while (s.delivered.size() > *limit) s.delivered.pop_front();
    while (s.dropped.size() > *limit) s.dropped.pop_front();
}

NativeDeviceFacts NativeLayer::Facts() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->facts;
}

// Replaces all facts at once. To change one, take Facts(), alter the copy and set it; of two
// threads doing so together, the later one wins.
void NativeLayer::SetFacts(NativeDeviceFacts facts) {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->facts = std::move(facts);
}

void NativeLayer::StartStore(const std::string& stateFile, NativeStoreCatalogue catalogue, std::string& problem,
                             NativeStoreProblemSink onProblem) {
    auto store = std::make_shared<NativeStore>(stateFile, std::move(catalogue), std::move(onProblem));
    // Loaded before it is put in place, so no call meets a half-loaded store and the file is read
    // without the lock. A problem in loading does not keep the store from being installed.
    store->Load(problem);
    std::lock_guard<std::mutex> lock(_mutex);
    _state->store = std::move(store);
}

int NativeLayer::AlertsShown() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->alertsShown;
}

void NativeLayer::SetPublisherSetting(const std::string& key, NativeValue value) {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->publisherSettings.insert_or_assign(key, std::move(value));
}

void NativeLayer::SetSocialSetting(const std::string& key, std::optional<std::string> value) {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->socialSettings[key] = std::move(value);
}

std::optional<std::string> NativeLayer::SocialSetting(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _state->socialSettings.find(key);
    // No value means either that the key is absent or that it was set to null.
    return found == _state->socialSettings.end() ? std::nullopt : found->second;
}

std::string NativeLayer::StartSocialGuest(const std::string& stateFile, std::string& problem) {
    NativeSocialGuest guest = NativeSocialGuest::LoadOrCreate(stateFile, problem);
    // Copied out before the guest is moved into the state.
    const std::string id = guest.guestId;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _state->socialGuest = std::move(guest);
    }
    // Posted after the guest is in place, so code that reacts to the login already gets the
    // guest's answers.
    PostNotification("HLV_LUMO_USER_DID_LOGIN", "");
    return id;
}

// No value means the call is not the guest's business and Builtin goes on; a null string, as for
// lastLumoId, is a real answer.
std::optional<NativeValue> NativeLayer::SocialGuestAnswer(const NativeCall& call) {
    std::optional<NativeSocialGuest> guest;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Works on a copy, so the lock is free again when the branches below post messages, which
        // need it.
        guest = _state->socialGuest;
    }
    if (!guest) return std::nullopt;
    const std::string& m = call.method;
    if (call.className == javaclass::HlvLumo) {
        if (m == "currentLumoId") return NativeValue::String(guest->guestId);
        if (m == "isCurrentAuthenticated" || m == "isCurrentPersonalized") return NativeValue::Bool(false);
        if (m == "isCurrentGuest" || m == "isLastGuest") return NativeValue::Bool(true);
        if (m == "lastLumoId") return NativeValue::String(std::nullopt);
        if (m == "fetchCurrentAppDataKey") {
            // The key comes as a notification, not as the result. Its argument is an object
            // written as text, so PostNotification escapes it once more and the receiver has to
            // parse twice.
            PostNotification("LUMO_ADK_DELEGATE_FETCH_CURRENT_SUCCEEDED",
                             "{\"currentAppDataKey\":" + JsonString(guest->appDataKey) + "}");
            return NativeValue::Void();
        }
        if (m == "presentSignIn" || m == "presentSignInWithOrigin") {
            // There is no sign-in screen, so the request ends at once as cancelled and the guest
            // stays.
            PostNotification("HLV_LUMO_SIGN_IN_CANCELLED", "");
            return NativeValue::Void();
        }
        if (m == "presentProfile" || m == "presentProfileWithOrigin") {
            PostNotification("HLV_LUMO_PROFILE_CANCELLED", "");
            return NativeValue::Void();
        }
        if (m == "logoutCurrentUser") {
            // Logging out leads straight back to the same guest. The queue keeps the order, so the
            // logout is seen before the login.
            PostNotification("HLV_LUMO_USER_DID_LOGOUT", "");
            PostNotification("HLV_LUMO_USER_DID_LOGIN", "");
            return NativeValue::Void();
        }
    }
    if (call.className == javaclass::CustomLumoSocialStatics && m == "LumoUsersManagerFetchAccessToken") {
        // The empty second field still adds its separator: the text is the request id, the token
        // and a closing "|".
        ReplyToSocialCall(call, {guest->accessToken, ""});
        return NativeValue::Void();
    }
    return std::nullopt;
}

void NativeLayer::SetMessageSink(NativeMessageSink sink) {
    // An empty function becomes null, which makes both flushes keep their queues until a sink is
    // set. A flush under way goes on with the sink it copied.
    auto shared = sink ? std::make_shared<const NativeMessageSink>(std::move(sink)) : nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    _state->sink = std::move(shared);
}

// The argument always becomes a JSON string: 5 arrives as "5". The name is stored as well, for the
// observer check at the flush.
void NativeLayer::PostNotification(const std::string& name, const std::string& arg) {
    std::string text = "{\"name\":" + JsonString(name) + ",\"arg\":" + JsonString(arg) + "}";
    std::lock_guard<std::mutex> lock(_mutex);
    _state->notifications.push_back(QueuedNotification{name, std::move(text)});
}

void NativeLayer::PostNotificationObject(const std::string& name, const std::string& argObjectJson) {
    // The argument goes in unquoted and unescaped, so it must itself be valid JSON: 5 arrives as
    // the number 5.
    std::string text = "{\"name\":" + JsonString(name) + ",\"arg\":" + argObjectJson + "}";
    std::lock_guard<std::mutex> lock(_mutex);
    _state->notifications.push_back(QueuedNotification{name, std::move(text)});
}

void NativeLayer::QueueRawNotification(std::string text) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The empty name marks a text that goes out as it stands, whoever is observing.
    _state->notifications.push_back(QueuedNotification{std::string(), std::move(text)});
}

void NativeLayer::SendEngineMessage(std::string objectName, std::string method, std::string text) {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->engineMessages.push_back(NativeMessage{std::move(objectName), std::move(method), std::move(text)});
}

// Joins the request id and the fields with "|": id 7 with the fields a and b gives "7|a|b". False,
// with nothing queued, when the call holds no reply address.
bool NativeLayer::ReplyToSocialCall(const NativeCall& call, const std::vector<std::string>& fields) {
    std::optional<NativeReplyAddress> address = call.ReplyAddress();
    if (!address) return false;
    std::string text = address->requestId;
    for (const std::string& field : fields) text += "|" + field;
    SendEngineMessage(address->objectName, address->handler, std::move(text));
    return true;
}

std::string NativeLayer::MessageHandlerObjectName() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->handlerObjectName;
}

std::vector<std::string> NativeLayer::ObservedNotifications() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Comes out in alphabetical order, as the set keeps it, not in the order of adding.
    return std::vector<std::string>(_state->observed.begin(), _state->observed.end());
}

bool NativeLayer::IsObserved(const std::string& name) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->observed.count(name) > 0;
}

std::vector<NativeMessage> NativeLayer::Delivered() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return {_state->delivered.begin(), _state->delivered.end()};
}

std::vector<std::string> NativeLayer::DroppedNotifications() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return {_state->dropped.begin(), _state->dropped.end()};
}

// Counts every waiting notification, including those the next flush will drop for want of an
// observer.
std::size_t NativeLayer::PendingNotificationCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->notifications.size();
}

std::size_t NativeLayer::PendingEngineMessageCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->engineMessages.size();
}

std::size_t NativeLayer::OpenHandleCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->openHandles;
}

void NativeLayer::HandleOpened() {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_state->openHandles;
}

void NativeLayer::HandleReleased() {
    std::lock_guard<std::mutex> lock(_mutex);
    // A release without a counted opening is ignored, since an unsigned count would wrap from 0 to
    // a huge number.
    if (_state->openHandles > 0) --_state->openHandles;
}

}  // namespace native
