/*
 * Tests fetching web addresses against a local test server: streaming an answer with progress
 * reports, saving it in the cache folder, redirects, size and time limits, cache file names and
 * what NavigateUrl refuses. Each fixture test gets its own cache folder, set before any request,
 * and server routes that answer with a fixed status, body and redirect target. Failures are
 * checked only by their message, which quotes the address exactly as it was passed. Limits come
 * from a settings file named through SetUserSettingsPath, which TearDown undoes together with the
 * cache folder.
 */
#include "runtime/url_loading.h"

#include "core/drives.h"
#include "platform/exceptions.h"
#include "platform/http.h"
#include "platform/user_settings.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "support/exception_message.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using namespace qva;
using qva::test::MessageOf;
using qva::test::HttpRoute;

namespace {

class UrlLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so two tests of one run
        // never share a cache folder; removing it first drops anything an earlier run left under
        // the same name.
        cache = fs::temp_directory_path() / ("qva_urlcache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(cache);
        platform::SetHttpCacheFolder(cache.string());
        std::string big(100000, 'x');
        // Byte i is 'a' + i % 26, so offsets can be checked later: byte 26 is 'a' again, and byte
        // 99999 is 'a' + 3, which is 'd'.
        for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
        server.Route("/data/file.bin", {200, big, ""});
        server.Route("/small.txt", {200, "hello", ""});
        // Only the two 302 routes carry a redirect target: one points to a web address on this
        // server, the other to an ftp address.
        server.Route("/moved", {302, "", server.Url("/small.txt")});
        server.Route("/toftp", {302, "", "ftp://127.0.0.1/x"});
        server.Route("/missing", {404, "gone", ""});
        server.Route("/broken", {500, "oops", ""});
    }
    void TearDown() override {
        // Undoes the settings path set by the limit tests and the cache folder from SetUp before
        // that folder is removed.
        platform::SetUserSettingsPath("");
        platform::SetHttpCacheFolder("");
        fs::remove_all(cache);
    }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path cache;
    test::VirtualDrives drives;
    test::HttpTestServer server;
};

}  // namespace

TEST_F(UrlLoadingTest, OpenUrlStreamReadsTheWholeAnswerWithProgress) {
    std::vector<std::pair<int64_t, int64_t>> reports;
    intptr_t seenId = 0;
    // The 77 given here must come back as the third argument of the progress calls; the test keeps
    // only the last one it sees.
    auto stream = OpenUrlStream(server.Url("/data/file.bin"), 77, [&](int64_t p, int64_t m, intptr_t id) {
        reports.emplace_back(p, m);
        seenId = id;
    });
    ASSERT_EQ(stream->GetSize(), 100000);
    std::string all = stream->ReadToEnd();
    EXPECT_EQ(all.substr(0, 3), "abc");
    EXPECT_EQ(all[99999], static_cast<char>('a' + 99999 % 26));
    // Seeking back after ReadToEnd shows the whole answer stays readable; offset 26 starts the
    // alphabet again.
    stream->SetPosition(26);
    char c = 0;
    stream->ReadBuffer(&c, 1);
    EXPECT_EQ(c, 'a');
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(seenId, 77);
    EXPECT_EQ(reports.back().first, 100000);
    EXPECT_EQ(reports.back().second, 100000);
    // Progress reports never go backwards and end at 100000 of 100000.
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_LE(reports[i - 1].first, reports[i].first);
}

TEST_F(UrlLoadingTest, RedirectsAreFollowedButOnlyToWebAddresses) {
    EXPECT_EQ(OpenUrlStream(server.Url("/moved"))->ReadToEnd(), "hello");
    std::string addr = server.Url("/toftp");
    // A redirect to ftp fails the load, and the message names the address that was asked for, not
    // the redirect target.
    EXPECT_EQ(MessageOf([&] { OpenUrlStream(addr); }), "Cannot load Url \"" + addr + "\"");
}

TEST_F(UrlLoadingTest, FailuresNameTheAddressAsGiven) {
    // Covers error statuses 404 and 500, a port with nothing listening, non-web schemes and an
    // empty address.
    for (const std::string& addr : {server.Url("/missing"), server.Url("/broken"), std::string("http://127.0.0.1:1/x"),
                                    std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x"), std::string("")}) {
        EXPECT_EQ(MessageOf([&] { OpenUrlStream(addr); }), "Cannot load Url \"" + addr + "\"") << addr;
        EXPECT_EQ(MessageOf([&] { DownloadToCache(addr); }), "Cannot load Url \"" + addr + "\"") << addr;
    }
    // A failed download leaves nothing in the cache.
    EXPECT_TRUE(!fs::exists(cache) || fs::is_empty(cache));
}

TEST_F(UrlLoadingTest, DownloadToCacheStoresTheFileInTheCacheFolder) {
    int reports = 0;
    std::string file = DownloadToCache(server.Url("/data/file.bin"), 5, [&](int64_t, int64_t, intptr_t id) {
        EXPECT_EQ(id, 5);
        ++reports;
    });
    EXPECT_GT(reports, 0);
    // The result is a drive-letter path; Resolve maps it to the host file, which must sit directly
    // in the cache folder.
    ASSERT_EQ(file[1], ':');
    std::string host = Drives().Resolve(file).host;
    EXPECT_EQ(fs::path(host).parent_path(), cache);
    EXPECT_EQ(Slurp(host).size(), 100000u);
    // The same address lands in the same file, replaced by the newer answer.
    server.Route("/data/file.bin", {200, "new", ""});
    EXPECT_EQ(DownloadToCache(server.Url("/data/file.bin")), file);
    EXPECT_EQ(Slurp(host), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 1);
}

TEST_F(UrlLoadingTest, AnAnswerBeyondTheDataSizeLimitFails) {
    const test::TempDir settings;
    // A limit of 99999 bytes: the 100000-byte file is one byte over, /unannounced sends no length
    // so the limit must catch it while reading, and /fits is exactly at the limit.
    settings.WriteFile("settings.ini", "[Limits]\nMaxDataSize=99999\n");
    platform::SetUserSettingsPath(settings / "settings.ini");
    HttpRoute unannounced{200, std::string(100000, 'u'), ""};
    unannounced.omitLength = true;
    server.Route("/unannounced", unannounced);
    server.Route("/fits", {200, std::string(99999, 'f'), ""});
    for (const std::string& addr : {server.Url("/data/file.bin"), server.Url("/unannounced")}) {
        EXPECT_EQ(MessageOf([&] { OpenUrlStream(addr); }), "Cannot load Url \"" + addr + "\"") << addr;
        EXPECT_EQ(MessageOf([&] { DownloadToCache(addr); }), "Cannot load Url \"" + addr + "\"") << addr;
    }
    EXPECT_TRUE(!fs::exists(cache) || fs::is_empty(cache));
    EXPECT_EQ(OpenUrlStream(server.Url("/fits"))->GetSize(), 99999);
}

TEST_F(UrlLoadingTest, AnOpenedAnswerLivesInAFileUntilTheStreamIsFreed) {
    auto stream = OpenUrlStream(server.Url("/data/file.bin"));
    // The answer is kept in one cache file while the stream lives and is removed once the stream
    // is freed.
    ASSERT_TRUE(fs::exists(cache));
    EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 1);
    EXPECT_EQ(fs::file_size(fs::directory_iterator(cache)->path()), 100000u);
    EXPECT_EQ(stream->ReadToEnd().size(), 100000u);
    stream.reset();
    EXPECT_TRUE(fs::is_empty(cache));
}

TEST_F(UrlLoadingTest, ARequestEndsAtTheTimeLimit) {
    const test::TempDir settings;
    // The route stalls for 10000 ms, far longer than the time limit of 1 set here.
    settings.WriteFile("settings.ini", "[Limits]\nHttpTimeLimit=1\n");
    platform::SetUserSettingsPath(settings / "settings.ini");
    HttpRoute slow{200, std::string(1000, 's'), ""};
    slow.stallMs = 10000;
    server.Route("/slow", slow);
    const std::string addr = server.Url("/slow");
    EXPECT_EQ(MessageOf([&] { OpenUrlStream(addr); }), "Cannot load Url \"" + addr + "\"");
}

TEST(HttpRedirects, ASecureAddressIsNeverRedirectedToPlainHttp) {
    // An https address allows only https redirects, whatever the scheme's case; a bare "https:"
    // gets both schemes.
    EXPECT_STREQ(platform::RedirectProtocolsFor("https://example.org/a"), "https");
    EXPECT_STREQ(platform::RedirectProtocolsFor("HTTPS://example.org/a"), "https");
    EXPECT_STREQ(platform::RedirectProtocolsFor("http://example.org/a"), "http,https");
    EXPECT_STREQ(platform::RedirectProtocolsFor("https:"), "http,https");
}

TEST(UrlCacheName, NoAddressChoosesAPathOutsideTheCache) {
    for (const std::string& addr :
         {std::string("http://h/a/../../../etc/passwd"), std::string("http://h/.."), std::string("http://h/"),
          std::string("http://h/%2e%2e%2fx"), std::string("http://h/a\\..\\b"), std::string("http://h/.hidden"),
          std::string("http://h/x?y=/../../z"), std::string("http://h/") + std::string(1000, 'n')}) {
        // Whatever the address holds (traversal, encoded dots, backslashes, a leading dot, slashes
        // in the query, a 1000-character path), the name is one non-empty path part of at most 100
        // characters that does not start with a dot.
        std::string name = CacheFileNameForUrl(addr);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find('/'), std::string::npos) << addr;
        EXPECT_EQ(name.find('\\'), std::string::npos) << addr;
        EXPECT_NE(name[0], '.') << addr;
        EXPECT_NE(name, "..");
        EXPECT_LE(name.size(), 100u);
    }
    // Addresses differing only in the query get different names; the name keeps the file's own
    // name after a 16-character prefix.
    EXPECT_NE(CacheFileNameForUrl("http://h/f.bin?a=1"), CacheFileNameForUrl("http://h/f.bin?a=2"));
    EXPECT_EQ(CacheFileNameForUrl("http://h/f.bin").substr(16), "_f.bin");
}

TEST(NavigateUrl, RefusesWhatIsNotAWebOrMailAddress) {
    // A file address, something that looks like a command-line option, a script address and an
    // empty string are all refused with the same message.
    for (std::string addr : {"file:///etc/passwd", "-x", "javascript:alert(1)", ""})
        EXPECT_EQ(MessageOf([&] { NavigateUrl(addr); }), "Cannot load Url \"" + addr + "\"");
}
