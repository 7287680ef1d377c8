#pragma once
// Facts about the build and the device that the game only reports (launch
// statistics). The headless engine has no store, screen or installer: the
// defaults say so, and hosts or tests may set others.

#include <string>
#include <vector>

namespace platform {

struct DeviceInfoSettings {
    std::string applicationIdentifier = "com.quorvalen.quorv";
    std::string platformName = "LinuxHeadless";
    std::string companyName = "Quorvalen";
    std::string systemLanguage = "English";
    std::string buildGuid;
    std::string engineVersion = "headless";
    std::string deviceName = "headless";
    std::string deviceModel = "Headless Engine";
    std::string operatingSystem = "Linux";
    std::string installerName;
    std::string installMode = "Unknown";
    std::vector<std::string> buildTags;
    int screenWidth = 1080;
    int screenHeight = 1920;
    float screenDpi = 440.0f;
};

class DeviceInfo {
public:
    static void Configure(const DeviceInfoSettings& settings);
    static DeviceInfoSettings Get();
};

}  // namespace platform
