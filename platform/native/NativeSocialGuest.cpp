#include "platform/native/NativeSocialGuest.h"

#include "platform/native/NativeFiles.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace native {

namespace {

constexpr const char* GuestIdKey = "guestId=";
constexpr const char* AppDataKeyKey = "appDataKey=";
// A kept guest is two short lines: anything much larger is not one.
constexpr std::uintmax_t MaxFileSize = 4096;

// False when the file holds no kept guest; `problem` is set
// for a file that is there but is not a kept guest.
bool Read(const std::string& file, NativeSocialGuest& guest, std::string& problem) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
    if (error || status.type() == std::filesystem::file_type::not_found) return false;
    if (status.type() != std::filesystem::file_type::regular) {
        problem = "the social SDK's guest file is not a plain file: " + file;
        return false;
    }
    if (std::filesystem::file_size(file, error) > MaxFileSize || error) {
        problem = "the social SDK's guest file is too large or unreadable: " + file;
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        // There but not readable (no permission, no descriptor left): said so.
        problem = "the social SDK's guest file could not be read (" +
                  std::error_code(errno, std::generic_category()).message() + "): " + file;
        return false;
    }
    std::string line;
    std::string id;
    std::string key;
    bool first = true;
    while (in && std::getline(in, line)) {
        if (first) line.erase(0, line.size() - WithoutByteOrderMark(line).size());
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with(GuestIdKey)) id = line.substr(std::string_view(GuestIdKey).size());
        if (line.starts_with(AppDataKeyKey)) key = line.substr(std::string_view(AppDataKeyKey).size());
    }
    if (in.bad() || !NativeSocialGuest::IsGuid(id) || !NativeSocialGuest::IsGuid(key)) {
        problem = "the social SDK's guest file holds no guest: " + file;
        return false;
    }
    guest.guestId = id;
    guest.appDataKey = key;
    return true;
}

std::string Text(const NativeSocialGuest& guest) {
    return std::string(GuestIdKey) + guest.guestId + "\n" + AppDataKeyKey + guest.appDataKey + "\n";
}

}  // namespace

bool NativeSocialGuest::IsGuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string NativeSocialGuest::NewGuid() {
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(device() & 0xff);
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 15];
    }
    return text;
}

NativeSocialGuest NativeSocialGuest::LoadOrCreate(const std::string& file, std::string& problem) {
    problem.clear();
    NativeSocialGuest guest;
    guest.accessToken = "guest-" + NewGuid();
    RemoveLeftoverTemporaries(file);
    if (Read(file, guest, problem)) return guest;
    if (!problem.empty()) {
        // Kept for a look, never overwritten by the new guest.
        const std::string aside = FreeAsideName(file);
        std::error_code error;
        std::filesystem::rename(file, aside, error);
        if (error) {
            problem += " (it could not be kept aside: the new guest is not kept)";
            guest.guestId = NewGuid();
            guest.appDataKey = NewGuid();
            return guest;
        }
        problem += " (kept aside as " + aside.substr(file.size()) + "; a new guest is made)";
    }
    guest.guestId = NewGuid();
    guest.appDataKey = NewGuid();
    // Said why, as a file that cannot be read is.
    std::string failure;
    std::string unsynced;
    switch (CreateFileWhole(file, Text(guest), unsynced)) {
        case CreateResult::Created:
            if (!unsynced.empty()) problem += (problem.empty() ? "" : "; ") + unsynced;
            return guest;
        case CreateResult::Exists: {
            // Another start of the app made its guest first: that one is the device's.
            NativeSocialGuest kept = guest;
            std::string later;
            if (Read(file, kept, later)) return kept;
            failure = ": " + (later.empty() ? "another start's guest file went again: " + file : later);
            break;
        }
        case CreateResult::Failed:
            failure = " (" + std::error_code(errno, std::generic_category()).message() + "): " + file;
            break;
    }
    if (!problem.empty()) problem += "; ";
    problem += "the social SDK's guest could not be kept" + failure;
    return guest;
}

}  // namespace native
