/*
 * Builds a set of groups and a table of float parameters, either call by call or from text through
 * Parse, which passes accepted lines to AddGroup or ExposeParameter. Groups sit in one flat list
 * in creation order and the tree exists only in their paths, so lookups compare path strings. A
 * parameter keeps its start value beside the current one, and its name must be exposed before it
 * can be set, read or cleared.
 */
#include "platform/engine/AudioMixer.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace platform {

AudioMixer::~AudioMixer() {
    // Groups held by sources outlive the mixer; they must not point at it.
    for (auto& group : _groups) group->_mixer = nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string_view path) {
    // Walks the path part by part and returns the group of the last one. "Master//SFX/" visits
    // "Master" and then "Master/SFX"; a path without a non-empty part returns null.
    std::shared_ptr<AudioMixerGroup> group;
    std::string sofar;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        if (!sofar.empty()) sofar += '/';
        sofar += part;
        // Forget the parent found in the previous round, or a missing child would pass for
        // existing and the parent would be returned.
        group = nullptr;
        for (const auto& existing : _groups)
            if (existing->GetPath() == sofar) group = existing;
        if (!group) {
            group = std::make_shared<AudioMixerGroup>(std::string(part), sofar, this);
            _groups.push_back(group);
        }
    }
    return group;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> found;
    for (const auto& group : _groups) {
        const std::string& path = group->GetPath();
        // The slash test keeps "Master/SFX2" out of a search for "Master/SFX", and the size test
        // before it keeps the index inside the path.
        const bool below = path.size() > subPath.size() && path.compare(0, subPath.size(), subPath) == 0 &&
                           path[subPath.size()] == '/';
        if (subPath.empty() || path == subPath || below) found.push_back(group);
    }
    return found;
}

// Exposing a name again replaces both its start value and its current value.
void AudioMixer::ExposeParameter(const std::string& name, float value) { _parameters[name] = {value, value}; }

bool AudioMixer::SetFloat(const std::string& name, float value) {
    auto found = _parameters.find(name);
    if (found == _parameters.end()) return false;
    found->second.value = value;
    // Counts successful calls, also when the value stays the same; ClearFloat does not count.
    ++_setCount;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    auto found = _parameters.find(name);
    if (found == _parameters.end()) return false;
    value = found->second.value;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    auto found = _parameters.find(name);
    if (found == _parameters.end()) return false;
    found->second.value = found->second.initial;
    return true;
}

std::shared_ptr<AudioMixer> AudioMixer::Parse(const std::string& text, std::string name) {
    auto mixer = std::make_shared<AudioMixer>(std::move(name));
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Text with Windows line ends leaves a '\r' that getline does not remove.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') continue;
        // The fourth word exists only to catch surplus input: "parameter SFXVolume 0 dB" fills
        // rest and is refused. Words split at whitespace, so names and paths cannot contain
        // spaces.
        std::string first, second, rest;
        words >> first >> second >> rest;
        bool ok = !first.empty() && rest.empty();
        if (ok && kind == "group" && second.empty()) {
            mixer->AddGroup(first);
            continue;
        }
        if (ok && kind == "parameter" && !second.empty()) {
            float value = 0.0f;
            auto [end, error] = std::from_chars(second.data(), second.data() + second.size(), value);
            // The whole word must be a number, so "-80dB" is refused, and so are "inf" and "nan",
            // which from_chars itself accepts.
            if (error == std::errc() && end == second.data() + second.size() && std::isfinite(value)) {
                mixer->ExposeParameter(first, value);
                continue;
            }
        }
        throw std::invalid_argument("Bad audio mixer line " + std::to_string(number) + ": " + line);
    }
    return mixer;
}

}  // namespace platform
