#include "LoopbackListener.h"
#include "RecordingApp.h"
#include "ScratchDir.h"

#include "Analytics/PCAnalytics.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"
#include "hxplatform/UserFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void PostEvent(const AnalyticsEvent& event)
{
    MessageHub::GetInstance().Send(CRC32String("AnalyticsPost"), reinterpret_cast<std::uintptr_t>(&event), 0);
}

// Splits a form body back into its fields, undoing the encoding.
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body)
{
    auto decode = [](const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i] == '+' ? ' ' : s[i];
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string field = body.substr(start, end - start);
        const std::size_t equals = field.find('=');
        fields.emplace_back(decode(field.substr(0, equals)),
                            equals == std::string::npos ? "" : decode(field.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

// A stored install-id file as it is written: the id and a line end.
bool IsStoredId(const std::string& text)
{
    return text.size() == 33 && text.back() == '\n' && text.find_first_not_of("0123456789abcdef") == 32;
}

class AnalyticsFixture : public testing::Test {
protected:
    hxTest::RecordingApp app;
};

} // namespace

TEST_F(AnalyticsFixture, EventsArriveInPostingOrderWithEveryFieldIntact)
{
    hxTest::LoopbackListener listener(true);
    PCAnalytics analytics(listener.Url(), "0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(analytics.IsSending());
    const std::string userId = analytics.GetUserIdString();
    EXPECT_EQ(userId, std::to_string(CRC32String("0123456789abcdef0123456789abcdef")));

    PostEvent({userId.c_str(), "new-player", "", "a&b=c", "", ""});
    PostEvent(
        {userId.c_str(), "rodar-1-complete", "level-complete,rodar,rodar-1", "12.500000", "3", "100% sure + \xc3\xa9"});
    EXPECT_TRUE(listener.Bodies().empty()) << "nothing goes out before the flush";
    analytics.Flush();
    EXPECT_EQ(analytics.GetQueuedCount(), 0u);

    const std::vector<std::string> bodies = listener.Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    using Fields = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(DecodeForm(bodies[0]), (Fields{{"userid", userId},
                                             {"event", "new-player"},
                                             {"eventTags", ""},
                                             {"param1", "a&b=c"},
                                             {"param2", ""},
                                             {"param3", ""}}));
    EXPECT_EQ(DecodeForm(bodies[1]), (Fields{{"userid", userId},
                                             {"event", "rodar-1-complete"},
                                             {"eventTags", "level-complete,rodar,rodar-1"},
                                             {"param1", "12.500000"},
                                             {"param2", "3"},
                                             {"param3", "100% sure + \xc3\xa9"}}));
    EXPECT_TRUE(app.Logged("ANALYTICS-POST: " + bodies[0]));
    EXPECT_TRUE(app.Logged("ANALYTICS-POST: " + bodies[1]));

    analytics.Flush();
    EXPECT_EQ(listener.Bodies().size(), 2u) << "an empty queue sends nothing";
}

TEST_F(AnalyticsFixture, WithoutAnEndpointBodiesAreOnlyLogged)
{
    const std::string endpoints[] = {"", "ftp://127.0.0.1/", "file:///etc/passwd", "gopher://x", "httpx://x"};
    for (const std::string& endpoint : endpoints) {
        PCAnalytics analytics(endpoint, "");
        EXPECT_FALSE(analytics.IsSending()) << endpoint;
        EXPECT_STREQ(analytics.GetUserIdString(), "") << "no install id, no user id";
        PostEvent({"", "new-player", "", "", "", ""});
        analytics.Flush();
    }
    EXPECT_TRUE(PCAnalytics::IsAllowedEndpoint("HTTPS://example.invalid/"));
    EXPECT_TRUE(app.Logged("ANALYTICS-POST: userid=&event=new-player&eventTags=&param1=&param2=&param3="));
    EXPECT_TRUE(app.Logged("only http and https"));
}

TEST_F(AnalyticsFixture, ASilentListenerCostsOnlyTheTimeout)
{
    hxTest::LoopbackListener silent(false);
    PCAnalytics analytics(silent.Url(), "");
    PostEvent({"", "new-player", "", "", "", ""});
    analytics.Flush();
    EXPECT_TRUE(app.Logged("Analytics post failed: Timeout was reached"));
}

TEST_F(AnalyticsFixture, AnalyticsObjectsStopListeningWhenDestroyed)
{
    {
        PCAnalytics gone("", "");
    }
    PCAnalytics analytics("", "");
    PostEvent({"", "e", "", "", "", ""});
    EXPECT_EQ(analytics.GetQueuedCount(), 1u);
}

TEST(UserFolder, TheInstallIdIsMadeOnceAndKept)
{
    hxTest::ScratchDir dir;
    hxTest::RecordingApp app;
    const hxPlatform::UserFolder folder(dir.Name() + "/user");
    const std::string id = folder.GetInstallId();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(dir.Read("user/install-id"), id + "\n");
    EXPECT_EQ(folder.GetInstallId(), id);
    EXPECT_NE(hxPlatform::UserFolder(dir.Name() + "/other").GetInstallId(), id);

    dir.Write("bad/install-id", "not an id\n");
    EXPECT_EQ(hxPlatform::UserFolder(dir.Name() + "/bad").GetInstallId(), "");
    EXPECT_EQ(dir.Read("bad/install-id"), "not an id\n") << "a stored file is never overwritten";
}

// Several first starts at once, released together: every one must end with the stored id, and no
// temporary file may be left beside it.
TEST(UserFolder, RacingFirstStartsAllReturnTheStoredId)
{
    struct Case {
        const char* name;
        const char* stored; // nullptr: no file
        bool folderExists;
    };
    const Case cases[] = {
        {"no folder", nullptr, false},
        {"empty folder", nullptr, true},
        {"kept id", "0123456789abcdef0123456789abcdef\n", true},
        {"malformed file", "not an id\n", true},
    };
    constexpr int kRounds = 8;
    constexpr int kRacers = 6;
    hxTest::RecordingApp app;
    for (const Case& c : cases) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            hxTest::ScratchDir dir;
            if (c.stored)
                dir.Write("user/install-id", c.stored);
            else if (c.folderExists)
                std::filesystem::create_directories(dir.Name() + "/user");
            const std::string path = dir.Name() + "/user";

            int start[2], results[2];
            ASSERT_EQ(::pipe(start), 0);
            ASSERT_EQ(::pipe(results), 0);
            std::vector<pid_t> racers;
            for (int i = 0; i < kRacers; ++i) {
                const pid_t pid = ::fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    ::close(start[1]);
                    char go;
                    (void)!::read(start[0], &go, 1); // returns once the parent closes its end
                    char line[34] = {};
                    const std::string id = hxPlatform::UserFolder(path).GetInstallId();
                    std::snprintf(line, sizeof line, "%-32s\n", id.c_str());
                    (void)!::write(results[1], line, 33); // below PIPE_BUF, so never interleaved
                    ::_exit(0);
                }
                racers.push_back(pid);
            }
            ::close(start[0]);
            ::close(start[1]);
            ::close(results[1]);
            for (pid_t pid : racers) {
                int status = 0;
                ::waitpid(pid, &status, 0);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }
            std::string all;
            char buffer[512];
            for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;)
                all.append(buffer, static_cast<std::size_t>(n));
            ::close(results[0]);

            // A fresh folder must end with one well-formed id; a malformed file is refused by everyone.
            const std::string stored = dir.Read("user/install-id");
            if (c.stored) {
                EXPECT_EQ(stored, c.stored) << "a stored file is never overwritten";
            } else {
                EXPECT_TRUE(IsStoredId(stored)) << stored;
            }
            const std::string expected = IsStoredId(stored) ? stored.substr(0, 32) : "";
            ASSERT_EQ(all.size(), 33u * kRacers);
            for (int i = 0; i < kRacers; ++i) {
                std::string got = all.substr(33u * i, 32);
                got.erase(got.find_last_not_of(' ') + 1);
                EXPECT_EQ(got, expected);
            }
            std::vector<std::string> entries;
            for (const auto& entry : std::filesystem::directory_iterator(path))
                entries.push_back(entry.path().filename().string());
            EXPECT_EQ(entries, std::vector<std::string>{"install-id"});
        }
    }
}

TEST(UserFolder, TheStandardPlaceFollowsTheEnvironment)
{
    struct Case {
        const char* xdg;
        const char* home;
        std::string path;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/vexaroon"},
        {nullptr, "/home/p", "/home/p/.local/share/vexaroon"},
        {"relative", "/home/p", "/home/p/.local/share/vexaroon"},
        {nullptr, nullptr, ""},
    };
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string xdgBefore = savedXdg ? savedXdg : "", homeBefore = savedHome ? savedHome : "";
    hxTest::RecordingApp app;
    auto set = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(hxPlatform::UserFolder().GetPath(), c.path);
    }
    set("XDG_DATA_HOME", savedXdg ? xdgBefore.c_str() : nullptr);
    set("HOME", savedHome ? homeBefore.c_str() : nullptr);
    EXPECT_EQ(hxPlatform::UserFolder("/given").GetPath(), "/given");
}
