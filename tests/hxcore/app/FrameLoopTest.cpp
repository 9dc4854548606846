#include "hxcore/app/FrameLoop.h"
#include "RecordingApp.h"
#include "hxcore/app/MessagePump.h"
#include "hxcore/platform/Timer.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Hands out scripted frame times; 1 ms once the script runs out.
class FakeTimer : public Timer {
public:
    explicit FakeTimer(std::vector<uint64_t> deltas) : mDeltas(deltas.begin(), deltas.end()) {}
    void Reset() override {}
    uint64_t GetElapsedMicroseconds() override { return 0; }
    uint64_t GetDeltaMicroseconds() override
    {
        if (mDeltas.empty())
            return 1000;
        const uint64_t delta = mDeltas.front();
        mDeltas.pop_front();
        return delta;
    }

private:
    std::deque<uint64_t> mDeltas;
};

// Reports a quit on the given pass (counting from 1), or when one was posted.
class FakePump : public hxCore::MessagePump {
public:
    bool Pump() override
    {
        mEvents += "P";
        return ++mPasses == mQuitOnPass || mQuitPosted;
    }
    int mPasses = 0;
    int mQuitOnPass = -1;
    bool mQuitPosted = false;
    std::string& mEvents;
    explicit FakePump(std::string& events) : mEvents(events) {}
};

// Answers Update from a script and writes every call into one event string: P pump, U update, R render.
class ScriptedApp : public hxTest::RecordingApp {
public:
    int Update(float dt) override
    {
        mEvents += "U";
        mDts.push_back(dt);
        if (mOnUpdate)
            mOnUpdate(static_cast<int>(mDts.size()));
        const int result = mResults.empty() ? 1 : mResults.front();
        if (!mResults.empty())
            mResults.pop_front();
        return result;
    }
    void Render() override { mEvents += "R"; }

    std::string mEvents;
    std::vector<float> mDts;
    std::deque<int> mResults;
    std::function<void(int)> mOnUpdate;
};

} // namespace

TEST(FrameLoop, UpdateResultsDecideRenderingAndTheEnd)
{
    struct Case {
        std::deque<int> results;
        const char* events;
    };
    const Case cases[] = {
        {{1, 1, 0}, "PURPURPU"}, // 0: no render, loop ends
        {{2}, "PUR"},            // any other value: one last render, then the end
        {{1, -1}, "PURPUR"},
    };
    for (const Case& c : cases) {
        ScriptedApp app;
        app.mResults = c.results;
        FakeTimer timer({});
        FakePump pump(app.mEvents);
        hxCore::RunFrameLoop(app, timer, pump);
        EXPECT_EQ(app.mEvents, c.events);
    }
}

TEST(FrameLoop, QuitEndsThePassBeforeAnyUpdate)
{
    ScriptedApp app;
    FakeTimer timer({});
    FakePump pump(app.mEvents);
    pump.mQuitOnPass = 1;
    hxCore::RunFrameLoop(app, timer, pump);
    EXPECT_EQ(app.mEvents, "P");

    // A quit posted during an update is seen at the next pump.
    ScriptedApp posting;
    FakePump laterPump(posting.mEvents);
    posting.mOnUpdate = [&](int n) { laterPump.mQuitPosted = n == 2; };
    hxCore::RunFrameLoop(posting, timer, laterPump);
    EXPECT_EQ(posting.mEvents, "PURPURP");
}

TEST(FrameLoop, VariableStepPassesEachFrameTimeUnclamped)
{
    ScriptedApp app;
    app.mResults = {1, 1, 0};
    FakeTimer timer({0, 5000, 2000000});
    FakePump pump(app.mEvents);
    hxCore::RunFrameLoop(app, timer, pump);
    EXPECT_EQ(app.mDts, (std::vector<float>{0.0f, 0.005f, 2.0f}));
}

TEST(FrameLoop, FixedStepAccumulatesUntilOneHundredTwentiethOfASecond)
{
    struct Case {
        std::vector<uint64_t> deltas;
        const char* events;
        std::vector<float> dts;
    };
    const Case cases[] = {
        {{5000, 5000}, "PRPU", {0.010f}}, // first pass renders without an update
        {{8333, 1}, "PRPU", {0.008334f}}, // just below the step waits; reaching it updates
        {{8334}, "PU", {0.008334f}},
        {{2000000}, "PU", {2.0f}},                                 // a stall is one big update, no sub-steps
        {{3000, 3000, 3000, 9000}, "PRPRPURPU", {0.009f, 0.009f}}, // the accumulator restarts at zero
    };
    for (const Case& c : cases) {
        ScriptedApp app;
        app.mFixedTimeStep = 1;
        app.mResults.assign(c.dts.size() - 1, 1);
        app.mResults.push_back(0);
        FakeTimer timer(c.deltas);
        FakePump pump(app.mEvents);
        hxCore::RunFrameLoop(app, timer, pump);
        EXPECT_EQ(app.mEvents, c.events) << c.events;
        ASSERT_EQ(app.mDts.size(), c.dts.size());
        for (std::size_t i = 0; i < c.dts.size(); ++i)
            EXPECT_FLOAT_EQ(app.mDts[i], c.dts[i]) << c.events;
    }
}

TEST(FrameLoop, TheFixedStepFlagIsReadOnEveryPass)
{
    ScriptedApp app;
    app.mFixedTimeStep = 1;
    app.mOnUpdate = [&](int n) {
        app.mFixedTimeStep = 0;
        if (n == 2)
            app.mResults = {0};
    };
    FakeTimer timer({4000, 4000, 1000});
    FakePump pump(app.mEvents);
    hxCore::RunFrameLoop(app, timer, pump);
    EXPECT_EQ(app.mEvents, "PRPRPURPU");
    EXPECT_FLOAT_EQ(app.mDts[1], 0.001f);
}
