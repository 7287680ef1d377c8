#pragma once
// An audio mixer asset of the headless engine: a tree of groups named by
// path ("Master", "Master/SFX") and exposed float parameters in decibels.
// Sources routed to a group mix nowhere; tests read the parameters.
//
//     auto mixer = std::make_shared<AudioMixer>("Main");
//     mixer->AddGroup("Master/SFX");              // makes "Master" too
//     mixer->ExposeParameter("SFXVolume", 0.0f);
//     mixer->SetFloat("SFXVolume", -80.0f);

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/EngineObject.h"

namespace platform {

class AudioMixer;

class AudioMixerGroup : public EngineObject {
public:
    AudioMixerGroup(std::string name, std::string path, const AudioMixer* mixer)
        : EngineObject(std::move(name)), _path(std::move(path)), _mixer(mixer) {}

    // The full path from the top group, "Master/SFX".
    const std::string& GetPath() const noexcept { return _path; }
    // The mixer that made it; null once the mixer is gone.
    const AudioMixer* GetAudioMixer() const noexcept { return _mixer; }

private:
    friend class AudioMixer;
    std::string _path;
    const AudioMixer* _mixer;
};

class AudioMixer : public EngineObject {
public:
    AudioMixer() = default;
    explicit AudioMixer(std::string name) : EngineObject(std::move(name)) {}
    ~AudioMixer() override;

    // The group at the path, made with any missing parents; the existing one
    // when it is there. Empty path parts are ignored.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string_view path);
    // Groups whose path is subPath or lies below it, in the order they were
    // made; every group for an empty subPath.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;

    // A parameter that SetFloat and GetFloat reach, starting at value dB.
    void ExposeParameter(const std::string& name, float value);
    // False, with nothing changed, for a name that is not exposed.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    // Back to the exposed start value; false for a name that is not exposed.
    bool ClearFloat(const std::string& name);
    // How often SetFloat changed a parameter, over all parameters.
    int GetSetFloatCount() const noexcept { return _setCount; }

    // Builds a mixer from text, one entry a line: "group <path>" or
    // "parameter <name> <dB>"; blank lines and lines starting with '#' are
    // skipped. Throws std::invalid_argument naming the line for anything else.
    static std::shared_ptr<AudioMixer> Parse(const std::string& text, std::string name = {});

private:
    struct Parameter {
        float initial = 0.0f;
        float value = 0.0f;
    };
    std::vector<std::shared_ptr<AudioMixerGroup>> _groups;
    std::map<std::string, Parameter, std::less<>> _parameters;
    int _setCount = 0;
};

}  // namespace platform
