// The native message bridge: observers registered natively on the first
// handler and unregistered on the last, the message parse, delivery to the
// handlers in order, and the flush cadence of the message handler component.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/sdk/EngineMessageHandler.h"
#include "platform/sdk/JsonHelper.h"
#include "platform/sdk/NotificationCenter.h"
#include "platform/sdk/hlvPurchaseAndroid.h"
#include "tests/platform_sdk/SdkTestFixture.h"

namespace {

namespace javaclass = native::javaclass;

// A receiver with a few handlers that record what they got.
struct Listener {
    // Points at the fixture's vector, so two listeners write into one sequence and the order
    // between them can be checked.
    std::vector<std::string>* trace = nullptr;
    std::string tag;
    void OnFirst(const std::string& arg) { trace->push_back(tag + ".first:" + arg); }
    void OnSecond(const std::string& arg) { trace->push_back(tag + ".second:" + arg); }
    // Records nothing before it throws, so the log line is the sign that it ran.
    void Throw(const std::string&) { throw std::runtime_error("listener broke"); }
};

// The notification centre is one shared instance, while a and b die with each test. Handlers bound
// to them must not outlive the test, which is why the base fixture clears the centre in both SetUp
// and TearDown.
class NotificationBridgeTest : public SdkTest {
protected:
    NotificationCenter& centre = NotificationCenter::Instance();
    std::vector<std::string> trace;
    Listener a{&trace, "a"};
    Listener b{&trace, "b"};

    // Counts the calls recorded since the layer was last reset or cleared. A call that was made to
    // fail counts as well.
    std::size_t WrapperCalls(const char* method) const {
        return layer.CallsTo(javaclass::NotificationCenterEngineWrapper, method).size();
    }
};

// Two handlers share one name, so the native side should hear of the change from none to one and
// from one to none, and nothing in between.
TEST_F(NotificationBridgeTest, NativeSideHearsOfANameAtItsFirstAndLastHandlerOnly) {
    const auto first = NotificationHandler::Bind<&Listener::OnFirst>(&a);
    const auto second = NotificationHandler::Bind<&Listener::OnFirst>(&b);

    centre.AddObserver(first, "X");
    centre.AddObserver(second, "X");
    EXPECT_EQ(WrapperCalls("AddObserver"), 1u);
    EXPECT_TRUE(layer.IsObserved("X"));

    // Rebuilt handlers compare equal to the registered ones.
    centre.RemoveObserver(NotificationHandler::Bind<&Listener::OnFirst>(&a), "X");
    // The second handler still needs X, so the native registration has to stay.
    EXPECT_EQ(WrapperCalls("RemoveObserver"), 0u);
    EXPECT_FALSE(centre.HandlerSetHasObserver(first, "X"));
    EXPECT_TRUE(centre.HandlerSetHasObserver(second, "X"));

    centre.RemoveObserver(second, "X");
    // An assertion that ends the test, because the next check reads element 0 of the same list.
    ASSERT_EQ(WrapperCalls("RemoveObserver"), 1u);
    EXPECT_EQ(layer.CallsTo(javaclass::NotificationCenterEngineWrapper, "RemoveObserver")[0].args,
              native::NativeArgs{native::NativeValue::String("X")});
    EXPECT_FALSE(layer.IsObserved("X"));
    // Handles opened for the native calls must be given back; a number above zero here would be a
    // leak.
    EXPECT_EQ(layer.OpenHandleCount(), 0u);

    // Gone entirely: the next handler registers the name again.
    centre.AddObserver(first, "X");
    // The calls were not cleared in between: one from the first registration and one from this new
    // one make two.
    EXPECT_EQ(WrapperCalls("AddObserver"), 2u);
}

// Removal finds a handler by comparing it, so equality decides which registration goes. Receiver
// and operation must both match.
TEST_F(NotificationBridgeTest, HandlerIdentityIsReceiverAndOperation) {
    const auto handler = NotificationHandler::Bind<&Listener::OnFirst>(&a);
    EXPECT_EQ(handler, NotificationHandler::Bind<&Listener::OnFirst>(&a));
    EXPECT_FALSE(handler == NotificationHandler::Bind<&Listener::OnSecond>(&a));
    EXPECT_FALSE(handler == NotificationHandler::Bind<&Listener::OnFirst>(&b));
    // The callable takes no part in the comparison: a handler with a lambda equals one with none,
    // as long as receiver and operation name agree.
    EXPECT_EQ(NotificationHandler(&a, "op", [](const std::string&) {}), NotificationHandler(&a, "op", nullptr));
    EXPECT_FALSE(NotificationHandler(&a, "op", nullptr) == NotificationHandler(&a, "other", nullptr));

    // The same handler twice, removed once: one registration stays, no native call.
    centre.AddObserver(handler, "X");
    // A duplicate is kept as a second registration. One removal takes one of the two away, so the
    // name still has a handler and the native side is not told.
    centre.AddObserver(handler, "X");
    centre.RemoveObserver(handler, "X");
    EXPECT_TRUE(centre.HandlerSetHasObserver(handler, "X"));
    EXPECT_EQ(WrapperCalls("RemoveObserver"), 0u);

    // Never added: nothing at all.
    layer.ClearCalls();
    // The first removal names a handler that X does not have, the second a name without handlers.
    // Neither may throw or reach the native layer.
    centre.RemoveObserver(NotificationHandler::Bind<&Listener::OnSecond>(&b), "X");
    centre.RemoveObserver(handler, "Y");
    EXPECT_TRUE(layer.Calls().empty());
}

TEST_F(NotificationBridgeTest, AFailedNativeAddObserverAddsNothing) {
    // Makes the next AddObserver call on the native side fail, once; the retry further down goes
    // through.
    layer.FailNext(javaclass::NotificationCenterEngineWrapper, "AddObserver", "wrapper gone");
    const auto handler = NotificationHandler::Bind<&Listener::OnFirst>(&a);
    EXPECT_THROW(centre.AddObserver(handler, "X"), native::NativeError);
    // The handler must not stay behind after the failure. If it did, the retry would no longer be
    // the first handler for X, and the native side would not be told of the name.
    EXPECT_FALSE(centre.HandlerSetHasObserver(handler, "X"));
    EXPECT_EQ(layer.OpenHandleCount(), 0u);

    centre.AddObserver(handler, "X");
    // The failed call and the successful retry make two.
    EXPECT_EQ(WrapperCalls("AddObserver"), 2u);
}

// Covers the split of a message into name and argument. An object argument is handed on as its
// original text, spaces included. A missing or numeric argument becomes an empty string rather
// than an error.
TEST_F(NotificationBridgeTest, MessageParseTable) {
    struct Case {
        const char* label;
        std::string message;
        // Empty when the message has no name, an empty one or one that is not a string. The
        // argument is still read in those cases.
        std::optional<std::string> name;
        std::string arg;
    };
    // A string argument under this name is Base64 and gets decoded. An object under the same name
    // stays as it is, and so does Base64 text under another name, as the last receipt rows and the
    // row after them show.
    const std::string receipt = hlvPurchaseAndroid::NOTIFICATION_PURCHASE_SUCCEEDED_WITH_RECEIPT;
    const Case cases[] = {
        {"string", R"({"name":"X","arg":"abc"})", "X", "abc"},
        {"object", R"({"name":"X","arg":{"a":{"b":1}}})", "X", R"({"a":{"b":1}})"},
        {"object with spaces", "{\"name\":\"X\", \"arg\" :\n {\"a\": [1, {\"c\": 2}]} }", "X",
         R"({"a": [1, {"c": 2}]})"},
        // Braces inside strings are text: the object ends at its own brace.
        {"object whose strings hold braces", R"({"name":"X","arg":{"s":"}","t":"{{","u":"\"}"},"z":1})", "X",
         R"({"s":"}","t":"{{","u":"\"}"})"},
        {"empty string", R"({"name":"X","arg":""})", "X", ""},
        {"no arg", R"({"name":"X"})", "X", ""},
        {"number arg", R"({"name":"X","arg":5})", "X", ""},
        // "TXlSZWNlaXB0IMOp" is "MyReceipt é".
        {"receipt", R"({"name":")" + receipt + R"(","arg":"TXlSZWNlaXB0IMOp"})", receipt, "MyReceipt \xC3\xA9"},
        {"receipt object", R"({"name":")" + receipt + R"(","arg":{"r":"TXk="}})", receipt, R"({"r":"TXk="})"},
        {"Base64 for another name", R"({"name":"X","arg":"TXk="})", "X", "TXk="},
        {"no name", R"({"arg":"abc"})", std::nullopt, "abc"},
        {"empty name", R"({"name":"","arg":"abc"})", std::nullopt, "abc"},
        {"name not a string", R"({"name":7,"arg":"abc"})", std::nullopt, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both outputs start with old content, so a row that expects no name or an empty argument
        // also proves that the parse overwrites them.
        std::optional<std::string> name = "stale";
        std::string arg = "stale";
        NotificationCenter::GetStringAndArg(c.message, name, arg);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(arg, c.arg);
    }
}

// A bad message has to throw before delivery starts, so that no handler sees half-parsed content.
TEST_F(NotificationBridgeTest, MalformedMessagesAreRejectedBeforeAnyHandler) {
    const std::string receipt = hlvPurchaseAndroid::NOTIFICATION_PURCHASE_SUCCEEDED_WITH_RECEIPT;
    centre.AddObserver(NotificationHandler::Bind<&Listener::OnFirst>(&a), "X");
    // Both names have a handler. An empty trace at the end therefore means the message was
    // rejected, not that nobody was listening.
    centre.AddObserver(NotificationHandler::Bind<&Listener::OnFirst>(&a), receipt);
    // The first four fail as JSON or as a message: plain text, nothing, an array at the root, a
    // missing closing brace. The last three are valid JSON whose receipt is bad Base64: a foreign
    // character, three characters without padding, and padding in the middle.
    const std::string messages[] = {
        "not json",
        "",
        R"(["name","X"])",
        R"({"name":"X","arg":"abc")",
        R"({"name":")" + receipt + R"(","arg":"not*base64"})",
        R"({"name":")" + receipt + R"(","arg":"TXk"})",
        R"({"name":")" + receipt + R"(","arg":"T=k="})",
    };
    for (const std::string& message : messages) {
        SCOPED_TRACE(message);
        EXPECT_THROW(centre.HandleNativeMessage(message), std::invalid_argument);
    }
    EXPECT_TRUE(trace.empty());
}

TEST_F(NotificationBridgeTest, HandlersRunInOrderAndAThrowingOneDoesNotStopTheRest) {
    centre.AddObserver(NotificationHandler::Bind<&Listener::OnFirst>(&a), "X");
    centre.AddObserver(NotificationHandler::Bind<&Listener::Throw>(&a), "X");
    centre.AddObserver(NotificationHandler::Bind<&Listener::OnSecond>(&b), "X");
    // The same receiver and method as the first handler, under another name. If delivery mixed up
    // names, "a.first:abc" would appear twice.
    centre.AddObserver(NotificationHandler::Bind<&Listener::OnFirst>(&a), "Y");

    centre.HandleNativeMessage(R"({"name":"X","arg":"abc"})");
    // Registration order, with the throwing handler between the two entries. The exception does
    // not leave HandleNativeMessage.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.first:abc", "b.second:abc"}));
    EXPECT_TRUE(Logged("HandlerSet:  Raise.  Handler threw: listener broke"));
}

TEST_F(NotificationBridgeTest, AMessageWithoutObserverIsLoggedAndDropped) {
    // An unobserved name is not an error for the caller: the call returns normally and leaves one
    // log line.
    centre.HandleNativeMessage(R"({"name":"X","arg":"abc"})");
    EXPECT_TRUE(
        Logged("NotificationCenter. Notification: \"X\" doesn not have an observer added yet. This "
               "notification is going to be cleared."));
    // Nothing keeps it for a later observer; a message without a name logs nothing.
    centre.AddObserver(NotificationHandler::Bind<&Listener::OnFirst>(&a), "X");
    // Removes the line from the first message, so the empty log below speaks for the nameless
    // message alone.
    log->Clear();
    centre.HandleNativeMessage(R"({"arg":"abc"})");
    // Covers both messages: the earlier one is not replayed when an observer for X arrives, and
    // the nameless one reaches nobody.
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(log->Texts().empty());
}

// A handler may change the handler list of its name while that list is being walked. The walk then
// stops instead of going on over a changed list.
TEST_F(NotificationBridgeTest, AHandlerThatChangesItsNameEndsThatDelivery) {
    struct SelfRemover {
        std::vector<std::string>* trace;
        void Handle(const std::string& arg) {
            trace->push_back("remover:" + arg);
            // Builds an equal handler from this object, which is enough to find and remove the
            // registration that is running at this moment.
            NotificationCenter::Instance().RemoveObserver(NotificationHandler::Bind<&SelfRemover::Handle>(this), "X");
        }
    } remover{&trace};
    centre.AddObserver(NotificationHandler::Bind<&SelfRemover::Handle>(&remover), "X");
    centre.AddObserver(NotificationHandler::Bind<&Listener::OnFirst>(&a), "X");

    centre.HandleNativeMessage(R"({"name":"X","arg":"1"})");
    centre.HandleNativeMessage(R"({"name":"X","arg":"2"})");
    // Message 1 reaches the remover and ends there, so the listener behind it misses it. Message 2
    // finds the listener alone.
    EXPECT_EQ(trace, (std::vector<std::string>{"remover:1", "a.first:2"}));
}

TEST_F(NotificationBridgeTest, TheLastHandlerRemovingItselfUnregistersTheNameSafely) {
    struct LastOne {
        std::vector<std::string>* trace;
        void Handle(const std::string& arg) {
            // Takes away the last handler of X during its own call, so the native unregistration
            // also happens inside the delivery.
            NotificationCenter::Instance().RemoveObserver(NotificationHandler::Bind<&LastOne::Handle>(this), "X");
            // Uses the receiver and the argument after the removal. Both must still be alive,
            // although the registration that led here is gone.
            trace->push_back("last:" + arg);
        }
    } last{&trace};
    centre.AddObserver(NotificationHandler::Bind<&LastOne::Handle>(&last), "X");
    centre.HandleNativeMessage(R"({"name":"X","arg":"1"})");
    EXPECT_EQ(trace, (std::vector<std::string>{"last:1"}));
    EXPECT_FALSE(layer.IsObserved("X"));
}

TEST(JsonHelperTest, CutsObjectsByKey) {
    // The key k occurs twice: at the top, and nested under x with a space before its colon and a
    // brace inside a string. The list holds two objects with a string between them that is just a
    // brace.
    const std::string text = R"({"k":{"a":1},"x":{"k" : {"b":"}"}},"list":[ {"c":1}, "{", {"d":{"e":2}} ],"n":[1]})";
    // With several matches the first one in the text is returned.
    EXPECT_EQ(JsonHelper::GetJsonObject(text, "k"), std::optional<std::string>(R"({"a":1})"));
    EXPECT_EQ(JsonHelper::GetJsonObject(text, "missing"), std::nullopt);
    // Collects matches at different depths in text order. The brace in the string does not end the
    // second object.
    EXPECT_EQ(JsonHelper::GetJsonObjects(text, "k"),
              (std::optional<std::vector<std::string>>({R"({"a":1})", R"({"b":"}"})"})));
    EXPECT_EQ(JsonHelper::GetJsonObjects(text, "missing"), std::nullopt);
    // The string element is skipped, and the object nested inside the second element is not listed
    // on its own.
    EXPECT_EQ(JsonHelper::GetJsonObjectArray(text, "list"),
              (std::optional<std::vector<std::string>>({R"({"c":1})", R"({"d":{"e":2}})"})));
    // An array that does not begin with an object.
    EXPECT_EQ(JsonHelper::GetJsonObjectArray(text, "n"), std::nullopt);
    // The inner object closes but the one under k does not. Cut-off text throws, while a missing
    // key just gives an empty result.
    EXPECT_THROW(JsonHelper::GetJsonObject(R"({"k":{"a":{})", "k"), std::invalid_argument);
    EXPECT_THROW(JsonHelper::GetJsonObjectArray(R"({"k":[{"a":1},)", "k"), std::invalid_argument);
}

// The component on a scene object, driven by the engine's frames.
class MessageHandlerFrameTest : public NotificationBridgeTest {
protected:
    // The base goes first because it resets the world, and the scene has to be created in the
    // world that the frames will run.
    void SetUp() override {
        NotificationBridgeTest::SetUp();
        scene = platform::World::CreateScene("Init");
        object = platform::SceneObject::Create("KoHlvSdkInitializer", scene.get());
        object->AddComponent<EngineMessageHandler>();
    }
    std::shared_ptr<platform::Scene> scene;
    std::shared_ptr<platform::SceneObject> object;
};

TEST_F(MessageHandlerFrameTest, FlushesOnFramesOneEightAndFifteenNotificationsFirst) {
    std::vector<int> flushFrames;
    for (int frame = 1; frame <= 16; ++frame) {
        // Clearing before each frame makes the recorded names belong to that one frame.
        layer.ClearCalls();
        platform::FrameDriver::RunFrame(1.0f / 60.0f);
        std::vector<std::string> names = CallNames();
        if (frame == 1) {
            // Stops the test if nothing was called, since front and erase need an element. The
            // object name is sent in the first frame, not when the component is added, and goes
            // out before the first flush.
            ASSERT_FALSE(names.empty());
            EXPECT_EQ(names.front(), "setEngineMessageHandlerObjectName");
            names.erase(names.begin());
        }
        if (names.empty()) continue;
        EXPECT_EQ(names, (std::vector<std::string>{"FlushNotificationQueue", "FlushMessageQueue"})) << frame;
        flushFrames.push_back(frame);
    }
    // The first frame flushes, then each seventh after it: 1, 1 + 7 = 8, 8 + 7 = 15.
    EXPECT_EQ(flushFrames, (std::vector<int>{1, 8, 15}));
    EXPECT_EQ(layer.MessageHandlerObjectName(), "KoHlvSdkInitializer");
    // The two runners' handles are kept open for the component's life.
    EXPECT_EQ(layer.OpenHandleCount(), 2u);
    // Dropping the fixture's reference and resetting the world ends the component, and its two
    // handles have to be closed by then.
    object.reset();
    platform::World::Reset();
    EXPECT_EQ(layer.OpenHandleCount(), 0u);
}

TEST_F(MessageHandlerFrameTest, NotificationsReachTheirHandlersAtTheNextFlush) {
    centre.AddObserver(NotificationHandler::Bind<&Listener::OnFirst>(&a), "X");
    platform::FrameDriver::RunFrame(0.016f);  // frame 1 flushes an empty queue
    layer.PostNotification("X", "abc");
    layer.PostNotificationObject("X", R"({"p":{"q":"}"}})");
    // No observer was registered for this name, so the native side discards it when it is posted
    // and it does not show up in the trace.
    layer.PostNotification("Unobserved", "dropped natively");
    // Frames 2 to 7 lie between two flushes, so the posted notifications must still be waiting.
    platform::FrameDriver::RunFrames(6, 0.016f);
    EXPECT_TRUE(trace.empty());
    platform::FrameDriver::RunFrame(0.016f);  // frame 8
    // One flush delivers both waiting notifications in the order they were posted. The object
    // arrives as its JSON text.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.first:abc", R"(a.first:{"p":{"q":"}"}})"}));
    EXPECT_EQ(layer.DroppedNotifications(), std::vector<std::string>{"Unobserved"});
}

TEST_F(MessageHandlerFrameTest, AMalformedMessageIsLoggedAndTheNextOneStillArrives) {
    centre.AddObserver(NotificationHandler::Bind<&Listener::OnFirst>(&a), "X");
    // Text that breaks off after the argument's colon. It is queued ahead of the good
    // notification, so an exception that ended the flush would also lose the second one.
    layer.QueueRawNotification("{\"name\":\"X\",\"arg\":");
    layer.PostNotification("X", "after");
    platform::FrameDriver::RunFrame(0.016f);
    EXPECT_EQ(trace, std::vector<std::string>{"a.first:after"});
    bool loggedError = false;
    // Looks at the level alone, so the wording of the error can change without breaking the test.
    for (const auto& entry : log->Entries()) loggedError = loggedError || entry.level == platform::LogLevel::Error;
    EXPECT_TRUE(loggedError);
}

}  // namespace
