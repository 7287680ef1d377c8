#include "engine/server/VoBsonWriter.h"

#include <bson/bson.h>

#include <limits>
#include <stdexcept>
#include <string>

struct VoBsonWriter::Impl {
    Impl() { bson_init(&document); }
    ~Impl() { bson_destroy(&document); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bson_t document;
};

namespace {

void Require(bool appended) {
    if (!appended) throw std::length_error("BSON document exceeds the maximum document size");
}

int KeyLength(std::string_view key) {
    if (key.find('\0') != std::string_view::npos) throw std::invalid_argument("BSON key holds a NUL character");
    if (key.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::length_error("BSON key too long");
    }
    return static_cast<int>(key.size());
}

}  // namespace

VoBsonWriter::VoBsonWriter() : VoBsonWriter(false) {}
VoBsonWriter::VoBsonWriter(bool isArray) : _impl(std::make_unique<Impl>()), _isArray(isArray) {}
VoBsonWriter VoBsonWriter::Array() { return VoBsonWriter(true); }
VoBsonWriter::~VoBsonWriter() = default;
VoBsonWriter::VoBsonWriter(VoBsonWriter&&) noexcept = default;
VoBsonWriter& VoBsonWriter::operator=(VoBsonWriter&&) noexcept = default;

VoBsonWriter::Impl& VoBsonWriter::Checked(std::string_view key) {
    // A moved-from writer starts over empty rather than crash.
    if (!_impl) _impl = std::make_unique<Impl>();
    (void)KeyLength(key);
    return *_impl;
}

std::string VoBsonWriter::NextIndexKey() const { return std::to_string(_count); }

VoBsonWriter& VoBsonWriter::AppendDouble(std::string_view key, double value) {
    Require(bson_append_double(&Checked(key).document, key.data(), KeyLength(key), value));
    ++_count;
    return *this;
}

VoBsonWriter& VoBsonWriter::AppendString(std::string_view key, std::string_view value) {
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) Require(false);
    Require(bson_append_utf8(&Checked(key).document, key.data(), KeyLength(key), value.data(),
                             static_cast<int>(value.size())));
    ++_count;
    return *this;
}

VoBsonWriter& VoBsonWriter::AppendDocument(std::string_view key, const VoBsonWriter& document) {
    Impl& impl = Checked(key);
    bson_t empty = BSON_INITIALIZER;
    const bson_t* child = document._impl ? &document._impl->document : &empty;
    Require(bson_append_document(&impl.document, key.data(), KeyLength(key), child));
    ++_count;
    return *this;
}

VoBsonWriter& VoBsonWriter::AppendArray(std::string_view key, const VoBsonWriter& array) {
    Impl& impl = Checked(key);
    bson_t empty = BSON_INITIALIZER;
    const bson_t* child = array._impl ? &array._impl->document : &empty;
    Require(bson_append_array(&impl.document, key.data(), KeyLength(key), child));
    ++_count;
    return *this;
}

VoBsonWriter& VoBsonWriter::AppendBinary(std::string_view key, std::span<const std::uint8_t> bytes) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) Require(false);
    static const std::uint8_t none = 0;
    Require(bson_append_binary(&Checked(key).document, key.data(), KeyLength(key), BSON_SUBTYPE_BINARY,
                               bytes.empty() ? &none : bytes.data(), static_cast<uint32_t>(bytes.size())));
    ++_count;
    return *this;
}

VoBsonWriter& VoBsonWriter::AppendBool(std::string_view key, bool value) {
    Require(bson_append_bool(&Checked(key).document, key.data(), KeyLength(key), value));
    ++_count;
    return *this;
}

VoBsonWriter& VoBsonWriter::AppendDateTimeMilliseconds(std::string_view key, int64_t milliseconds) {
    Require(bson_append_date_time(&Checked(key).document, key.data(), KeyLength(key), milliseconds));
    ++_count;
    return *this;
}

VoBsonWriter& VoBsonWriter::AppendDateTime(std::string_view key, const DateTime& date) {
    // Truncated toward zero, as a whole-millisecond count of the span.
    const int64_t milliseconds = (date.Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
    return AppendDateTimeMilliseconds(key, milliseconds);
}

VoBsonWriter& VoBsonWriter::AppendNull(std::string_view key) {
    Require(bson_append_null(&Checked(key).document, key.data(), KeyLength(key)));
    ++_count;
    return *this;
}

VoBsonWriter& VoBsonWriter::AppendInt32(std::string_view key, int32_t value) {
    Require(bson_append_int32(&Checked(key).document, key.data(), KeyLength(key), value));
    ++_count;
    return *this;
}

VoBsonWriter& VoBsonWriter::AppendInt64(std::string_view key, int64_t value) {
    Require(bson_append_int64(&Checked(key).document, key.data(), KeyLength(key), value));
    ++_count;
    return *this;
}

VoBsonWriter& VoBsonWriter::AppendString(std::string_view value) { return AppendString(NextIndexKey(), value); }
VoBsonWriter& VoBsonWriter::AppendInt32(int32_t value) { return AppendInt32(NextIndexKey(), value); }
VoBsonWriter& VoBsonWriter::AppendDocument(const VoBsonWriter& document) {
    return AppendDocument(NextIndexKey(), document);
}

std::vector<std::uint8_t> VoBsonWriter::Bytes() const {
    if (!_impl) {
        bson_t empty = BSON_INITIALIZER;
        const std::uint8_t* data = bson_get_data(&empty);
        return std::vector<std::uint8_t>(data, data + empty.len);
    }
    const std::uint8_t* data = bson_get_data(&_impl->document);
    return std::vector<std::uint8_t>(data, data + _impl->document.len);
}

VoBsonDocument VoBsonWriter::ToDocument() const {
    std::string error;
    std::optional<VoBsonDocument> document = VoBsonDocument::Parse(Bytes(), &error);
    // What we encode ourselves is valid unless a caller passed text that is
    // not UTF-8; that is a caller's fault worth a clear error.
    if (!document) throw std::invalid_argument(error);
    return std::move(*document);
}
