#pragma once
// Fixture of the sound and button tests: a fresh world, a main mixer that the
// app config names and the asset database holds, small voice counts, and the
// sound manager made and started.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PresentationTestSupport.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoLoopPhase.h"
#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoSetOutputMixerGroup.h"
#include "engine/presentation/VoSoundManager.h"
#include "platform/engine/AudioLog.h"
#include "platform/engine/AudioSettings.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

class SoundTest : public ::testing::Test {
public:
    static constexpr float Dt = 0.125f;

    void SetUp() override {
        platform::World::Reset();
        VoMasterLoopPhase::Set(VoLoopPhase::Update);
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        scene = platform::World::CreateScene("Main");
        platform::AudioSettings::SetRealVoiceCount(2);
        platform::AudioSettings::SetVirtualVoiceCount(4);
        folders.Packaged("Config/AppConfig.voconfig", R"({"AudioMixer": "g-mixer"})");
        ProvideMixer();
    }
    void TearDown() override {
        platform::World::Reset();
        VoAssert::SetFailureHook(nullptr);
    }

    // A mixer as authored: the two groups and the three parameters at 5 dB.
    void ProvideMixer() {
        mixer = std::make_shared<platform::AudioMixer>("MainMixer");
        mixer->AddGroup("Master/SFX");
        mixer->AddGroup("Master/Music");
        for (const char* key : {"MasterVolume", "MusicVolume", "SFXVolume"}) mixer->ExposeParameter(key, 5.0f);
        VoAssetDatabase::AddAsset("g-mixer", VoCachedAsset{nullptr, mixer});
    }

    // Makes the manager and runs one frame, so it has started.
    std::shared_ptr<VoSoundManager> StartManager() {
        auto manager = VoSoundManager::Instance();
        platform::FrameDriver::RunFrame(Dt);
        platform::AudioLog::Clear();
        return manager;
    }

protected:
    float Parameter(const char* key) const {
        float value = 0.0f;
        EXPECT_TRUE(mixer->GetFloat(key, value)) << key;
        return value;
    }

public:
    static std::shared_ptr<platform::AudioClip> Clip(const std::string& name, float length = 10.0f) {
        return std::make_shared<platform::AudioClip>(name, length);
    }
    // A sound asset of one clip of the same name.
    static std::shared_ptr<VoAudioClip> Sound(const std::string& name, float length = 10.0f) {
        auto asset = std::make_shared<VoAudioClip>(name);
        asset->AddSubClip(Clip(name, length));
        return asset;
    }

protected:
    // Each log entry as "start clip +frame" (with " d=delay" for a delayed
    // start), frames counted from `since`.
    static std::vector<std::string> Played(int since) {
        std::vector<std::string> lines;
        for (const auto& entry : platform::AudioLog::GetEntries()) {
            std::ostringstream line;
            line << (entry.kind == platform::AudioLogEntry::Kind::Start ? "start " : "stop ") << entry.clip << " +"
                 << entry.frame - since;
            if (entry.delay > 0.0f) line << " d=" << entry.delay;
            lines.push_back(line.str());
        }
        return lines;
    }

    PresentationFolders folders;
    PresentationLogCapture logs;
    std::shared_ptr<platform::Scene> scene;
    std::shared_ptr<platform::AudioMixer> mixer;
    std::vector<std::string> assertions;
};
