/*
 * Runs an HTTP server on the loopback address that plays the backend for tests: it checks each
 * BSON request against a table of allowed keys, records it and answers in the shape the client
 * expects. A request goes from the posted route to Handle, which calls Check, then TakeFault, then
 * Answer, which falls back on DefaultReply. Handlers run on pool threads while the test calls the
 * public setters and getters, so what they share sits in Impl behind one mutex. A bad request gets
 * status 400 and a line in the violations, which the test can read afterwards.
 */
#include "BackendPeer.h"

#include <arpa/inet.h>
#include <bson/bson.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

// Owns one libbson document.
class Doc {
public:
    // The document is owned from here to the destructor. Copying is deleted because two owners
    // would destroy the same bson_t twice.
    Doc() : _doc(bson_new()) {}
    ~Doc() { bson_destroy(_doc); }
    Doc(const Doc&) = delete;
    Doc& operator=(const Doc&) = delete;
    bson_t* get() const { return _doc; }
    // Copies the encoded document by its length, since BSON contains zero bytes and a plain C
    // string conversion would stop at the first. The copy outlives this object, which lets Answer
    // return it from a local Doc.
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(bson_get_data(_doc)), _doc->len); }

private:
    bson_t* _doc;
};

enum class Kind { String, Int32, Bool, Date, Document, StringArray, Int32Array, DocumentArray };

// One key a call may carry. Its place in ApiRule::keys matters as much as its kind, because Check
// walks the request and the rules side by side.
struct KeyRule {
    const char* key;
    Kind kind;
    bool required;
};

struct ApiRule {
    std::vector<KeyRule> keys;
    // The reply key the client reads; empty when it reads the whole reply.
    const char* replyKey;
};

// The keys each call may send after its envelope, in the order the service
// reads them.
const std::map<std::string, ApiRule>& SessionRules() {
    // Built once, on first use, and never changed. Check hands out pointers to these entries, so
    // they must stay in place while requests are being answered. An empty key list, as for ping,
    // means that any key after the envelope is refused.
    static const std::map<std::string, ApiRule> rules = {
        {"ping", {{}, "gametime"}},
        {"loadConfig", {{{"configIds", Kind::StringArray, false}, {"since", Kind::Date, false}}, "configs"}},
        {"loadData", {{{"keys", Kind::StringArray, false}, {"since", Kind::Date, false}}, "data"}},
        {"saveData", {{{"data", Kind::DocumentArray, true}}, ""}},
        {"clearData", {{{"keys", Kind::StringArray, true}}, ""}},
        {"loadItems", {{{"itemIds", Kind::StringArray, false}, {"since", Kind::Date, false}}, "items"}},
        {"getRechargeRateInfo", {{{"itemNames", Kind::StringArray, true}}, "rateInfo"}},
        {"getVirtualItemInfo", {{{"items", Kind::StringArray, true}}, "itemDetails"}},
        {"changeItems", {{{"items", Kind::DocumentArray, true}, {"withLimits", Kind::Bool, true}}, "items"}},
        {"changeItemsAndSaveData",
         {{{"items", Kind::DocumentArray, false},
           {"data", Kind::DocumentArray, false},
           {"withLimits", Kind::Bool, true}},
          "items"}},
        {"findFriends",
         {{{"lumo", Kind::StringArray, false},
           {"gamecenter", Kind::StringArray, false},
           {"facebook", Kind::StringArray, false}},
          "players"}},
        {"loadFriendData",
         {{{"friendAccounts", Kind::Int32Array, true},
           {"gameName", Kind::String, false},
           {"since", Kind::Date, false},
           {"keys", Kind::StringArray, false},
           {"iemIds", Kind::StringArray, false}},
          "friends"}},
        {"getActionSetInfo",
         {{{"actionSets", Kind::StringArray, false}, {"metaData", Kind::Bool, true}}, "actionSets"}},
        {"execActionSet", {{{"action", Kind::String, true}, {"cause", Kind::String, true}}, ""}},
        {"getProducts", {{{"hvskus", Kind::StringArray, false}, {"atTime", Kind::Date, false}}, "products"}},
        {"applyPurchase", {{{"market", Kind::String, true}, {"data", Kind::Document, true}}, ""}},
    };
    return rules;
}

// Calls outside a session carry no session envelope, so only the calls listed here are accepted
// there. loadConfig must name its game here, while the session form has no gameName key at all.
const std::map<std::string, ApiRule>& NonSessionRules() {
    static const std::map<std::string, ApiRule> rules = {
        {"ping", {{}, "gametime"}},
        {"loadConfig",
         {{{"gameName", Kind::String, true}, {"configIds", Kind::StringArray, false}, {"since", Kind::Date, false}},
          "configs"}},
    };
    return rules;
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::String: return "string";
        case Kind::Int32: return "int32";
        case Kind::Bool: return "boolean";
        case Kind::Date: return "date-time";
        case Kind::Document: return "document";
        case Kind::StringArray: return "array of strings";
        case Kind::Int32Array: return "array of int32";
        case Kind::DocumentArray: return "array of documents";
    }
    return "?";
}

// Checks the element type throughout an array and stops at the first that differs. An empty array
// passes, so a required array key may be sent with nothing in it.
bool ArrayHolds(const bson_iter_t& iter, bson_type_t type) {
    bson_iter_t child;
    if (!bson_iter_recurse(&iter, &child)) return false;
    while (bson_iter_next(&child)) {
        if (bson_iter_type(&child) != type) return false;
    }
    return true;
}

// Types must match exactly, with no numeric widening: an int64 or a double fails where Int32 is
// asked for. Array kinds check the container first and then its elements.
bool Matches(const bson_iter_t& iter, Kind kind) {
    const bson_type_t type = bson_iter_type(&iter);
    switch (kind) {
        case Kind::String: return type == BSON_TYPE_UTF8;
        case Kind::Int32: return type == BSON_TYPE_INT32;
        case Kind::Bool: return type == BSON_TYPE_BOOL;
        case Kind::Date: return type == BSON_TYPE_DATE_TIME;
        case Kind::Document: return type == BSON_TYPE_DOCUMENT;
        case Kind::StringArray: return type == BSON_TYPE_ARRAY && ArrayHolds(iter, BSON_TYPE_UTF8);
        case Kind::Int32Array: return type == BSON_TYPE_ARRAY && ArrayHolds(iter, BSON_TYPE_INT32);
        case Kind::DocumentArray: return type == BSON_TYPE_ARRAY && ArrayHolds(iter, BSON_TYPE_DOCUMENT);
    }
    return false;
}

// The strings of an array element, or of nothing.
std::vector<std::string> Strings(const bson_t* document, const char* key) {
    // A missing key, a key that is not an array and an empty array all give an empty vector.
    // Callers that treat "not sent" differently from "sent empty" ask Has as well. Elements that
    // are not strings are skipped.
    std::vector<std::string> values;
    bson_iter_t iter;
    bson_iter_t child;
    if (!bson_iter_init_find(&iter, document, key) || !BSON_ITER_HOLDS_ARRAY(&iter) ||
        !bson_iter_recurse(&iter, &child)) {
        return values;
    }
    while (bson_iter_next(&child)) {
        if (BSON_ITER_HOLDS_UTF8(&child)) values.emplace_back(bson_iter_utf8(&child, nullptr));
    }
    return values;
}

bool Has(const bson_t* document, const char* key) {
    bson_iter_t iter;
    return bson_iter_init_find(&iter, document, key);
}

// Gives an empty string when the key is missing or does not hold a string, so callers need no
// check of their own.
std::string Text(const bson_t* document, const char* key) {
    bson_iter_t iter;
    if (!bson_iter_init_find(&iter, document, key) || !BSON_ITER_HOLDS_UTF8(&iter)) return {};
    return bson_iter_utf8(&iter, nullptr);
}

// Array writing: keys "0", "1", ...
class ArrayWriter {
public:
    // Opens the array inside the parent. Until the destructor closes it, nothing else may be
    // appended to the parent, so a writer's scope must end before the next key is written there.
    ArrayWriter(bson_t* parent, const char* key) : _parent(parent) {
        bson_append_array_begin(parent, key, -1, &_array);
    }
    // Closing in the destructor means each branch of DefaultReply leaves a finished array behind
    // when its writer goes out of scope. A document started with Begin must have been ended by
    // then.
    ~ArrayWriter() { bson_append_array_end(_parent, &_array); }
    // Starts the next document element; End it before the next.
    bson_t* Begin() {
        // BSON arrays are documents whose keys are decimal indexes, so the counter supplies "0",
        // "1" and so on. The returned pointer is to the one shared child, which the next Begin
        // reuses.
        const std::string key = std::to_string(_next++);
        bson_append_document_begin(&_array, key.c_str(), -1, &_child);
        return &_child;
    }
    void End() { bson_append_document_end(&_array, &_child); }

private:
    bson_t* _parent;
    bson_t _array;
    bson_t _child;
    int _next = 0;
};

// One fixed time for the generated replies, so that tests can compare against an exact value.
constexpr int64_t UpdatedAtMs = 1710000000000;

void AppendItem(bson_t* item, const std::string& id, int32_t amount) {
    BSON_APPEND_UTF8(item, "itemId", id.c_str());
    BSON_APPEND_INT32(item, "amount", amount);
    BSON_APPEND_DATE_TIME(item, "updatedAt", UpdatedAtMs);
}

// Writes one array of players with account numbers counting up from firstAccount. The id goes
// under a key named after its kind, except that "lumo" ids are written as "lumoid".
void AppendPlayers(bson_t* reply, const char* key, const std::vector<std::pair<std::string, std::string>>& ids,
                   int32_t firstAccount) {
    ArrayWriter players(reply, key);
    int32_t account = firstAccount;
    for (const auto& [kind, id] : ids) {
        bson_t* player = players.Begin();
        BSON_APPEND_INT32(player, "accountId", account++);
        BSON_APPEND_UTF8(player, kind == "lumo" ? "lumoid" : kind.c_str(), id.c_str());
        players.End();
    }
}

void AppendActionSetResult(bson_t* reply, const std::string& name) {
    BSON_APPEND_UTF8(reply, "actionSet", name.c_str());
    BSON_APPEND_DATE_TIME(reply, "updatedAt", UpdatedAtMs);
}

// The shape every call's reply takes, filled from the request.
void DefaultReply(const std::string& api, const bson_t* request, const std::vector<BackendConfig>& configs,
                  bson_t* reply) {
    if (api == "ping") {
        BSON_APPEND_DATE_TIME(reply, "gametime", BackendPeer::GameTimeMs);
    } else if (api == "loadConfig") {
        // Whether configIds was sent is kept apart from its contents: without the key the client
        // gets every config, with an empty array it gets none. The result follows the order given
        // to SetConfigs, not the order of the request, and unknown ids are left out without an
        // error.
        const bool selected = Has(request, "configIds");
        const std::vector<std::string> ids = Strings(request, "configIds");
        ArrayWriter list(reply, "configs");
        for (const BackendConfig& config : configs) {
            if (selected && std::find(ids.begin(), ids.end(), config.id) == ids.end()) continue;
            bson_t* entry = list.Begin();
            BSON_APPEND_UTF8(entry, "configId", config.id.c_str());
            BSON_APPEND_UTF8(entry, "config", config.json.c_str());
            BSON_APPEND_UTF8(entry, "segmentID", config.segmentId.c_str());
            BSON_APPEND_DATE_TIME(entry, "updatedAt", config.updatedAtMs);
            list.End();
        }
    } else if (api == "loadData") {
        std::vector<std::string> keys = Strings(request, "keys");
        // The default applies only when the key is absent. An empty keys array is answered with an
        // empty data array.
        if (!Has(request, "keys")) keys = {"score"};
        ArrayWriter list(reply, "data");
        for (const std::string& key : keys) {
            bson_t* entry = list.Begin();
            const uint8_t twelve[4] = {12, 0, 0, 0};
            BSON_APPEND_UTF8(entry, "keyId", key.c_str());
            BSON_APPEND_INT32(entry, "dataType", 10);
            BSON_APPEND_BINARY(entry, "data", BSON_SUBTYPE_BINARY, twelve, 4);
            BSON_APPEND_DATE_TIME(entry, "updatedAt", UpdatedAtMs);
            list.End();
        }
    } else if (api == "loadItems") {
        std::vector<std::string> ids = Strings(request, "itemIds");
        if (!Has(request, "itemIds")) ids = {"gold", "lives"};
        ArrayWriter list(reply, "items");
        // Amounts count up from 5 so that items can be told apart: a request without itemIds gets
        // gold with 5 and lives with 6.
        int32_t amount = 5;
        for (const std::string& id : ids) {
            AppendItem(list.Begin(), id, amount++);
            list.End();
        }
    } else if (api == "getRechargeRateInfo") {
        ArrayWriter list(reply, "rateInfo");
        for (const std::string& name : Strings(request, "itemNames")) {
            bson_t* entry = list.Begin();
            BSON_APPEND_UTF8(entry, "itemName", name.c_str());
            BSON_APPEND_INT32(entry, "amount", 1);
            BSON_APPEND_DOUBLE(entry, "periodMS", 60000.0);
            list.End();
        }
    } else if (api == "getVirtualItemInfo") {
        ArrayWriter list(reply, "itemDetails");
        int32_t id = 1;
        for (const std::string& name : Strings(request, "items")) {
            bson_t* entry = list.Begin();
            BSON_APPEND_INT32(entry, "itemId", id++);
            BSON_APPEND_UTF8(entry, "itemName", name.c_str());
            BSON_APPEND_INT32(entry, "min", 0);
            BSON_APPEND_INT32(entry, "max", 99);
            list.End();
        }
    } else if (api == "changeItems" || api == "changeItemsAndSaveData") {
        // Each change comes back as the item's new balance: its amount.
        ArrayWriter list(reply, "items");
        bson_iter_t iter;
        bson_iter_t change;
        // With no items in the request, which changeItemsAndSaveData allows, the loop is skipped
        // and the reply still holds an empty items array.
        if (bson_iter_init_find(&iter, request, "items") && bson_iter_recurse(&iter, &change)) {
            while (bson_iter_next(&change)) {
                bson_iter_t field;
                std::string id;
                // Id and amount start afresh for each change, so a change lacking a field reports
                // an empty id or 0 and not the value of the change before it. A change of -2 is
                // echoed as a balance of -2, because no balance is kept between calls.
                int32_t amount = 0;
                if (bson_iter_recurse(&change, &field)) {
                    while (bson_iter_next(&field)) {
                        const std::string key = bson_iter_key(&field);
                        if (key == "itemId" && BSON_ITER_HOLDS_UTF8(&field)) id = bson_iter_utf8(&field, nullptr);
                        if (key == "amount" && BSON_ITER_HOLDS_INT32(&field)) amount = bson_iter_int32(&field);
                    }
                }
                AppendItem(list.Begin(), id, amount);
                list.End();
            }
        }
    } else if (api == "findFriends") {
        // The first id of each list plays the game; the others do not.
        std::vector<std::pair<std::string, std::string>> players;
        // For example, lumo ids a and b with facebook id c give players a as account 1 and c as
        // account 2, and non-player b as account 100. The two number ranges start apart so that a
        // test can see which list an account came from.
        std::vector<std::pair<std::string, std::string>> nonPlayers;
        for (const char* kind : {"lumo", "gamecenter", "facebook"}) {
            const std::vector<std::string> ids = Strings(request, kind);
            for (std::size_t i = 0; i < ids.size(); ++i) (i == 0 ? players : nonPlayers).emplace_back(kind, ids[i]);
        }
        AppendPlayers(reply, "players", players, 1);
        AppendPlayers(reply, "nonplayers", nonPlayers, 100);
    } else if (api == "loadFriendData") {
        ArrayWriter list(reply, "friends");
        bson_iter_t iter;
        bson_iter_t account;
        if (bson_iter_init_find(&iter, request, "friendAccounts") && bson_iter_recurse(&iter, &account)) {
            while (bson_iter_next(&account)) {
                bson_t* entry = list.Begin();
                BSON_APPEND_INT32(entry, "accountId", BSON_ITER_HOLDS_INT32(&account) ? bson_iter_int32(&account) : 0);
                list.End();
            }
        }
    } else if (api == "getActionSetInfo") {
        std::vector<std::string> names = Strings(request, "actionSets");
        // Here an empty array counts the same as a missing key, unlike loadData and loadItems:
        // both get the two default sets.
        if (names.empty()) names = {"starter", "daily"};
        ArrayWriter list(reply, "actionSets");
        for (const std::string& name : names) {
            bson_t* entry = list.Begin();
            BSON_APPEND_UTF8(entry, "name", name.c_str());
            bson_t actions;
            bson_append_array_begin(entry, "actionList", -1, &actions);
            bson_append_array_end(entry, &actions);
            list.End();
        }
    } else if (api == "execActionSet") {
        // These fields go straight into the reply with no wrapping key, which is why the rules for
        // execActionSet and applyPurchase name no reply key. A market of "x" gives the action set
        // "purchase-x".
        AppendActionSetResult(reply, Text(request, "action"));
    } else if (api == "applyPurchase") {
        AppendActionSetResult(reply, "purchase-" + Text(request, "market"));
    } else if (api == "getProducts") {
        std::vector<std::string> skus = Strings(request, "hvskus");
        if (!Has(request, "hvskus")) skus = {"sku.default"};
        ArrayWriter list(reply, "products");
        for (const std::string& sku : skus) {
            bson_t* entry = list.Begin();
            BSON_APPEND_UTF8(entry, "hvsku", sku.c_str());
            BSON_APPEND_DATE_TIME(entry, "validUntil", UpdatedAtMs);
            list.End();
        }
    }
    // saveData and clearData: an empty reply.
}

// Matches by prefix, so "/v1/session/secure" counts as a session endpoint while "/v1/nonsession"
// does not.
bool IsSessionEndpoint(const std::string& endpoint) { return endpoint.rfind("/v1/session", 0) == 0; }

// The request's socket, found by its two ports: httplib does not hand it to
// handlers, and closing it is the only way to end an answer unwritten.
void ShutdownConnection(int localPort, int remotePort) {
    // Tries descriptors 0 to 4095 in turn. Those that are not IPv4 sockets fail the first test,
    // and the listening socket has no peer and fails the second.
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in local{};
        sockaddr_in remote{};
        socklen_t length = sizeof(local);
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET) {
            continue;
        }
        length = sizeof(remote);
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &length) != 0) continue;
        // Both ports must match in this direction. A client in the same process holds the other
        // end, with the two ports swapped, and is passed over. The descriptor is shut down and not
        // closed, because httplib still owns it and will close it itself.
        if (ntohs(local.sin_port) == localPort && ntohs(remote.sin_port) == remotePort) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

}  // namespace

// State shared between the handler threads and the test. The mutex guards everything declared
// after it; port is set before the listener thread starts and does not change again. The mutex is
// not recursive, so Violation, Sleep, TakeFault, Count and Answer, which lock it themselves, must
// be called without it held.
struct BackendPeer::Impl {
    httplib::Server server;
    std::thread listener;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::vector<BackendConfig> configs;
    std::map<std::string, BackendFaultPlan> faults;
    std::map<std::string, std::string> replyDocuments;
    std::optional<int32_t> playSessionNum;
    std::vector<BackendRequest> requests;
    std::vector<std::string> violations;
    int answered = 0;

    void Violation(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        violations.push_back(line);
    }

    void Sleep(int milliseconds) {
        std::unique_lock<std::mutex> lock(mutex);
        // Waiting on the condition variable releases the mutex, so other requests go on during a
        // delay. The destructor sets stopping and wakes the sleepers, which keeps a long delay
        // from holding up shutdown.
        stopped.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping; });
    }

    // The fault this request gets, using up one of its count.
    BackendFaultPlan TakeFault(const std::string& api) {
        std::lock_guard<std::mutex> lock(mutex);
        // A plan for the named call comes first, then the one stored under the empty name, which
        // serves any call.
        for (const std::string& key : {api, std::string()}) {
            auto found = faults.find(key);
            // A plan whose count has reached 0 stays in the map but is passed over, so the general
            // plan can take effect again.
            if (found == faults.end() || found->second.count == 0) continue;
            BackendFaultPlan plan = found->second;
            // A negative count is never lowered, so such a plan lasts until it is replaced or
            // cleared. A count of 2 affects two requests and then stops.
            if (found->second.count > 0) --found->second.count;
            return plan;
        }
        return {};
    }

    // Checks the envelope and the call's keys; the first problem, or empty.
    std::string Check(const std::string& endpoint, const bson_t* document, BackendRequest& request,
                      const ApiRule** rule) {
        bson_iter_t iter;
        if (!bson_iter_init(&iter, document)) return "the body does not iterate";
        // bson_iter_t's alignment is an attribute of its typedef, which a template
        // argument drops: a pair or vector of it would place it misaligned.
        struct alignas(alignof(bson_iter_t)) Element {
            std::string first;
            bson_iter_t second;
        };
        std::vector<Element> elements;
        while (bson_iter_next(&iter)) {
            elements.push_back(Element{bson_iter_key(&iter), iter});
            // Key names are recorded before any rule is applied, so a refused request still shows
            // what it sent.
            request.keys.emplace_back(bson_iter_key(&iter));
        }
        if (elements.empty() || elements[0].first != "api" || !BSON_ITER_HOLDS_UTF8(&elements[0].second)) {
            return "the first key is not the string \"api\"";
        }
        request.api = bson_iter_utf8(&elements[0].second, nullptr);
        // Index of the first element not yet accounted for; element 0 is the api key.
        std::size_t next = 1;
        const bool session = IsSessionEndpoint(endpoint);
        if (session) {
            static const std::pair<const char*, bson_type_t> envelope[] = {
                {"sessionId", BSON_TYPE_UTF8}, {"sessionKey", BSON_TYPE_INT32}, {"reqID", BSON_TYPE_INT32}};
            for (const auto& [key, type] : envelope) {
                if (next >= elements.size() || elements[next].first != key ||
                    bson_iter_type(&elements[next].second) != type) {
                    // Positions are reported counting from 1 with api as the first, so a missing
                    // sessionId reads "envelope key 2 is not sessionId".
                    return std::string("envelope key ") + std::to_string(next + 1) + " is not " + key;
                }
                ++next;
            }
            // The envelope loop has just proved that element 3 exists and is an int32, so it can
            // be read without another check.
            request.reqID = bson_iter_int32(&elements[3].second);
        }
        const auto& rules = session ? SessionRules() : NonSessionRules();
        auto found = rules.find(request.api);
        if (found == rules.end()) return "no call \"" + request.api + "\" at " + endpoint;
        *rule = &found->second;
        std::size_t position = 0;
        const std::vector<KeyRule>& keys = found->second.keys;
        for (; next < elements.size(); ++next) {
            const std::string& key = elements[next].first;
            // Moves past optional rules the request left out, but stops at a required one. For a
            // session loadConfig that sends only since, configIds is skipped and since matches. If
            // configIds came after since, the rules would already be used up and it would be
            // reported as not expected; a repeated key fails in the same way.
            while (position < keys.size() && keys[position].key != key) {
                if (keys[position].required) return std::string("required key ") + keys[position].key + " is missing";
                ++position;
            }
            if (position == keys.size()) return "key " + key + " is not expected here";
            if (!Matches(elements[next].second, keys[position].kind)) {
                return "key " + key + " is not a " + KindName(keys[position].kind);
            }
            ++position;
        }
        // The request has ended, so whatever rules remain were not sent. That is an error only for
        // a required one.
        for (; position < keys.size(); ++position) {
            if (keys[position].required) return std::string("required key ") + keys[position].key + " is missing";
        }
        return {};
    }

    void Handle(const std::string& endpoint, const httplib::Request& httpRequest, httplib::Response& response) {
        BackendRequest request;
        request.endpoint = endpoint;
        request.contentType = httpRequest.get_header_value("Content-Type");
        request.body = httpRequest.body;
        bson_t document;
        std::size_t offset = 0;
        const auto* data = reinterpret_cast<const uint8_t*>(httpRequest.body.data());
        std::string problem;
        const ApiRule* rule = nullptr;
        // The document borrows the bytes of the request body without copying them, so it is usable
        // only while httpRequest lives. Validation runs before Check reads any key.
        if (!bson_init_static(&document, data, httpRequest.body.size()) ||
            !bson_validate(&document, BSON_VALIDATE_UTF8, &offset)) {
            problem = "the body is not a valid BSON document";
        } else {
            problem = Check(endpoint, &document, request, &rule);
        }
        // Looked at only when the body passed, so a request adds at most one violation: the first
        // problem found.
        if (problem.empty() && request.contentType != "application/octet-stream") {
            problem = "content type is \"" + request.contentType + "\"";
        }
        {
            // Recorded after Check, which fills in api, reqID and keys, but before any delay, so a
            // test can see a request whose answer is still held back. Refused requests are
            // recorded too.
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(request);
        }
        if (!problem.empty()) {
            Violation(endpoint + " " + request.api + ": " + problem);
            response.status = 400;
            response.set_content(problem, "text/plain");
            Count();
            return;
        }
        // Taken only once the request has passed, so a refused request does not use up a planned
        // fault.
        const BackendFaultPlan fault = TakeFault(request.api);
        if (fault.delayMs > 0) Sleep(fault.delayMs);
        // Faults of content, such as ServiceError or NoReply, are already built into this answer.
        // The switch below handles those that change the status or the transport.
        const std::string answer = Answer(request.api, *rule, &document, fault);
        switch (fault.fault) {
            case BackendFault::HttpStatus500:
                response.status = 500;
                response.set_content("backend failure", "text/plain");
                break;
            case BackendFault::CloseBeforeHeaders:
                // Once the socket is shut down, the content set next can no longer reach the
                // client, which sees the connection end without a status line.
                ShutdownConnection(port, httpRequest.remote_port);
                response.set_content(answer, "application/octet-stream");
                break;
            case BackendFault::CloseAfterHeaders: {
                // The headers announce the full size, but the provider writes half and returns
                // false, which makes httplib drop the connection. The half is captured by value
                // because the provider runs after Handle has returned.
                const std::string half = answer.substr(0, answer.size() / 2);
                response.set_content_provider(answer.size(), "application/octet-stream",
                                              [half](std::size_t, std::size_t, httplib::DataSink& sink) {
                                                  sink.write(half.data(), half.size());
                                                  return false;
                                              });
                break;
            }
            case BackendFault::TruncatedBson:
                // Here the content length matches the shortened body, so the HTTP exchange
                // succeeds and only the BSON decoding can fail.
                response.set_content(answer.substr(0, answer.size() / 2), "application/octet-stream");
                break;
            default: response.set_content(answer, "application/octet-stream");
        }
        Count();
    }

    // Runs at the end of Handle, before httplib writes the response, so the count tells that an
    // answer was prepared and not that the client has received it.
    void Count() {
        std::lock_guard<std::mutex> lock(mutex);
        ++answered;
    }

    // The whole answer document.
    std::string Answer(const std::string& api, const ApiRule& rule, const bson_t* request,
                       const BackendFaultPlan& fault) {
        // The settings are copied under the lock and the answer is built from the copies, so a
        // setter called meanwhile affects only later answers.
        std::vector<BackendConfig> configsNow;
        std::optional<std::string> replacement;
        std::optional<int32_t> sessionNumber;
        {
            std::lock_guard<std::mutex> lock(mutex);
            configsNow = configs;
            if (auto found = replyDocuments.find(api); found != replyDocuments.end()) replacement = found->second;
            sessionNumber = playSessionNum;
        }
        Doc answer;
        // A service error replaces the whole answer: it carries neither a reply nor a
        // playSessionNum, and errorDetails appears only when there are details.
        if (fault.fault == BackendFault::ServiceError) {
            BSON_APPEND_UTF8(answer.get(), "error", fault.message.c_str());
            BSON_APPEND_INT32(answer.get(), "errorCode", fault.errorCode);
            if (!fault.details.empty()) {
                bson_t details;
                bson_append_document_begin(answer.get(), "errorDetails", -1, &details);
                for (const auto& [key, value] : fault.details) BSON_APPEND_UTF8(&details, key.c_str(), value.c_str());
                bson_append_document_end(answer.get(), &details);
            }
            return answer.Bytes();
        }
        if (fault.fault != BackendFault::NoReply) {
            Doc reply;
            if (fault.fault == BackendFault::ReplyError) {
                BSON_APPEND_UTF8(reply.get(), "error", fault.message.c_str());
            } else if (fault.fault == BackendFault::WrongReplyType) {
                // Puts a string under the key the client reads, where a date or an array is
                // expected. A call with no reply key gets strings under updatedAt and actionSet
                // instead.
                BSON_APPEND_UTF8(reply.get(), *rule.replyKey != '\0' ? rule.replyKey : "updatedAt", "wrong");
                if (*rule.replyKey == '\0') BSON_APPEND_UTF8(reply.get(), "actionSet", "wrong");
            } else if (fault.fault != BackendFault::MissingReplyKey) {
                // MissingReplyKey skips this branch, so reply is present but empty, whereas
                // NoReply leaves out the reply key itself.
                bson_t given;
                // Bytes that libbson cannot open as a document are ignored and the default reply
                // is used. Otherwise the fields are copied into reply, so the borrowed string need
                // not outlive this block.
                if (replacement && bson_init_static(&given, reinterpret_cast<const uint8_t*>(replacement->data()),
                                                    replacement->size())) {
                    bson_concat(reply.get(), &given);
                } else {
                    DefaultReply(api, request, configsNow, reply.get());
                }
            }
            BSON_APPEND_DOCUMENT(answer.get(), "reply", reply.get());
        }
        if (sessionNumber) BSON_APPEND_INT32(answer.get(), "playSessionNum", *sessionNumber);
        return answer.Bytes();
    }
};

// The handlers capture the raw Impl pointer, which stays valid because the destructor stops the
// server and joins its thread before Impl is released.
BackendPeer::BackendPeer() : _impl(std::make_unique<Impl>()) {
    Impl* impl = _impl.get();
    // Delayed answers hold a thread each.
    impl->server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // One request per connection: a stopping peer then waits for no idle
    // connection, and a fault that closes one touches no other request.
    impl->server.set_keep_alive_max_count(1);
    for (const char* endpoint : {"/v1/session", "/v1/session/secure", "/v1/nonsession", "/v1/nonsession/secure"}) {
        const std::string path = endpoint;
        impl->server.Post(path, [impl, path](const httplib::Request& request, httplib::Response& response) {
            impl->Handle(path, request, response);
        });
    }
    // httplib calls this for other error statuses too, including the 400 and 500 that Handle sets.
    // The test for 404 keeps those from being logged as unknown endpoints.
    impl->server.set_error_handler([impl](const httplib::Request& request, httplib::Response& response) {
        if (response.status == 404) impl->Violation(request.method + " " + request.path + ": no such endpoint");
    });
    // Binding to any free port lets several peers run side by side. It happens before the thread
    // starts, so the port is known, and a failed bind throws while there is no thread to join.
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0) throw std::runtime_error("Cannot bind the backend peer");
    // The loop below holds the constructor until the server reports that it is running, so the
    // destructor cannot call stop on a server that has not started yet.
    impl->listener = std::thread([impl] { impl->server.listen_after_bind(); });
    while (!impl->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: stopping is set and delayed handlers are woken first, then the server is told
// to stop, and the join comes last. Joining earlier would wait for a listener that nobody had told
// to end.
BackendPeer::~BackendPeer() {
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->stopping = true;
    }
    _impl->stopped.notify_all();
    _impl->server.stop();
    _impl->listener.join();
}

std::string BackendPeer::Address() const { return "http://127.0.0.1:" + std::to_string(_impl->port); }

int BackendPeer::Port() const noexcept { return _impl->port; }

void BackendPeer::SetConfigs(std::vector<BackendConfig> configs) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->configs = std::move(configs);
}

// Replaces any earlier plan for the call, including what was left of its count. An empty api sets
// the plan used by calls that have no active plan of their own.
void BackendPeer::SetFault(const std::string& api, BackendFaultPlan plan) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->faults[api] = std::move(plan);
}

void BackendPeer::ClearFaults() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->faults.clear();
}

// The document becomes the content under the reply key, not the whole answer, and is used for
// every later answer to that call that takes its normal reply.
void BackendPeer::SetReplyDocument(const std::string& api, std::string bsonDocument) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->replyDocuments[api] = std::move(bsonDocument);
}

// An empty optional leaves playSessionNum out of later answers.
void BackendPeer::SetPlaySessionNum(std::optional<int32_t> number) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->playSessionNum = number;
}

// Returns a copy, so the caller can go through it while handlers keep adding requests. The order
// is that in which requests were checked and recorded.
std::vector<BackendRequest> BackendPeer::Requests() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->requests;
}

std::size_t BackendPeer::RequestCount() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->requests.size();
}

std::vector<std::string> BackendPeer::Violations() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->violations;
}

int BackendPeer::Answered() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->answered;
}

}  // namespace testsupport
