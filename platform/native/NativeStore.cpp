#include "platform/native/NativeStore.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/native/NativeFiles.h"
#include "platform/native/NativeLayer.h"

namespace native {

namespace {

// Open purchases are a few short lines: anything much larger is not the store's file.
constexpr std::uintmax_t MaxFileSize = 64 * 1024;
constexpr std::size_t MaxStoreIdLength = 255;

std::optional<std::string> TextArg(const NativeCall& call) {
    if (call.args.empty() || call.args[0].Type() != NativeType::String) return std::nullopt;
    return call.args[0].AsString();
}

// The texts of a JSON array of texts; none for anything else.
std::optional<std::vector<std::string>> IdList(const std::optional<std::string>& json) {
    if (!json) return std::nullopt;
    boost::json::parse_options options;
    options.max_depth = 4;
    boost::system::error_code error;
    const boost::json::value value = boost::json::parse(*json, error, {}, options);
    if (error || !value.is_array()) return std::nullopt;
    std::vector<std::string> ids;
    for (const boost::json::value& entry : value.get_array()) {
        if (!entry.is_string()) return std::nullopt;
        ids.emplace_back(entry.get_string());
    }
    return ids;
}

}  // namespace

NativeStore::NativeStore(std::string file, NativeStoreCatalogue catalogue, NativeStoreProblemSink onProblem)
    : _file(std::move(file)), _catalogue(std::move(catalogue)), _onProblem(std::move(onProblem)) {}

bool NativeStore::IsStoreId(const std::string& text) {
    if (text.empty() || text.size() > MaxStoreIdLength) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

void NativeStore::Load(std::string& problem) {
    problem.clear();
    std::lock_guard<std::mutex> lock(_mutex);
    _open.clear();
    _kept.clear();
    _reported.clear();
    RemoveLeftoverTemporaries(_file);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(_file, error);
    if (error || status.type() == std::filesystem::file_type::not_found) return;
    if (status.type() != std::filesystem::file_type::regular) {
        problem = "the store's file is not a plain file: " + _file;
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(_file, error);
    std::ifstream in(_file, std::ios::binary);
    // There but not readable (no permission, no descriptor left): said why.
    const std::string unread =
        in.is_open() ? std::string() : " (" + std::error_code(errno, std::generic_category()).message() + ")";
    // Of a file too large, the ids in its first part stay open all the same:
    // they may be purchases the player paid for.
    std::string text(static_cast<std::size_t>(std::min<std::uintmax_t>(error ? 0 : size, MaxFileSize)), '\0');
    if (in.is_open()) in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(in.is_open() ? static_cast<std::size_t>(in.gcount()) : 0);
    bool clean = in.is_open() && !error && size <= MaxFileSize && !in.bad();
    if (!clean && !text.empty() && text.back() != '\n') text.erase(text.find_last_of('\n') + 1);
    std::set<std::string> seen;
    std::istringstream lines(std::string(WithoutByteOrderMark(text)));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!IsStoreId(line)) {
            clean = false;
            continue;
        }
        if (seen.insert(line).second) _open.push_back(line);
    }
    _kept = _open;
    if (clean) return;
    // Kept for a look, never written over; the store ids it held stay open.
    const std::string aside = FreeAsideName(_file);
    problem = unread.empty() ? "the store's file is too large, unreadable or holds more than store ids: " + _file
                             : "the store's file could not be read" + unread + ": " + _file;
    problem += " (kept as " + aside + ")";
    in.close();
    std::filesystem::rename(_file, aside, error);
    if (!error) _kept.clear();
    if (error || !Save()) problem += "; the open purchases could not be written anew";
    if (!_unsynced.empty()) problem += "; " + std::exchange(_unsynced, {});
}

bool NativeStore::Save() {
    std::string text;
    for (const std::string& id : _open) text += id + "\n";
    if (!WriteFileWhole(_file, text, _unsynced)) return false;
    _kept = _open;
    return true;
}

void NativeStore::ReportUnsynced(std::unique_lock<std::mutex>& lock) {
    std::string unsynced = std::exchange(_unsynced, {});
    lock.unlock();
    if (!unsynced.empty() && _onProblem) _onProblem(unsynced);
}

std::vector<std::string> NativeStore::OpenPurchases() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _open;
}

NativeValue NativeStore::Answer(const NativeCall& call, NativeLayer& layer) {
    const std::string& m = call.method;
    const std::optional<std::string> arg = TextArg(call);
    auto sells = [this](const std::string& id) { return _catalogue && _catalogue(id).has_value(); };

    if (m == "startUsingService") {
        layer.PostNotification("NOTIFICATION_BILLING_INITIALIZE_SUCCEEDED", "");
        return NativeValue::Bool(true);
    }
    if (m == "acquireProductInformationForProducts") {
        const std::optional<std::vector<std::string>> ids = IdList(arg);
        if (!ids) return NativeValue::Bool(false);
        boost::json::array successes;
        boost::json::array failures;
        for (const std::string& id : *ids) (sells(id) ? successes : failures).emplace_back(id);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _reported.clear();
        }
        layer.PostNotification("NOTIFICATION_PURCHASE_PRODUCTINFORMATION",
                               boost::json::serialize(boost::json::object{
                                   {"HLV_ACQUIRE_PRODUCT_INFO_SUCCESSES_KEY", std::move(successes)},
                                   {"HLV_ACQUIRE_PRODUCT_INFO_FAILURES_KEY", std::move(failures)}}));
        return NativeValue::Bool(true);
    }
    if (m == "productInformation" && arg) {
        const std::optional<NativeStoreProduct> product = _catalogue ? _catalogue(*arg) : std::nullopt;
        if (!product) return NativeValue::NullString();
        return NativeValue::String(boost::json::serialize(boost::json::object{{"productId", *arg},
                                                                              {"title", product->title},
                                                                              {"description", product->description},
                                                                              {"price", product->price},
                                                                              {"currency", product->currency}}));
    }
    if (m == "beginPurchase") {
        if (!arg || !IsStoreId(*arg) || !sells(*arg)) return NativeValue::Bool(false);
        std::unique_lock<std::mutex> lock(_mutex);
        if (std::find(_open.begin(), _open.end(), *arg) != _open.end()) {
            layer.PostNotification("NOTIFICATION_PURCHASE_FAILED", "The item is already owned: " + *arg);
            return NativeValue::Bool(true);
        }
        // Kept before it is reported: a purchase the game has not finished
        // is reported again at its next start. One the file cannot keep is
        // not made: paid for and then lost with the process, it would be
        // the player's loss.
        _open.push_back(*arg);
        if (!Save()) {
            const std::string reason = std::error_code(errno, std::generic_category()).message();
            _open.pop_back();
            throw NativeError("java.io.IOException", "the purchase of " + *arg +
                                                         " could not begin: the store's file could not be written (" +
                                                         reason + "): " + _file);
        }
        _reported.insert(*arg);
        layer.PostNotification("NOTIFICATION_PURCHASE_SUCCEEDED", *arg);
        ReportUnsynced(lock);
        return NativeValue::Bool(true);
    }
    if (m == "finishPurchase" && arg) {
        std::unique_lock<std::mutex> lock(_mutex);
        const auto found = std::find(_open.begin(), _open.end(), *arg);
        if (found != _open.end()) {
            const auto at = _open.erase(found);
            if (!Save() && std::find(_kept.begin(), _kept.end(), *arg) != _kept.end()) {
                // The file still holds it, and the next start would report it
                // again: it stays open, and the game hears it is not finished.
                const std::string reason = std::error_code(errno, std::generic_category()).message();
                _open.insert(at, *arg);
                throw NativeError("java.io.IOException",
                                  "the purchase of " + *arg +
                                      " is not finished: the store's file could not be written (" + reason +
                                      "): " + _file);
            }
            _reported.erase(*arg);
        }
        ReportUnsynced(lock);
        return NativeValue::Void();
    }
    if (m == "restorePurchase") {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const std::string& id : _open) {
            if ((arg && id != *arg) || _reported.count(id) > 0) continue;
            _reported.insert(id);
            layer.PostNotification("NOTIFICATION_PURCHASE_SUCCEEDED", id);
        }
        return NativeValue::Void();
    }
    return NativeValue::DefaultOf(call.resultType);
}

}  // namespace native
