// The analytics queue and its sender thread, against an endpoint on the loopback interface.
#include "LoopbackListener.h"
#include "RecordingApp.h"

#include "Analytics/PCAnalytics.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The event travels as an address packed into the hub's integer argument. Callers pass a temporary
// that dies at the end of their statement, so a listener must copy the struct during Send and
// can't keep the pointer.
void PostEvent(const AnalyticsEvent& event)
{
    MessageHub::GetInstance().Send(CRC32String("AnalyticsPost"), reinterpret_cast<std::uintptr_t>(&event), 0);
}

// Splits a form body back into its fields, undoing the encoding.
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body)
{
    // Decoding runs on names and values after the body is split, so an encoded separator inside a
    // value can't break a field in two: "a%26b%3Dc" stays one value and becomes "a&b=c".
    auto decode = [](const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Two characters must follow the percent sign; one nearer the end of the text is kept
            // as it stands.
            if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                // Skips the two hex digits; the loop's own increment then passes the percent sign.
                i += 2;
            } else {
                // A bare plus stands for a space. A real plus arrives as %2B and is restored by
                // the branch above.
                out += s[i] == '+' ? ' ' : s[i];
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // The bound includes body.size() so that an empty last field counts: "a=1&" gives two fields,
    // and an empty body gives one pair of empty strings. The last field sets start to size + 1,
    // which ends the loop.
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string field = body.substr(start, end - start);
        // Only the first equals sign separates name from value. Without one, the whole field
        // becomes the name and the value is empty.
        const std::size_t equals = field.find('=');
        fields.emplace_back(decode(field.substr(0, equals)),
                            equals == std::string::npos ? "" : decode(field.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

class AnalyticsFixture : public testing::Test {
protected:
    // Built before the test body and destroyed after it, so its log can still be read once the
    // analytics object is gone.
    hxTest::RecordingApp app;
};

} // namespace

// The sender thread posts in the background; ending the analytics waits for it, so what the listener
// holds afterwards is everything that was sent.
TEST_F(AnalyticsFixture, EventsArriveInPostingOrderWithEveryFieldIntact)
{
    using Reply = hxTest::LoopbackListener::Reply;
    hxTest::LoopbackListener listener(Reply::kAnswers);
    // Held in an optional so that the test can destroy it with reset while the listener is still
    // alive to be read.
    std::optional<PCAnalytics> analytics(std::in_place, listener.Url(), "0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(analytics->IsSending());
    const std::string userId = analytics->GetUserIdString();
    // The user id is the CRC32 of the install id, written as a decimal number.
    EXPECT_EQ(userId, std::to_string(CRC32String("0123456789abcdef0123456789abcdef")));

    // This value holds the form's own separators. The next event adds a percent sign, a plus,
    // spaces and a two-byte UTF-8 character, so both must be encoded to survive the trip.
    PostEvent({userId.c_str(), "new-player", "", "a&b=c", "", ""});
    PostEvent(
        {userId.c_str(), "rodar-1-complete", "level-complete,rodar,rodar-1", "12.500000", "3", "100% sure + \xc3\xa9"});
    EXPECT_TRUE(listener.Bodies().empty()) << "nothing goes out before the flush";
    analytics->Flush();
    EXPECT_EQ(analytics->GetQueuedCount(), 0u);
    // The queue is already empty here. Had this flush posted anything, the count of two bodies
    // below would fail.
    analytics->Flush();
    analytics.reset();

    const std::vector<std::string> bodies = listener.Bodies();
    ASSERT_EQ(bodies.size(), 2u) << "an empty queue sends nothing";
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
}

// One event is flushed and the other is only queued when the object goes out of scope. The
// destructor must send the second one, and after the first.
TEST_F(AnalyticsFixture, EventsStillQueuedAtExitAreSent)
{
    hxTest::LoopbackListener listener(hxTest::LoopbackListener::Reply::kAnswers);
    {
        PCAnalytics analytics(listener.Url(), "");
        PostEvent({"", "flushed", "", "", "", ""});
        analytics.Flush();
        PostEvent({"", "queued", "", "", "", ""});
    }
    const std::vector<std::string> bodies = listener.Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    // Index 1 is the event name, which comes right after the user id in the body.
    EXPECT_EQ(DecodeForm(bodies[0])[1].second, "flushed");
    EXPECT_EQ(DecodeForm(bodies[1])[1].second, "queued");
}

// The endpoint holds the request unanswered until the flush has returned; the post still succeeds,
// so it was waiting for that answer while the game went on.
TEST_F(AnalyticsFixture, AFlushDoesNotWaitForTheEndpoint)
{
    hxTest::LoopbackListener listener(hxTest::LoopbackListener::Reply::kHeld);
    {
        PCAnalytics analytics(listener.Url(), "");
        PostEvent({"", "new-player", "", "", "", ""});
        analytics.Flush();
        // Reached only because Flush has returned: a Flush that waited for the answer would block
        // before Release, the call that lets the listener answer.
        ASSERT_TRUE(listener.WaitUntilHeld());
        listener.Release();
    }
    EXPECT_EQ(listener.Bodies().size(), 1u);
    EXPECT_FALSE(app.Logged("Analytics post failed"));
}

// An endpoint that never answers: the post under way at exit runs to its timeout, later ones get
// what is left of the exit's time, and the rest are dropped with a line.
TEST_F(AnalyticsFixture, AtExitASilentEndpointCostsOnlyTheExitTime)
{
    hxTest::LoopbackListener silent(hxTest::LoopbackListener::Reply::kSilent);
    {
        PCAnalytics analytics(silent.Url(), "");
        // No Flush follows, so all three events are still queued when the destructor starts.
        for (const char* event : {"a", "b", "c"})
            PostEvent({"", event, "", "", "", ""});
    }
    EXPECT_TRUE(app.Logged("Analytics post failed: Timeout was reached"));
    EXPECT_TRUE(app.Logged("events not sent by exit"));
}

TEST_F(AnalyticsFixture, WithoutAnEndpointBodiesAreOnlyLogged)
{
    // The last entry begins with "http" but names another scheme, so comparing only those four
    // letters would wrongly accept it.
    const std::string endpoints[] = {"", "ftp://127.0.0.1/", "file:///etc/passwd", "gopher://x", "httpx://x"};
    for (const std::string& endpoint : endpoints) {
        PCAnalytics analytics(endpoint, "");
        EXPECT_FALSE(analytics.IsSending()) << endpoint;
        EXPECT_STREQ(analytics.GetUserIdString(), "") << "no install id, no user id";
        PostEvent({"", "new-player", "", "", "", ""});
        analytics.Flush();
    }
    // The scheme is matched without regard to case.
    EXPECT_TRUE(PCAnalytics::IsAllowedEndpoint("HTTPS://example.invalid/"));
    // Empty fields keep their names in the body, so it has all six fields whatever the event
    // holds.
    EXPECT_TRUE(app.Logged("ANALYTICS-POST: userid=&event=new-player&eventTags=&param1=&param2=&param3="));
    EXPECT_TRUE(app.Logged("only http and https"));
}

// A listener left behind by the first object would be called after its destruction. The count of
// one shows that the second object still receives the event, and receives it once.
TEST_F(AnalyticsFixture, AnalyticsObjectsStopListeningWhenDestroyed)
{
    {
        PCAnalytics gone("", "");
    }
    PCAnalytics analytics("", "");
    PostEvent({"", "e", "", "", "", ""});
    EXPECT_EQ(analytics.GetQueuedCount(), 1u);
}
