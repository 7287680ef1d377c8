// Native messages are outside input: random texts and mutations of real
// messages go the whole way (native queue, flush, delivery, parse, handlers)
// and end as a handler call, a logged rejection or a silent drop, never a crash.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/sdk/EngineMessageHandler.h"
#include "platform/sdk/NotificationCenter.h"
#include "platform/sdk/hlvPurchaseAndroid.h"
#include "tests/platform_sdk/SdkTestFixture.h"

namespace {

// Mutations drawn from a fixed seed, so a failure reproduces.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : _engine(seed) {}

    std::uint32_t Below(std::uint32_t bound) { return bound == 0 ? 0 : static_cast<std::uint32_t>(_engine() % bound); }

    std::string RandomText() {
        static const char alphabet[] = "{}[]\":,\\ abcXYZ019=+/-.\n\t";
        std::string text;
        const std::uint32_t length = Below(64);
        for (std::uint32_t i = 0; i < length; ++i) {
            text += Below(4) == 0 ? static_cast<char>(Below(256)) : alphabet[Below(sizeof(alphabet) - 1)];
        }
        return text;
    }

    std::string Mutate(std::string text) {
        static const char specials[] = "{}[]\"\\:,=";
        const std::uint32_t edits = 1 + Below(4);
        for (std::uint32_t e = 0; e < edits; ++e) {
            const std::uint32_t at = Below(static_cast<std::uint32_t>(text.size()) + 1);
            switch (Below(5)) {
                case 0:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                case 1: text.insert(at, 1, specials[Below(sizeof(specials) - 1)]); break;
                case 2:
                    if (at < text.size()) text[at] = static_cast<char>(Below(256));
                    break;
                case 3: text.resize(at); break;
                default: text.insert(at, text.substr(0, Below(static_cast<std::uint32_t>(text.size()) + 1))); break;
            }
        }
        return text;
    }

private:
    std::mt19937 _engine;
};

class HostileMessageTest : public SdkTest {};

TEST_F(HostileMessageTest, TenThousandRandomAndMutatedMessagesCrashNothing) {
    const std::string receipt = hlvPurchaseAndroid::NOTIFICATION_PURCHASE_SUCCEEDED_WITH_RECEIPT;
    const std::vector<std::string> seeds = {
        R"({"name":"X","arg":"abc"})",
        R"({"name":"X","arg":{"a":{"b":"}{"},"c":[1,2,{"d":null}]}})",
        R"({"name":")" + receipt + R"(","arg":"TXlSZWNlaXB0IMOp"})",
        R"({"name":")" + receipt + R"(","arg":{"r":"x"}})",
        R"({"name":"Y","arg":""})",
        R"({"arg":{"name":"X"}})",
    };

    NotificationCenter& centre = NotificationCenter::Instance();
    std::size_t received = 0;
    struct Counter {
        std::size_t* count;
        void Handle(const std::string&) { ++*count; }
    } counter{&received};
    for (const char* name : {"X", "Y"}) centre.AddObserver(NotificationHandler::Bind<&Counter::Handle>(&counter), name);
    centre.AddObserver(NotificationHandler::Bind<&Counter::Handle>(&counter), receipt);

    auto scene = platform::World::CreateScene("Init");
    auto object = platform::SceneObject::Create("KoHlvSdkInitializer", scene.get());
    object->AddComponent<EngineMessageHandler>();

    Mutator mutator(20240611u);
    constexpr int Messages = 10000;
    for (int i = 0; i < Messages; ++i) {
        if (i % 3 == 0)
            layer.QueueRawNotification(mutator.RandomText());
        else
            layer.QueueRawNotification(mutator.Mutate(seeds[mutator.Below(static_cast<std::uint32_t>(seeds.size()))]));
        // The native side keeps queueing between flushes.
        if (i % 1000 == 999) platform::FrameDriver::RunFrames(7, 0.016f);
    }
    platform::FrameDriver::RunFrames(7, 0.016f);

    EXPECT_EQ(layer.PendingNotificationCount(), 0u);
    EXPECT_EQ(layer.Delivered().size(), static_cast<std::size_t>(Messages));
    // Some mutations stay well-formed and reach a handler.
    EXPECT_GT(received, 0u);
    EXPECT_LT(received, static_cast<std::size_t>(Messages));
}

}  // namespace
