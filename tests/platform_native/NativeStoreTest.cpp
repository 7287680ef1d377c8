// The phone's billing service of the stand-in: billing ready once used,
// product information for what the catalogue sells, purchases that succeed
// on the next delivery and stay open until finished, reported again when
// restored, and kept in the store's file across runs.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/native/NativeBridge.h"
#include "platform/native/NativeLayer.h"
#include "platform/native/NativeStore.h"

namespace {

namespace fs = std::filesystem;
using native::NativeClass;
using native::NativeLayer;
using native::NativeType;
using native::NativeValue;
namespace javaclass = native::javaclass;

using Posted = std::pair<std::string, std::string>;

// While it lives, files of this process cannot grow past the given size: it
// stands in for a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : _oldHandler(::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &_old);
        rlimit small = _old;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &_old);
        ::signal(SIGXFSZ, _oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _old{};
    sighandler_t _oldHandler;
};

const std::string Gold = "com.quorvalen.quorv.gold_small";
const std::string Chest = "com.quorvalen.quorv.gold_large";

class NativeStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer.Reset();
        folder = fs::temp_directory_path() / ("native-store-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = (folder / "NativeStore.txt").string();
        NewRun();
    }
    void TearDown() override {
        layer.Reset();
        fs::remove_all(folder);
    }

    // The stand-in as a new process meets it, with the game's handler and observers.
    void NewRun() {
        layer.Reset();
        layer.SetMessageSink([this](const native::NativeMessage& message) {
            const boost::json::object parsed = boost::json::parse(message.text).as_object();
            received.emplace_back(std::string(parsed.at("name").as_string()),
                                  std::string(parsed.at("arg").as_string()));
        });
        Call("setEngineMessageHandlerObjectName", NativeType::Void, {NativeValue::String("Handler")},
             javaclass::NotificationQueueRunner);
        for (const char* name :
             {"NOTIFICATION_BILLING_INITIALIZE_SUCCEEDED", "NOTIFICATION_PURCHASE_PRODUCTINFORMATION",
              "NOTIFICATION_PURCHASE_SUCCEEDED", "NOTIFICATION_PURCHASE_FAILED"}) {
            Call("AddObserver", NativeType::Void, {NativeValue::String(name)},
                 javaclass::NotificationCenterEngineWrapper);
        }
    }

    static NativeValue Call(const char* method, NativeType result, native::NativeArgs args = {},
                            const char* cls = javaclass::HlvPurchase) {
        return NativeClass(cls).CallStatic(method, result, std::move(args));
    }
    static NativeValue Text(const std::string& text) { return NativeValue::String(text); }

    // A new run of the store on the file: what it sells, and the problem it had with the file.
    std::string Start() {
        std::string problem;
        layer.StartStore(
            file,
            [](const std::string& id) -> std::optional<native::NativeStoreProduct> {
                if (id == Gold) return native::NativeStoreProduct{"Pouch", "500 Gold", "$1.99", "USD"};
                if (id == Chest) return native::NativeStoreProduct{"Chest", "3000 Gold", "$9.99", "USD"};
                return std::nullopt;
            },
            problem);
        return problem;
    }
    // What the store posted since the last delivery.
    std::vector<Posted> Deliver() {
        received.clear();
        Call("FlushNotificationQueue", NativeType::Boolean, {}, javaclass::NotificationQueueRunner);
        return received;
    }
    std::string FileText() const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Restore() {
        for (const std::string& id : {Gold, Chest}) Call("restorePurchase", NativeType::Void, {Text(id)});
    }
    void AskProductInformation() {
        Call("acquireProductInformationForProducts", NativeType::Boolean, {Text("[\"" + Gold + "\"]")});
    }

    NativeLayer& layer = NativeLayer::Instance();
    fs::path folder;
    std::string file;
    std::vector<Posted> received;
};

TEST_F(NativeStoreTest, WithoutAStartTheBillingCallsAnswerNothing) {
    EXPECT_FALSE(Call("startUsingService", NativeType::Boolean).AsBool());
    EXPECT_FALSE(Call("beginPurchase", NativeType::Boolean, {Text(Gold)}).AsBool());
    EXPECT_TRUE(Deliver().empty());
}

TEST_F(NativeStoreTest, BillingIsReadyAndDescribesWhatItSells) {
    EXPECT_EQ(Start(), "");
    Call("setupService", NativeType::Void);
    EXPECT_TRUE(Call("startUsingService", NativeType::Boolean).AsBool());
    EXPECT_EQ(Deliver(), (std::vector<Posted>{{"NOTIFICATION_BILLING_INITIALIZE_SUCCEEDED", ""}}));

    const std::string ids = boost::json::serialize(boost::json::array{Gold, "com.quorvalen.quorv.gone", Chest});
    EXPECT_TRUE(Call("acquireProductInformationForProducts", NativeType::Boolean, {Text(ids)}).AsBool());
    const std::vector<Posted> answer = Deliver();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].first, "NOTIFICATION_PURCHASE_PRODUCTINFORMATION");
    const boost::json::value expected = {
        {"HLV_ACQUIRE_PRODUCT_INFO_SUCCESSES_KEY", boost::json::array{Gold, Chest}},
        {"HLV_ACQUIRE_PRODUCT_INFO_FAILURES_KEY", boost::json::array{"com.quorvalen.quorv.gone"}}};
    EXPECT_EQ(boost::json::parse(answer[0].second), expected);

    const std::optional<std::string> info = Call("productInformation", NativeType::String, {Text(Chest)}).AsString();
    ASSERT_TRUE(info);
    const boost::json::value described = boost::json::parse(*info);
    EXPECT_EQ(described.at("title"), "Chest");
    EXPECT_EQ(described.at("description"), "3000 Gold");
    EXPECT_EQ(described.at("price"), "$9.99");
    EXPECT_EQ(described.at("currency"), "USD");
    EXPECT_FALSE(Call("productInformation", NativeType::String, {Text("com.quorvalen.quorv.gone")}).AsString());
    // A list that is no list of ids is not asked about.
    EXPECT_FALSE(Call("acquireProductInformationForProducts", NativeType::Boolean, {Text("[1]")}).AsBool());
    EXPECT_TRUE(Deliver().empty());
}

TEST_F(NativeStoreTest, APurchaseSucceedsOnTheNextDeliveryAndStaysOpenUntilFinished) {
    Start();
    EXPECT_TRUE(Call("beginPurchase", NativeType::Boolean, {Text(Gold)}).AsBool());
    // Kept before it is reported.
    EXPECT_EQ(FileText(), Gold + "\n");
    EXPECT_EQ(Deliver(), (std::vector<Posted>{{"NOTIFICATION_PURCHASE_SUCCEEDED", Gold}}));

    // Open: bought again, it fails; restored, it is reported again.
    EXPECT_TRUE(Call("beginPurchase", NativeType::Boolean, {Text(Gold)}).AsBool());
    EXPECT_EQ(Deliver(), (std::vector<Posted>{{"NOTIFICATION_PURCHASE_FAILED", "The item is already owned: " + Gold}}));
    AskProductInformation();
    Deliver();
    Restore();
    EXPECT_EQ(Deliver(), (std::vector<Posted>{{"NOTIFICATION_PURCHASE_SUCCEEDED", Gold}}));

    Call("finishPurchase", NativeType::Void, {Text(Gold)});
    EXPECT_EQ(FileText(), "");
    AskProductInformation();
    Deliver();
    Restore();
    EXPECT_TRUE(Deliver().empty());
    // What it does not sell is not begun.
    EXPECT_FALSE(Call("beginPurchase", NativeType::Boolean, {Text("com.quorvalen.quorv.gone")}).AsBool());
    EXPECT_FALSE(Call("beginPurchase", NativeType::Boolean, {NativeValue::NullString()}).AsBool());
    EXPECT_TRUE(Deliver().empty());
    EXPECT_EQ(FileText(), "");
}

// A success on its way is not reported again by a restore before the game's
// next product-information request: the game would take the second one, after
// it finished the first, for a purchase made elsewhere and grant it again.
TEST_F(NativeStoreTest, ASuccessOnItsWayIsNotReportedTwice) {
    Start();
    AskProductInformation();
    Call("beginPurchase", NativeType::Boolean, {Text(Gold)});
    // The product information is delivered first, and its restore comes
    // while the purchase's success is still to be delivered.
    Restore();
    EXPECT_EQ(Deliver(), (std::vector<Posted>{{"NOTIFICATION_PURCHASE_PRODUCTINFORMATION",
                                               R"({"HLV_ACQUIRE_PRODUCT_INFO_SUCCESSES_KEY":[")" + Gold +
                                                   R"("],"HLV_ACQUIRE_PRODUCT_INFO_FAILURES_KEY":[]})"},
                                              {"NOTIFICATION_PURCHASE_SUCCEEDED", Gold}}));
    Restore();
    EXPECT_TRUE(Deliver().empty());
}

TEST_F(NativeStoreTest, OpenPurchasesAreKeptAcrossRuns) {
    Start();
    Call("beginPurchase", NativeType::Boolean, {Text(Chest)});
    Call("beginPurchase", NativeType::Boolean, {Text(Gold)});
    Call("finishPurchase", NativeType::Void, {Text(Chest)});

    // The next run: reported again when restored, until finished.
    NewRun();
    EXPECT_EQ(Start(), "");
    Restore();
    EXPECT_EQ(Deliver(), (std::vector<Posted>{{"NOTIFICATION_PURCHASE_SUCCEEDED", Gold}}));
    Call("finishPurchase", NativeType::Void, {Text(Gold)});
    EXPECT_EQ(FileText(), "");
}

// A finish whose file cannot be written, while the file still holds the
// purchase: it stays open, as the next start would find it, and the game
// hears of it; finished once the file is written.
TEST_F(NativeStoreTest, AFinishTheFileCannotKeepLeavesThePurchaseOpen) {
    Start();
    Call("beginPurchase", NativeType::Boolean, {Text(Gold)});
    Call("beginPurchase", NativeType::Boolean, {Text(Chest)});
    Deliver();
    {
        // On a full disk the write of the one purchase left open fails.
        std::string error;
        {
            const FileSizeLimit fullDisk(8);
            try {
                Call("finishPurchase", NativeType::Void, {Text(Chest)});
            } catch (const native::NativeError& thrown) {
                error = thrown.what();
            }
        }
        EXPECT_NE(error.find("the store's file could not be written"), std::string::npos) << error;
    }
    EXPECT_EQ(FileText(), Gold + "\n" + Chest + "\n");
    EXPECT_TRUE(Call("beginPurchase", NativeType::Boolean, {Text(Chest)}).AsBool());
    EXPECT_EQ(Deliver(),
              (std::vector<Posted>{{"NOTIFICATION_PURCHASE_FAILED", "The item is already owned: " + Chest}}));
    Call("finishPurchase", NativeType::Void, {Text(Chest)});
    EXPECT_EQ(FileText(), Gold + "\n");

    // Where the file never held it (a file of other text, kept aside, whose
    // open purchases could not be written anew), it is finished.
    NewRun();
    { std::ofstream(file, std::ios::binary) << "not an id\n" << Gold << "\n"; }
    {
        std::string problem;
        {
            const FileSizeLimit fullDisk(8);
            problem = Start();
        }
        EXPECT_NE(problem.find("could not be written anew"), std::string::npos) << problem;
    }
    fs::create_directories(file);
    Restore();
    EXPECT_EQ(Deliver(), (std::vector<Posted>{{"NOTIFICATION_PURCHASE_SUCCEEDED", Gold}}));
    EXPECT_NO_THROW(Call("finishPurchase", NativeType::Void, {Text(Gold)}));
    Restore();
    EXPECT_TRUE(Deliver().empty());
}

// A purchase the store's file cannot keep is not made: begun but lost with
// the process, it would be paid for and never granted. The game hears why,
// nothing is reported, and the file is as it was.
TEST_F(NativeStoreTest, APurchaseTheFileCannotKeepDoesNotBegin) {
    const struct {
        const char* name;
        // Makes the file unwritable, and undoes what must be undone first.
        std::function<std::function<void()>()> block;
        const char* reason;
    } cases[] = {
        {"full disk",
         [] {
             auto fullDisk = std::make_shared<FileSizeLimit>(static_cast<rlim_t>(Chest.size() + 1));
             return std::function<void()>([fullDisk]() mutable { fullDisk.reset(); });
         },
         "File too large"},
        {"a folder in the file's place",
         [this] {
             fs::remove(file);
             fs::create_directories(file);
             return std::function<void()>([this] { fs::remove_all(file); });
         },
         "Is a directory"},
    };
    for (const auto& blocked : cases) {
        SCOPED_TRACE(blocked.name);
        NewRun();
        fs::remove_all(file);
        Start();
        // One purchase open already: the file holds it.
        Call("beginPurchase", NativeType::Boolean, {Text(Chest)});
        Deliver();
        const std::string before = FileText();
        const std::function<void()> undo = blocked.block();
        std::string error;
        try {
            Call("beginPurchase", NativeType::Boolean, {Text(Gold)});
        } catch (const native::NativeError& thrown) {
            error = thrown.what();
        }
        EXPECT_TRUE(Deliver().empty());
        const std::string after = fs::is_regular_file(file) ? FileText() : before;
        undo();
        EXPECT_NE(error.find("the purchase of " + Gold + " could not begin: the store's file could not be written (" +
                             blocked.reason + "): " + file),
                  std::string::npos)
            << error;
        EXPECT_EQ(after, before);
        // Once the file can be written, the purchase begins: none was left open.
        EXPECT_TRUE(Call("beginPurchase", NativeType::Boolean, {Text(Gold)}).AsBool());
        EXPECT_EQ(Deliver(), (std::vector<Posted>{{"NOTIFICATION_PURCHASE_SUCCEEDED", Gold}}));
    }
}

// What writes killed before their rename left goes at the next start; what
// a running process may be writing, and other files, stay.
TEST_F(NativeStoreTest, TemporariesOfKilledWritesGoAtTheNextStart) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    const std::string self = std::to_string(::getpid());
    const std::vector<std::pair<std::string, bool>> files = {
        {file + "." + dead + "-0.tmp", false},
        {file + "." + dead + "-12.tmp", false},
        {file + "." + self + "-3.tmp", true},
        {file + "." + self + "-4.tmp", false},
        {file + ".corrupt", true},
        {file + "." + dead + "-x.tmp", true},
        {file + "." + dead + ".tmp", true},
        {(folder / "Other.txt.1-0.tmp").string(), true},
    };
    for (const auto& [name, stays] : files) std::ofstream(name) << "partial";
    // Written ten minutes ago and more: no write of a live process takes so long.
    fs::last_write_time(file + "." + self + "-4.tmp", fs::file_time_type::clock::now() - std::chrono::minutes(11));
    { std::ofstream(file) << Gold << "\n"; }
    EXPECT_EQ(Start(), "");
    for (const auto& [name, stays] : files) EXPECT_EQ(fs::exists(name), stays) << name;
    Restore();
    EXPECT_EQ(Deliver(), (std::vector<Posted>{{"NOTIFICATION_PURCHASE_SUCCEEDED", Gold}}));
}

TEST_F(NativeStoreTest, AFileThatIsNotTheStoresIsKeptAsideAndItsIdsStayOpen) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Posted> reported;
    };
    const Case cases[] = {
        {"ids",
         Gold + "\r\n\n" + Chest + "\n" + Gold + "\n",
         {{"NOTIFICATION_PURCHASE_SUCCEEDED", Gold}, {"NOTIFICATION_PURCHASE_SUCCEEDED", Chest}}},
        {"other text",
         "not an id\n" + Chest + "\n" + std::string("\0\x01", 2) + "\n",
         {{"NOTIFICATION_PURCHASE_SUCCEEDED", Chest}}},
        {"too large", std::string(100 * 1024, 'x'), {}},
        {"too large after open purchases",
         Chest + "\n" + Gold + "\n" + std::string(100 * 1024, '\n') + Chest + "\n" + Gold.substr(0, 20),
         {{"NOTIFICATION_PURCHASE_SUCCEEDED", Chest}, {"NOTIFICATION_PURCHASE_SUCCEEDED", Gold}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        fs::remove(file + ".corrupt");
        { std::ofstream(file, std::ios::binary) << c.text; }
        const std::string problem = Start();
        const bool clean = c.name == std::string("ids") || c.name == std::string("empty");
        EXPECT_EQ(problem.empty(), clean) << problem;
        EXPECT_EQ(fs::exists(file + ".corrupt"), !clean);
        if (!clean) {
            std::ifstream aside(file + ".corrupt", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.text);
        }
        Call("restorePurchase", NativeType::Void);
        EXPECT_EQ(Deliver(), c.reported);
    }
    // A file kept aside before stays as it was: the next goes beside it.
    NewRun();
    { std::ofstream(file + ".corrupt", std::ios::binary) << "kept before"; }
    { std::ofstream(file, std::ios::binary) << "not an id\n" << Chest << "\n"; }
    EXPECT_NE(Start().find(file + ".corrupt.1"), std::string::npos);
    {
        std::ifstream first(file + ".corrupt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "kept before");
        std::ifstream second(file + ".corrupt.1", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "not an id\n" + Chest + "\n");
    }
    fs::remove(file + ".corrupt");
    fs::remove(file + ".corrupt.1");

    // A folder in the file's place is left there: it holds no purchase to
    // report, and keeps none (no purchase begins while it is there).
    NewRun();
    fs::remove(file);
    fs::create_directories(file);
    EXPECT_NE(Start(), "");
    Call("restorePurchase", NativeType::Void);
    EXPECT_TRUE(Deliver().empty());
    EXPECT_THROW(Call("beginPurchase", NativeType::Boolean, {Text(Gold)}), native::NativeError);
    EXPECT_TRUE(Deliver().empty());
    EXPECT_TRUE(fs::is_directory(file));
}

}  // namespace
