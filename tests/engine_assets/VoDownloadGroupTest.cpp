// Group downloads, bundle promotion and config downloads end to end, against
// loopback content peers.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

#include "ArchiveTestSupport.h"
#include "DownloadServiceTestSupport.h"
#include "DownloadTestSupport.h"
#include "engine/assets/VoArchiveReader.h"
#include "engine/assets/VoDlcManager.h"
#include "engine/assets/VoDownloadFileGroupRequest.h"
#include "engine/config/appconfig/VoConfigDownloads.h"
#include "engine/config/manager/VoConfigManager.h"
#include "engine/config/manager/VoConfigService.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/server/VoServerSettings.h"
#include "engine/server/VoTransferLimits.h"
#include "tests/support/PeakMemory.h"

namespace {

using download_test::DownloadServiceFixture;
using download_test::ReadFile;
using download_test::WriteFile;
namespace fs = std::filesystem;

class VoDownloadGroupTest : public DownloadServiceFixture {
protected:
    // Starts a group of files against the primary peer, without a fallback, and returns while it
    // is still running. What StartRequests hands back is disposed at once, because the tests wait
    // by running frames until the group is complete. The callback only counts, so a group that
    // completed twice would be noticed.
    std::shared_ptr<VoDownloadFileGroupRequest> StartFiles(const std::vector<std::string>& paths) {
        auto request = std::make_shared<VoDownloadFileGroupRequest>(
            VoDownloadFileGroupRequest::MakeFileList(paths),
            VoEngineFilePath(VoEngineFolderTypes::TemporaryCachePath, "", "", "", std::nullopt), primary.Url(""),
            std::nullopt, [this](std::shared_ptr<VoDownloadFileGroupResponse>, bool) { ++completions; });
        VoServer::Instance().StartRequests({request})->Dispose();
        return request;
    }
    // Builds the peer's path from the manifest's file name, so the manifest must be installed
    // before this is called.
    static std::string BundleRemote(const std::string& id) { return "/AssetBundles/Android/" + Info(id)->FileName(); }
};

TEST_F(VoDownloadGroupTest, AFailedItemMakesTheGroupAnErrorWhileTheOthersAreStaged) {
    primary.AddFile("/Config/a.voa", "aaa");
    primary.AddFile("/Config/c.voa", "ccc");
    // The peer has no b.voa and answers 404, which becomes the status of the whole group.
    auto group = StartFiles({"Config/a.voa", "Config/b.voa", "Config/c.voa"});
    EXPECT_FLOAT_EQ(group->GetProgress(), 0.0f);
    ASSERT_TRUE(FramesUntil([&] { return group->IsComplete(); }));
    EXPECT_EQ(completions, 1);
    // Progress counts finished items and not successful ones, so it reaches 1 with one item
    // failed.
    EXPECT_FLOAT_EQ(group->GetProgress(), 1.0f);
    auto response = group->Response();
    EXPECT_TRUE(response->IsError());
    EXPECT_EQ(response->HttpStatus(), 404);
    EXPECT_EQ(response->Responses().size(), 3u);
    // Staging drops the Config folder of the remote path: Config/a.voa ends up as
    // Downloaded/a.voa.
    EXPECT_EQ(ReadFile(Cache("Downloaded/a.voa")), "aaa");
    EXPECT_EQ(ReadFile(Cache("Downloaded/c.voa")), "ccc");
    EXPECT_FALSE(fs::exists(Cache("Downloaded/b.voa")));
}

TEST_F(VoDownloadGroupTest, TheNoProgressWatchdogCancelsTheGroup) {
    AppSettings("", std::chrono::milliseconds(300));
    auto config = VoAppConfig::Instance();
    // The times are set so that only the watchdog can end the group: it fires after 300 ms without
    // progress, while the peer waits 3 s and the request itself may take 5 s. The group has to end
    // within 2 s.
    config->DownloadRequestTimeout->SetValue(TimeSpan::FromSeconds(5));
    primary.AddFile("/Config/slow.voa", "slow");
    primary.SetFault("/Config/slow.voa", {.delayBeforeHeaders = std::chrono::seconds(3)});
    auto group = StartFiles({"Config/slow.voa"});
    ASSERT_TRUE(FramesUntil([&] { return group->IsComplete(); }, std::chrono::seconds(2)));
    EXPECT_EQ(LogCount("Group download no progress time-out."), 1);
    EXPECT_TRUE(group->Response()->IsError());
    EXPECT_EQ(group->Response()->ErrorMessage(), "Group cancelled");
    // A cancelled group has no answer from a server to report, so its HTTP status is 0 and its
    // socket status is the general unknown error.
    EXPECT_EQ(group->Response()->HttpStatus(), 0);
    EXPECT_EQ(group->Response()->SocketStatus(), VoWebExceptionStatus::UnknownError);
}

TEST_F(VoDownloadGroupTest, ABundleSharedByTwoGroupsIsFetchedOnce) {
    Manifest(bundle_test::Entry("a") + "," + bundle_test::Entry("b") + "," + bundle_test::Entry("c"));
    for (const char* id : {"a", "b", "c"}) primary.AddFile(BundleRemote(id), std::string("bytes of ") + id);
    // The delay keeps the request for b open while the second group is started, so the two groups
    // really overlap.
    primary.SetFault(BundleRemote("b"), {.delayBeforeHeaders = std::chrono::milliseconds(100)});
    auto first = std::make_shared<VoAssetBundleInfoList>();
    first->Add(Info("a"));
    first->Add(Info("b"));
    auto second = std::make_shared<VoAssetBundleInfoList>();
    second->Add(Info("b"));
    second->Add(Info("c"));
    VoDlcManager dlc;
    auto one = dlc.StartDownload(first, primary.Url(""), std::nullopt, nullptr);
    auto two = dlc.StartDownload(second, primary.Url(""), std::nullopt, nullptr);
    EXPECT_TRUE(dlc.IsDownloading());
    ASSERT_TRUE(FramesUntil([&] { return one->IsComplete() && two->IsComplete(); }));
    EXPECT_EQ(primary.RequestCount(BundleRemote("b")), 1);
    EXPECT_FALSE(one->Response()->IsError());
    EXPECT_FALSE(two->Response()->IsError());
    // b is the second item of the first group and the first item of the second. Both items must
    // hold the same response, not two equal ones.
    const auto& shared = one->DownloadRequests()[1]->Response();
    EXPECT_EQ(shared, two->DownloadRequests()[0]->Response());
    // The manager is asked one frame after the groups end, which gives it a turn to drop them.
    Frame();
    EXPECT_FALSE(dlc.IsDownloading());
}

// -- hostile peers and settings ---------------------------------------------

// An address that cannot be fetched is the download's error, with the address
// in the log, never a throw out of the group's start.
TEST_F(VoDownloadGroupTest, ABadAddressIsAnErrorAnswerOfTheGroupAndItsItems) {
    struct Case {
        const char* url;
        std::optional<std::string> fallback;
        const char* logged;
    };
    // A null url stands for the good address of the primary peer, so the third case has nothing
    // wrong but its fallback.
    const Case cases[] = {
        {"notaurl", std::nullopt, "Not an absolute address: notaurl"},
        {"http://", std::nullopt, "No host in address: http://"},
        {nullptr, std::string("bogus"), "Bad fallback download address: Not an absolute address: bogus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // Each case counts from zero, so the check for one completion covers this case alone.
        completions = 0;
        const std::string url = c.url != nullptr ? c.url : primary.Url("");
        std::shared_ptr<VoDownloadFileGroupRequest> group;
        // Building the request must not throw either, which is why the constructor is checked as
        // well as the start.
        ASSERT_NO_THROW(group = std::make_shared<VoDownloadFileGroupRequest>(
                            VoDownloadFileGroupRequest::MakeFileList({"Config/a.voa"}),
                            VoEngineFilePath(VoEngineFolderTypes::TemporaryCachePath, "", "", "", std::nullopt), url,
                            c.fallback, [this](std::shared_ptr<VoDownloadFileGroupResponse>, bool) { ++completions; }));
        ASSERT_NO_THROW(VoServer::Instance().StartRequests({group})->Dispose());
        ASSERT_TRUE(FramesUntil([&] { return group->IsComplete(); }));
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(group->Response()->IsError());
        EXPECT_NE(group->Response()->ErrorMessage().find(c.logged), std::string::npos)
            << group->Response()->ErrorMessage();
        // A bad address cannot get better by trying again, so there is one attempt and no retry.
        EXPECT_EQ(group->DownloadRequests().at(0)->Download()->Attempts, 1);
        EXPECT_GE(LogCount(c.logged), 1);
    }
    // No request reached the peer, not even in the case with a good main address: the bad fallback
    // ends the download before anything is sent.
    EXPECT_EQ(primary.RequestCount("/Config/a.voa"), 0);

    // The bundle path answers the same way.
    Manifest(bundle_test::Entry("a"));
    auto list = std::make_shared<VoAssetBundleInfoList>();
    list->Add(Info("a"));
    VoDlcManager dlc;
    auto bundles = dlc.StartDownload(list, "notaurl", std::nullopt, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return bundles->IsComplete(); }));
    EXPECT_TRUE(bundles->Response()->IsError());
}

// Progress is bytes received: a reply without a length that keeps arriving
// slower than the watchdog's time-out is never cancelled.
TEST_F(VoDownloadGroupTest, AReplyWithoutALengthThatKeepsArrivingIsNotCancelled) {
    // The body takes 1200 / 100 = 12 pieces at 100 ms each, about 1.2 s in all, which is several
    // times the 250 ms time-out. Each gap is shorter than the time-out, so counting received bytes
    // keeps the group alive. Without a length no share of the total could be worked out.
    AppSettings("", std::chrono::milliseconds(250));
    primary.AddPatternFile("/Config/trickle.voa", 1200);
    primary.SetFault("/Config/trickle.voa",
                     {.noLength = true, .trickleBytes = 100, .trickleEvery = std::chrono::milliseconds(100)});
    auto group = StartFiles({"Config/trickle.voa"});
    ASSERT_TRUE(FramesUntil([&] { return group->IsComplete(); }));
    EXPECT_FALSE(group->Response()->IsError()) << group->Response()->ErrorMessage();
    EXPECT_EQ(LogCount("Group download no progress time-out."), 0);
    EXPECT_EQ(fs::file_size(Cache("Downloaded/trickle.voa")), 1200u);
}

// A reply that is not the whole file it announces is never staged.
TEST_F(VoDownloadGroupTest, LengthsThatDoNotAddUpAreNeverStaged) {
    // Without retries the single broken reply decides the result, and no second attempt can cover
    // it up.
    AppSettings(R"("DownloadRetries": 0)");
    struct Case {
        const char* path;
        testsupport::ContentFault fault;
    };
    // The file has 100 bytes. A second length of 40 contradicts the first, an announced 150 leaves
    // 50 bytes owed, and closing after 60 leaves 40 owed.
    const Case cases[] = {
        {"/Config/twice.voa", {.secondLength = 40}},
        {"/Config/longer.voa", {.announcedLength = 150}},
        {"/Config/cut.voa", {.closeAfter = 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        primary.AddFile(c.path, std::string(100, 'x'));
        primary.SetFault(c.path, c.fault);
        auto group = StartFiles({std::string(c.path).substr(1)});
        ASSERT_TRUE(FramesUntil([&] { return group->IsComplete(); }));
        EXPECT_TRUE(group->Response()->IsError());
        // Dropping seven characters removes the Config folder with its leading slash, so
        // /Config/cut.voa is looked for as Downloaded/cut.voa.
        EXPECT_FALSE(fs::exists(Cache("Downloaded" + std::string(c.path).substr(7))));
    }
}

// A 2 GiB body, made as it is sent, under a file limit of 8 MiB: the
// download ends at the limit, writes no more than it, and stages nothing.
TEST_F(VoDownloadGroupTest, ADownloadEndsAtTheLimitOfItsKind) {
    AppSettings(R"("DownloadRetries": 1)");
    VoAppConfig::Instance()->DownloadReadTimeout->SetValue(TimeSpan::FromSeconds(5));
    VoTransferLimits limits;
    // 8 << 20 is 8388608, the number expected in the error text below.
    limits.MaxFileDownloadBytes = 8 << 20;
    VoTransferLimits::Set(limits);
    // An announced length can be refused from the headers. Without one, the limit can only be
    // noticed by counting the bytes as they arrive, so both ways are run.
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "unannounced");
        const std::string path = announced ? "/Config/huge.voa" : "/Config/endless.voa";
        primary.AddPatternFile(path, std::int64_t{2} << 30);
        if (!announced) primary.SetFault(path, {.noLength = true});
        // Measuring starts before the group does. Growth below 128 MiB for a 2 GiB body shows that
        // the body is not collected in memory.
        testsupport::PeakMemory peak;
        auto group = StartFiles({path.substr(1)});
        ASSERT_TRUE(FramesUntil([&] { return group->IsComplete(); }, std::chrono::seconds(20)));
        EXPECT_TRUE(group->Response()->IsError());
        EXPECT_NE(group->Response()->ErrorMessage().find("larger than the limit of 8388608 bytes"), std::string::npos)
            << group->Response()->ErrorMessage();
        const std::string received = group->DownloadRequests().at(0)->Download()->DestinationPath();
        // There may be no partial file at all, which counts as zero bytes. If there is one, it
        // must not be larger than the limit.
        EXPECT_LE(fs::exists(received) ? fs::file_size(received) : 0u, 8u << 20);
        EXPECT_FALSE(fs::exists(Cache("Downloaded" + path.substr(7))));
        EXPECT_LT(peak.GrowthBytes(), std::int64_t{128} << 20) << peak.GrowthBytes();
    }
    // The limits are shared by all downloads, so the defaults are put back for the tests that
    // follow.
    VoTransferLimits::Set(VoTransferLimits{});
}

// A manifest entry is a plain name: one that climbs out of the bundles
// folder gets no file anywhere.
TEST_F(VoDownloadGroupTest, ABundleIdThatIsAPathWritesNothing) {
    Manifest(bundle_test::Entry("../stray/escaped"));
    const std::string remote = "/AssetBundles/Android/../stray/escaped.uab";
    // The file is served under the path as written and also under the path with the dots resolved.
    // A client that sent either form would get an answer, so the error expected below cannot come
    // from a missing file.
    primary.AddFile(remote, "evil");
    primary.AddFile("/AssetBundles/stray/escaped.uab", "evil");
    auto list = std::make_shared<VoAssetBundleInfoList>();
    list->Add(Info("../stray/escaped"));
    // The list takes the entry even though its validation reports a problem, so the download
    // itself has to refuse it.
    ASSERT_NE(list->Get(0), nullptr);
    EXPECT_TRUE(list->Get(0)->DoCustomValidation().has_value());
    VoDlcManager dlc;
    auto group = dlc.StartDownload(list, primary.Url(""), std::nullopt, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return group->IsComplete(); }));
    EXPECT_TRUE(group->Response()->IsError());
    EXPECT_FALSE(dlc.PromoteDownloadedGroup(*group->Response()));
    // Staging is the AssetBundles folder in the cache, and one step up from it leads to stray
    // beside that folder. The persistent root is checked in the same way, in case promotion wrote
    // there.
    for (const std::string& root :
         {platform::Application::GetTemporaryCachePath(), platform::Application::GetPersistentDataPath()}) {
        EXPECT_FALSE(fs::exists(fs::path(root) / "stray")) << root;
    }
}

// Cancelling a group whose item was merged into another group's leaves the
// other group's download running. The peer holds the shared reply until the
// cancel is done, and the time-outs are long enough for any machine's speed.
TEST_F(VoDownloadGroupTest, CancellingAGroupWithAMergedItemLeavesTheOtherGroupsDownload) {
    AppSettings("", std::chrono::minutes(2));
    Manifest(bundle_test::Entry("a") + "," + bundle_test::Entry("b") + "," + bundle_test::Entry("c"));
    primary.AddFile(BundleRemote("a"), "bytes of a");
    primary.AddFile(BundleRemote("b"), "bytes of b");
    primary.AddFile(BundleRemote("c"), "bytes of c");
    VoAppConfig::Instance()->DownloadRequestTimeout->SetValue(TimeSpan::FromMinutes(2));
    primary.SetFault(BundleRemote("b"), {.held = true});
    auto first = std::make_shared<VoAssetBundleInfoList>();
    first->Add(Info("b"));
    auto second = std::make_shared<VoAssetBundleInfoList>();
    second->Add(Info("a"));
    second->Add(Info("b"));
    VoDlcManager dlc;
    auto one = dlc.StartDownload(first, primary.Url(""), std::nullopt, nullptr);
    auto two = dlc.StartDownload(second, primary.Url(""), std::nullopt, nullptr);
    // The merged item appears in the group's list only after some frames, and the checks below
    // read it by index.
    ASSERT_TRUE(FramesUntil([&] { return two->DownloadRequests().size() == 2; }));
    ASSERT_TRUE(two->DownloadRequests()[1]->WasOptimized());
    // Waiting until the request has reached the peer makes sure that the cancel meets a running
    // transfer and not one still to be sent.
    ASSERT_TRUE(FramesUntil([&] { return primary.RequestCount(BundleRemote("b")) == 1; }));
    two->Cancel();
    ASSERT_TRUE(FramesUntil([&] { return two->IsComplete(); }));
    EXPECT_TRUE(two->Response()->IsError());
    // This has to be checked before the release: while the peer holds the reply, the first group
    // can only be complete if the cancel ended it.
    EXPECT_FALSE(one->IsComplete());
    primary.Release(BundleRemote("b"));
    ASSERT_TRUE(FramesUntil([&] { return one->IsComplete(); }));
    EXPECT_FALSE(one->Response()->IsError()) << one->Response()->ErrorMessage();
    // Still one request, so the first group's download was left alone and not started over.
    EXPECT_EQ(primary.RequestCount(BundleRemote("b")), 1);

    // A whole group merged into an equal one leaves it the same way (a bundle
    // of its own: the cancelled request for a may still reach the peer).
    primary.SetFault(BundleRemote("c"), {.held = true});
    auto list = std::make_shared<VoAssetBundleInfoList>();
    list->Add(Info("c"));
    // Later counts are compared with this one, so requests already made for c would not disturb
    // the check.
    const int before = primary.RequestCount(BundleRemote("c"));
    auto sent = dlc.StartDownload(list, primary.Url(""), std::nullopt, nullptr);
    // The same list is started twice. The second group as a whole attaches itself to the first and
    // sends nothing of its own.
    auto merged = dlc.StartDownload(list, primary.Url(""), std::nullopt, nullptr);
    ASSERT_TRUE(merged->WasOptimized());
    ASSERT_TRUE(FramesUntil([&] { return primary.RequestCount(BundleRemote("c")) == before + 1; }));
    merged->Cancel();
    ASSERT_TRUE(FramesUntil([&] { return merged->IsComplete(); }));
    EXPECT_TRUE(merged->Response()->IsError());
    EXPECT_EQ(merged->Response()->ErrorMessage(), "Group cancelled");
    // Answered like a group whose items were cancelled: no HTTP status.
    EXPECT_EQ(merged->Response()->HttpStatus(), 0);
    EXPECT_EQ(merged->Response()->SocketStatus(), VoWebExceptionStatus::UnknownError);
    // The held reply keeps the sending group open here, as above, so a cancel that spread to it
    // would be visible.
    EXPECT_FALSE(sent->IsComplete());
    primary.Release(BundleRemote("c"));
    ASSERT_TRUE(FramesUntil([&] { return sent->IsComplete(); }));
    EXPECT_FALSE(sent->Response()->IsError()) << sent->Response()->ErrorMessage();
    EXPECT_EQ(primary.RequestCount(BundleRemote("c")), before + 1);
}

// A file that not even the superuser may remove while its immutable flag is
// set; the flag goes with the guard.
class ImmutableFile {
public:
    explicit ImmutableFile(std::string path) : _path(std::move(path)) {}
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    ~ImmutableFile() {
        // The flag is cleared only if this guard set it. Left in place, it would keep the test's
        // folders from being removed.
        if (_set) Flag(false);
    }
    // Returns false where the file system does not know the flag or the process lacks the right to
    // set it; the caller then has to do without the guard.
    bool Set() { return _set = Flag(true); }

private:
    // Reads the present flags, changes the one bit and writes them back, so the file's other flags
    // stay as they were. A read-only descriptor is enough for these calls. It returns false if
    // opening, reading or writing fails, and the descriptor is closed in each case where it was
    // opened.
    bool Flag(bool on) const {
        const int fd = open(_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return done;
    }
    std::string _path;
    // True only after the flag was really set, which is what the destructor goes by.
    bool _set = false;
};

class VoDlcPromotionTest : public VoDownloadGroupTest {
protected:
    // Hashes the bytes through a small file in the cache with the engine's own function, so the
    // value put in the manifest has the form that the engine computes.
    static std::string Md5(const std::string& bytes) {
        const std::string path = Cache("md5-probe");
        WriteFile(path, bytes);
        return VoFileUtils::FileMd5(path);
    }
    // Downloads the given bundles as one group, runs frames until it ends and returns the response
    // for the caller to promote. The ids are looked up in the manifest, which must be in place
    // first. Nothing is promoted here, so a test can change files between the download and the
    // promotion.
    std::shared_ptr<VoDownloadBundleGroupResponse> Download(VoDlcManager& dlc, const std::vector<std::string>& ids) {
        auto list = std::make_shared<VoAssetBundleInfoList>();
        for (const std::string& id : ids) list->Add(Info(id));
        auto group = dlc.StartDownload(list, primary.Url(""), std::nullopt, nullptr);
        EXPECT_TRUE(FramesUntil([&] { return group->IsComplete(); }));
        return group->Response();
    }
};

TEST_F(VoDlcPromotionTest, AGzipStagedBundleBecomesPlainAndObsoleteFilesGo) {
    const std::string plain = "plain bundle bytes";
    // Size and hash describe the plain bytes, while the peer sends gzip. Promotion must therefore
    // check what it has expanded, not what was staged.
    Manifest(
        bundle_test::Entry("a", "\"FileSize\": " + std::to_string(plain.size()) + ", \"Md5\": \"" + Md5(plain) + "\"") +
        "," + bundle_test::Entry("keep"));
    primary.AddFile(BundleRemote("a"), archive_test::Gzip(plain));
    // The file named old.uab has no entry in the manifest and is obsolete. keep is named there
    // without being part of this download, and notes.txt is no bundle, so both must survive the
    // sweep.
    Downloaded("old.uab", bundle_test::Contents("old"));
    Downloaded(Info("keep")->FileName(), bundle_test::Contents("keep"));
    WriteFile(DownloadedFile("notes.txt"), "kept");

    VoDlcManager dlc;
    auto response = Download(dlc, {"a"});
    ASSERT_FALSE(response->IsError());
    EXPECT_TRUE(dlc.PromoteDownloadedGroup(*response));
    EXPECT_EQ(ReadFile(DownloadedFile(Info("a")->FileName())), plain);
    EXPECT_FALSE(fs::exists(Bundle("a").DownloadedStagingPath.GetPath()));
    EXPECT_FALSE(fs::exists(DownloadedFile("old.uab")));
    EXPECT_TRUE(fs::exists(DownloadedFile(Info("keep")->FileName())));
    EXPECT_TRUE(fs::exists(DownloadedFile("notes.txt")));
    // Asking also clears the answer: the first call reports the promotion and the second finds
    // nothing new.
    EXPECT_TRUE(dlc.DidPromoteBundles());
    EXPECT_FALSE(dlc.DidPromoteBundles());

    // Promoted before: the staged file is gone, the persistent one stands.
    EXPECT_TRUE(dlc.PromoteDownloadedGroup(*response));
}

// A promotion killed mid-copy leaves its bundle's temporary beside the
// bundles; a manifest of other hashes never writes that name again, so the
// next full promotion sweeps it with the obsolete files. A temporary of a
// bundle the manifest names is its next promotion's to write.
TEST_F(VoDlcPromotionTest, TemporariesOfKilledCopiesGoWithTheObsoleteFiles) {
    Manifest(bundle_test::Entry("a") + "," + bundle_test::Entry("keep"));
    primary.AddFile(BundleRemote("a"), "fine a");
    Downloaded(Info("keep")->FileName(), bundle_test::Contents("keep"));
    // Only this temporary is swept, because its bundle is not in the manifest. The one for keep
    // has an entry, the folder is not a file, and notes.tmp does not carry a bundle's name.
    WriteFile(DownloadedFile("old.uab.tmp"), "half of an older bundle");
    WriteFile(DownloadedFile(Info("keep")->FileName() + ".tmp"), "half of this bundle");
    fs::create_directories(DownloadedFile("folder.uab.tmp"));
    WriteFile(DownloadedFile("notes.tmp"), "kept");

    VoDlcManager dlc;
    auto response = Download(dlc, {"a"});
    ASSERT_FALSE(response->IsError()) << response->ErrorMessage();
    EXPECT_TRUE(dlc.PromoteDownloadedGroup(*response));
    EXPECT_EQ(ReadFile(DownloadedFile(Info("a")->FileName())), "fine a");
    EXPECT_TRUE(fs::exists(DownloadedFile(Info("keep")->FileName())));
    EXPECT_FALSE(fs::exists(DownloadedFile("old.uab.tmp")));
    EXPECT_TRUE(fs::exists(DownloadedFile(Info("keep")->FileName() + ".tmp")));
    EXPECT_TRUE(fs::is_directory(DownloadedFile("folder.uab.tmp")));
    EXPECT_TRUE(fs::exists(DownloadedFile("notes.tmp")));
    // The sweep leaves the folder behind, so the test removes it itself.
    fs::remove(DownloadedFile("folder.uab.tmp"));
}

// A copy that fails on the target's side keeps the staged file for the next
// promotion; one whose staged bytes cannot become the bundle (damaged gzip,
// more than the manifest's size) drops them, so the next start downloads the
// bundle again. Neither deletes a promoted bundle.
TEST_F(VoDlcPromotionTest, AFailedCopyDeletesNothingAndKeepsOnlyAGoodStagedFile) {
    struct Case {
        const char* name;
        std::string staged;
        std::string manifestMembers;
        bool targetBlocked;
        bool keptStaged;
    };
    // A small file that expands to 8 MiB. Together with a manifest size of 4 it shows that
    // expanding stops at the manifest's size.
    const std::string bomb = archive_test::Gzip(std::string(8 << 20, 'z'));
    const Case cases[] = {
        {"target blocked", "fine too", "", true, true},
        {"damaged gzip", "\x1f\x8b not really gzip", "", false, false},
        {"past the manifest's size", bomb, "\"FileSize\": 4", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one id with different manifest entries, so the bundles known from the
        // case before have to go first.
        Manager().ResetForTests();
        fs::remove_all(fs::path(DownloadedFile("x")).parent_path());
        Manifest(bundle_test::Entry("a", c.manifestMembers) + "," + bundle_test::Entry("b"));
        // The first case keeps its staged file. It would pass for a finished download in the next
        // case, and the new bytes would not be fetched.
        fs::remove(Bundle("a").DownloadedStagingPath.GetPath());
        primary.AddFile(BundleRemote("a"), c.staged);
        primary.AddFile(BundleRemote("b"), "fine");
        Downloaded("old.uab", bundle_test::Contents("old"));
        // A folder under the name of the copy's temporary file stops the copy on the target's
        // side, while the staged bytes are good.
        if (c.targetBlocked) fs::create_directories(DownloadedFile(Info("a")->FileName() + ".tmp"));
        VoDlcManager dlc;
        auto response = Download(dlc, {"a", "b"});
        ASSERT_FALSE(response->IsError());
        EXPECT_FALSE(dlc.PromoteDownloadedGroup(*response));
        EXPECT_EQ(fs::exists(Bundle("a").DownloadedStagingPath.GetPath()), c.keptStaged);
        EXPECT_FALSE(fs::is_regular_file(DownloadedFile(Info("a")->FileName())));
        // b is promoted although a failed, so one bad bundle does not hold back the others of its
        // group.
        EXPECT_EQ(ReadFile(DownloadedFile(Info("b")->FileName())), "fine");
        // Obsolete files are swept only after a full promotion. Until then old.uab stays, and the
        // promotion is not reported as done even though b was copied.
        EXPECT_TRUE(fs::exists(DownloadedFile("old.uab")));
        EXPECT_FALSE(dlc.DidPromoteBundles());
    }
    // The log runs on over the whole loop, so this is one line for each of the three cases.
    EXPECT_EQ(LogCount("Promotion to persistent storage : Failed"), 3);
    EXPECT_GE(LogCount("AssetBundle holds more than 4 bytes"), 1);
}

// A file where the persistent bundle folder belongs: every copy fails, the
// promotion reports it and keeps the staged files, and nothing is thrown at
// the caller, whose task would never end.
TEST_F(VoDlcPromotionTest, AFileInPlaceOfTheBundleFolderFailsThePromotion) {
    Manifest(bundle_test::Entry("a") + "," + bundle_test::Entry("b"));
    primary.AddFile(BundleRemote("a"), "fine a");
    primary.AddFile(BundleRemote("b"), "fine b");
    // The folder is found as the parent of a made-up bundle name, so the test does not have to
    // spell out its place.
    const fs::path folder = fs::path(DownloadedFile("x")).parent_path();
    fs::remove_all(folder);
    WriteFile(folder.string(), "not a folder");
    VoDlcManager dlc;
    auto response = Download(dlc, {"a", "b"});
    ASSERT_FALSE(response->IsError()) << response->ErrorMessage();
    // The value starts as true, so the check below passes only if the call really returned false.
    bool promoted = true;
    EXPECT_NO_THROW(promoted = dlc.PromoteDownloadedGroup(*response));
    EXPECT_FALSE(promoted);
    EXPECT_FALSE(dlc.DidPromoteBundles());
    EXPECT_TRUE(fs::exists(Bundle("a").DownloadedStagingPath.GetPath()));
    EXPECT_TRUE(fs::exists(Bundle("b").DownloadedStagingPath.GetPath()));
    EXPECT_EQ(ReadFile(folder.string()), "not a folder");
    // Two copies failed but the group is reported once.
    EXPECT_EQ(LogCount("Promotion to persistent storage : Failed"), 1);
    // Takes the file away again, so that the folder can be created there later.
    fs::remove(folder);
}

// An obsolete file that cannot be removed is named and left; the rest still
// go, the promoted bundles stand and the promotion ends as a full one, where
// it threw at the caller, whose task would never end.
TEST_F(VoDlcPromotionTest, AnObsoleteFileThatCannotBeRemovedIsNamedAndTheOthersGo) {
    Manifest(bundle_test::Entry("a"));
    primary.AddFile(BundleRemote("a"), "fine a");
    // Removed from the last name to the first: the failure comes first.
    Downloaded("old1.uab", bundle_test::Contents("old"));
    // With old2 handled before old1, the sweep has to go on after a failure for old1 to disappear.
    // In the other order, stopping at the failure would not be noticed.
    Downloaded("old2.uab", bundle_test::Contents("old"));
    VoDlcManager dlc;
    auto response = Download(dlc, {"a"});
    ASSERT_FALSE(response->IsError()) << response->ErrorMessage();
    const std::string stuck = DownloadedFile("old2.uab");
    // The flag is set after the file is written and before the promotion runs. The guard is a
    // local, so it clears the flag when the test body ends, before the fixture cleans up.
    ImmutableFile guard(stuck);
    // Setting the flag needs a right that ordinary processes lack and a file system that supports
    // it, so the test is skipped where either is missing.
    if (!guard.Set()) GTEST_SKIP() << "the immutable flag cannot be set here";
    bool promoted = false;
    EXPECT_NO_THROW(promoted = dlc.PromoteDownloadedGroup(*response));
    EXPECT_TRUE(promoted);
    EXPECT_TRUE(dlc.DidPromoteBundles());
    EXPECT_EQ(ReadFile(DownloadedFile(Info("a")->FileName())), "fine a");
    EXPECT_TRUE(fs::exists(stuck));
    EXPECT_FALSE(fs::exists(DownloadedFile("old1.uab")));
    EXPECT_EQ(LogCount("Deleting asset bundle FAILURE: "), 1);
    // The end of the sweep is logged in spite of the failure, so the sweep ran through to its end.
    EXPECT_EQ(LogCount("Completed removing obsolete asset bundles from persistent storage"), 1);
}

TEST_F(VoDlcPromotionTest, AFileThatDoesNotMatchTheManifestIsNotPromotedAndIsFetchedAgain) {
    const std::string plain = "the real bundle";
    // Both texts have 15 bytes, so in the second case the size matches and only the hash can tell
    // them apart.
    const std::string wrongSameSize = "the fake bundle";
    struct Case {
        const char* name;
        std::string members;
    };
    // The first entry asks for 16 bytes, which neither text has. The second describes the real
    // bundle exactly.
    const Case cases[] = {
        {"size", "\"FileSize\": " + std::to_string(plain.size() + 1)},
        {"md5", "\"FileSize\": " + std::to_string(plain.size()) + ", \"Md5\": \"" + Md5(plain) + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manager().ResetForTests();
        Manifest(bundle_test::Entry("a", c.members));
        fs::remove_all(fs::path(DownloadedFile("x")).parent_path());
        primary.AddFile(BundleRemote("a"), wrongSameSize);
        VoDlcManager dlc;
        auto response = Download(dlc, {"a"});
        ASSERT_FALSE(response->IsError());
        EXPECT_FALSE(dlc.PromoteDownloadedGroup(*response));
        EXPECT_FALSE(fs::exists(DownloadedFile(Info("a")->FileName())));
        EXPECT_FALSE(fs::exists(Bundle("a").DownloadedStagingPath.GetPath()));
        // The check happens on the copy's temporary file, which must not be left behind when the
        // copy is turned down.
        EXPECT_FALSE(fs::exists(DownloadedFile(Info("a")->FileName() + ".tmp")));

        // The next download fetches it again.
        const int before = primary.RequestCount(BundleRemote("a"));
        // The peer now serves the real bytes under the same path. One more request shows that the
        // dropped staged file was not taken for a finished download.
        primary.AddFile(BundleRemote("a"), plain);
        response = Download(dlc, {"a"});
        EXPECT_EQ(primary.RequestCount(BundleRemote("a")), before + 1);
        const bool sizeOnlyWrong = std::string(c.name) == "size";
        // The real bytes satisfy the second entry and are promoted. The first still asks for 16
        // bytes and gets 15, so it is turned down again.
        EXPECT_EQ(dlc.PromoteDownloadedGroup(*response), !sizeOnlyWrong);
        if (!sizeOnlyWrong) {
            EXPECT_EQ(ReadFile(DownloadedFile(Info("a")->FileName())), plain);
        }
    }
}

// -- config downloads ----------------------------------------------------------

// Answers every fetch at once with no configs.
class EmptyConfigService final : public IVoConfigService {
public:
    std::string Name() const override { return "EmptyConfigService"; }
    // Calls back before it returns, so no test has to wait for this service and the archive
    // download is the only thing that takes frames.
    void FetchConfigs(VoOnFetchConfigs callback) override { callback({}, std::nullopt); }
};

class ConfigDownloadTest : public DownloadServiceFixture {
protected:
    // The service, the download connection and the archive extractor are put in place before a
    // manager exists, so that it finds them when a test starts a fetch. The two peers serve as its
    // main and fallback addresses.
    void SetUp() override {
        DownloadServiceFixture::SetUp();
        VoConfigService::Instance().SetService(std::make_shared<EmptyConfigService>());
        VoDownloadService::ConnectToStartup();
        VoArchiveReader::InstallAsArchiveExtractor();
        VoConfigManagerHooks hooks;
        // Names the archives to fetch, here only pack.voa. The manager gets this list from the
        // hook and not from a file.
        hooks.ConfigDownloads = []() -> std::optional<VoConfigDownloadsReference> {
            auto file = std::make_shared<VoConfigDownloads>();
            file->DecodeJson(R"({"Configs": ["pack.voa"]})", VoValueSource::AppBundle);
            return VoConfigDownloadsReference{"g-downloads", file};
        };
        hooks.ReloadABTests = [] {};
        hooks.ResetCachedText = [] {};
        manager = std::make_unique<VoConfigManager>(hooks);
        manager->Cdn = std::make_shared<VoServerSettings>(primary.Url(""));
        manager->CdnFallback = std::make_shared<VoServerSettings>(fallback.Url(""));
        // The entry has a path and the guid g-app. Promotion names the file after the guid, so the
        // tests look for g-app.voconfig and not for AppConfig.voconfig.
        archive = archive_test::BuildArchive({{"Config/AppConfig.voconfig", "g-app", R"({"BuildNumber": 42})"}});
    }
    void TearDown() override {
        // The manager goes first, while the downloader and the config service it uses are still
        // there. Both are then reset, so that nothing of this fixture reaches the next test, and
        // the base class cleans up last.
        manager.reset();
        VoConfigManager::SetDownloader(nullptr);
        VoConfigService::Instance().SetService(nullptr);
        DownloadServiceFixture::TearDown();
    }
    static fs::path Promoted(const std::string& guid) {
        return fs::path(platform::Application::GetPersistentDataPath()) / "Config" / (guid + ".voconfig");
    }

    // Held by pointer so that a test can replace it with a new manager over the same folders,
    // which stands for the next start of the app.
    std::unique_ptr<VoConfigManager> manager;
    archive_test::BuiltArchive archive;
};

TEST_F(ConfigDownloadTest, FetchStagePromoteAndReadThePromotedLayer) {
    primary.AddFile("/Config/pack.voa", archive.bytes);
    manager->TryStartFetchConfigs();
    EXPECT_TRUE(manager->IsCdnDownloadActive());
    ASSERT_TRUE(FramesUntil([&] { return !manager->IsCdnDownloadActive(); }));
    EXPECT_TRUE(fs::exists(Cache("ConfigStageCdn/pack.voa")));
    // The end of the download alone does not mean success, so readiness is checked before anything
    // is promoted.
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());
    manager->PromotePendingConfig();
    EXPECT_TRUE(fs::exists(Promoted("g-app")));
    // The number comes from inside the archive, so finding it shows that the entry was unpacked
    // and not just that a file was created.
    EXPECT_NE(ReadFile(Promoted("g-app").string()).find("42"), std::string::npos);

    // The next start finds the archive staged and fetches nothing.
    manager = std::make_unique<VoConfigManager>(
        VoConfigManagerHooks{[] {
                                 auto file = std::make_shared<VoConfigDownloads>();
                                 file->DecodeJson(R"({"Configs": ["pack.voa"]})", VoValueSource::AppBundle);
                                 return std::optional(VoConfigDownloadsReference{"g-downloads", file});
                             },
                             [] {}, [] {}});
    manager->TryStartFetchConfigs();
    EXPECT_FALSE(manager->IsCdnDownloadActive());
    // The staged archive is enough to make the new manager ready, and the request count below
    // stays at the one request of the first start.
    EXPECT_TRUE(manager->IsConfigReadyForPromotion());
    EXPECT_EQ(primary.RequestCount("/Config/pack.voa"), 1);
}

TEST_F(ConfigDownloadTest, ADownloadInterruptedHalfwayPromotesNothing) {
    AppSettings(R"("DownloadRetries": 0)");
    // This older config has to outlive the failed download and disappear only when the new set is
    // promoted.
    folders.Persistent("Config/g-old.voconfig", "{}");
    const auto half = static_cast<std::int64_t>(archive.bytes.size() / 2);
    primary.AddFile("/Config/pack.voa", archive.bytes);
    // The connection is closed after half of the archive, which leaves a partial file to resume
    // from.
    primary.SetFault("/Config/pack.voa", {.closeAfter = half});
    manager->TryStartFetchConfigs();
    ASSERT_TRUE(FramesUntil([&] { return !manager->IsCdnDownloadActive(); }));
    EXPECT_FALSE(manager->IsConfigReadyForPromotion());
    // Promotion is called although nothing is ready. It must then change nothing: no new file
    // appears and the old one stays.
    manager->PromotePendingConfig();
    EXPECT_FALSE(fs::exists(Cache("ConfigStageCdn/pack.voa")));
    EXPECT_FALSE(fs::exists(Promoted("g-app")));
    EXPECT_TRUE(fs::exists(Promoted("g-old")));

    // The next check resumes from the bytes received and promotes the whole set.
    primary.ClearFault("/Config/pack.voa");
    manager->TryStartFetchConfigs();
    ASSERT_TRUE(FramesUntil([&] { return !manager->IsCdnDownloadActive(); }));
    // The range must begin at the number of bytes already received: after 250 bytes of a 500-byte
    // archive, the request asks for the part from 250 on. A request from the start would mean that
    // the first half was thrown away.
    EXPECT_EQ(primary.Requests("/Config/pack.voa").back().range,
              "bytes=" + std::to_string(half) + "-" + std::to_string(archive.bytes.size()));
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());
    manager->PromotePendingConfig();
    EXPECT_TRUE(fs::exists(Promoted("g-app")));
    // A full promotion replaces the whole set, so the config that is not in the new archive goes.
    EXPECT_FALSE(fs::exists(Promoted("g-old")));
}

// A partial archive of one version is never completed with the bytes of
// another: the resume carries the first reply's validator, and a changed
// file is fetched whole.
TEST_F(ConfigDownloadTest, APartialArchiveOfAnOlderVersionIsFetchedAgainWhole) {
    AppSettings(R"("DownloadRetries": 0)");
    // The two versions differ in their digits only and have the same length, so a mixture of both
    // halves would still have the right size. The long run of digits puts version-specific bytes
    // well inside the archive.
    const archive_test::BuiltArchive v1 = archive_test::BuildArchive(
        {{"Config/AppConfig.voconfig", "g-app", R"({"BuildNumber": 11, "x": ")" + std::string(400, '1') + "\"}"}});
    const archive_test::BuiltArchive v2 = archive_test::BuildArchive(
        {{"Config/AppConfig.voconfig", "g-app", R"({"BuildNumber": 22, "x": ")" + std::string(400, '2') + "\"}"}});
    // If the lengths differed, a wrong mixture could be found by its size alone and the test would
    // prove less.
    ASSERT_EQ(v1.bytes.size(), v2.bytes.size());
    primary.AddFile("/Config/pack.voa", v1.bytes);
    primary.SetFault("/Config/pack.voa", {.closeAfter = static_cast<std::int64_t>(v1.bytes.size() / 2)});
    manager->TryStartFetchConfigs();
    ASSERT_TRUE(FramesUntil([&] { return !manager->IsCdnDownloadActive(); }));
    // Half of the first version is now on disk but not staged, which is where the second fetch
    // begins.
    EXPECT_FALSE(manager->IsConfigReadyForPromotion());

    primary.AddFile("/Config/pack.voa", v2.bytes);  // a new version, with a new tag
    primary.ClearFault("/Config/pack.voa");
    manager->TryStartFetchConfigs();
    ASSERT_TRUE(FramesUntil([&] { return !manager->IsCdnDownloadActive(); }));
    for (const auto& request : primary.Requests("/Config/pack.voa")) EXPECT_EQ(request.range, "");
    // Comparing all the bytes is what rules out a mixture, since the length alone could not.
    EXPECT_EQ(ReadFile(Cache("ConfigStageCdn/pack.voa")), v2.bytes);
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());
    manager->PromotePendingConfig();
    // Both versions use the guid g-app and so the same file name. Only the content tells which of
    // them was promoted.
    EXPECT_NE(ReadFile(Promoted("g-app").string()).find("22"), std::string::npos);
}

}  // namespace
