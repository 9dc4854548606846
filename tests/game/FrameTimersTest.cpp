/*
 * Checks how the frame timers add up measured time, turn it into bars and queue those bars for
 * drawing. Time never comes from a clock: the stopwatches read one counter in the fixture, which
 * the tests advance by hand between Start and Stop, so expected times are exact. Passing true to
 * Start opens a new frame and makes the finished one the last; passing false adds to the current
 * one. A measured time therefore shows up as the last time only after a further Start with true.
 */
#include "tests/hxrender/EffectFilesFixture.h"

#include "Debug/FrameTimers.h"
#include "hxcore/platform/Timer.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"

namespace {

// A stopwatch that reads whatever the test last set.
class ScriptedTimer : public Timer {
public:
    // Keeps a reference, not a copy, so advancing the fixture's counter moves each stopwatch at
    // once; the counter must outlive them.
    explicit ScriptedTimer(std::uint64_t& now) : mNow(now) {}
    void Reset() override { mStart = mNow; }
    std::uint64_t GetElapsedMicroseconds() override { return mNow - mStart; }
    std::uint64_t GetDeltaMicroseconds() override { return 0; }

private:
    std::uint64_t& mNow;
    std::uint64_t mStart = 0;
};

class FrameTimersTest : public hxTest::EffectFilesFixture {
protected:
    void SetUp() override
    {
        EffectFilesFixture::SetUp();
        WriteEffect("diffuse.kfx", 4);
        renderer = std::make_unique<Renderer>(mDevice.get());
        overlay = renderer->CreateViewport(50, 0, 64);
        // The factory hands out a new stopwatch per call, each bound to the same counter.
        timers = std::make_unique<FrameTimers>(mDevice.get(), *renderer, overlay,
                                               [this] { return std::make_unique<ScriptedTimer>(now); });
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp: the timers were given the renderer and its
        // viewport, and the renderer was given the device of the base fixture.
        timers.reset();
        renderer.reset();
        EffectFilesFixture::TearDown();
    }

    // One timed piece of work in a new frame.
    void Measure(const char* name, std::uint64_t microseconds)
    {
        timers->Start(name, true);
        now += microseconds;
        timers->Stop(name);
    }

    std::uint64_t now = 0;
    std::unique_ptr<Renderer> renderer;
    Viewport* overlay = nullptr;
    std::unique_ptr<FrameTimers> timers;
};

} // namespace

TEST(FrameTimerBar, LengthAndColourFollowTheFrameBudgets)
{
    struct Case {
        std::uint64_t last, peak;
        std::uint32_t scale;
        float bar, tail;
        Colour colour;
    };
    const Colour green(0, 255, 0, 255), yellow(255, 255, 0, 255), red(255, 0, 0, 255);
    // A length of 1000 stands for scale frames of 1/60 s. At scale 3, 20000 us is 1.2 frames, so
    // 1.2 / 3 * 1000 = 400; 60000 us would give 1200 and is held at 1000. The colour follows the
    // last time alone: 20000 us is yellow at scale 3 and at scale 1, and a 30000 us peak leaves a
    // 10000 us bar green.
    const Case cases[] = {
        {20000, 20000, 3, 400.0f, 400.0f, yellow},   {60000, 60000, 3, 1000.0f, 1000.0f, red},
        {10000, 30000, 3, 200.0f, 600.0f, green},    {16666, 16666, 1, 999.96f, 999.96f, green},
        {20000, 20000, 1, 1000.0f, 1000.0f, yellow},
    };
    for (const Case& c : cases) {
        const TimerBarShape shape = ShapeTimerBar(c.last, c.peak, c.scale);
        SCOPED_TRACE(testing::Message() << c.last << " us at scale " << c.scale);
        EXPECT_NEAR(shape.barLength, c.bar, 0.05f);
        EXPECT_NEAR(shape.peakLength, c.tail, 0.05f);
        EXPECT_EQ(std::tie(shape.colour.r, shape.colour.g, shape.colour.b),
                  std::tie(c.colour.r, c.colour.g, c.colour.b));
    }
}

TEST_F(FrameTimersTest, TimersAccumulateUntilTheNextFrame)
{
    timers->AddTimer("update", 0);
    timers->AddTimer("update", 1); // already there
    Measure("update", 5000);
    timers->Start("update", false);
    now += 2000;
    timers->Stop("update");
    // Opens the next frame, so the last time becomes 5000 + 2000 = 7000, while these 1000 us
    // belong to a frame still in progress.
    Measure("update", 1000);
    FrameTimerBar* bar = timers->Find("update");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetLastMicroseconds(), 7000u);

    timers->Start("missing", true);
    timers->Stop("missing");
    EXPECT_TRUE(mApp.Logged("Unknown timer: missing"));

    timers->SetEnabled(false);
    timers->AddTimer("later", 0);
    EXPECT_EQ(timers->Find("later"), nullptr);
}

TEST_F(FrameTimersTest, ScaleTakesOneToNineFrames)
{
    // Pairs of requested and resulting scale: 10 and 0 lie outside the range and end at 3, while
    // the limits 9 and 1 are accepted.
    const std::pair<std::uint32_t, std::uint32_t> steps[] = {{10, 3}, {0, 3}, {9, 9}, {1, 1}, {3, 3}};
    for (const auto& [asked, kept] : steps) {
        timers->SetScale(asked);
        EXPECT_EQ(timers->GetScale(), kept) << asked;
    }
}

TEST_F(FrameTimersTest, RenderingQueuesTheBarsWithTheirPeaksAndTicks)
{
    timers->AddTimer("physics", 0);
    timers->AddTimer("render", 1);
    Measure("physics", 30000);
    // The new frame makes the 30 ms one both last and peak, so the first Render has no tail to
    // draw.
    Measure("physics", 10000);
    Measure("render", 1000);
    renderer->Begin();
    timers->Render(600.0f, nullptr);
    EXPECT_EQ(overlay->GetFragmentCount(), 4u) << "a bar and ticks each; no tail beyond the bar";
    renderer->End();

    timers->Start("physics", true); // the 10 ms frame is now the last, the 30 ms one the peak
    renderer->Begin();
    timers->Render(600.0f, nullptr);
    EXPECT_EQ(overlay->GetFragmentCount(), 5u);
    EXPECT_EQ(timers->Find("physics")->GetPeakMicroseconds(), 30000u);
    EXPECT_EQ(timers->Find("physics")->GetTickFragment().GetCount(), 4u * 6u);
    renderer->End();

    timers->ResetPeaks();
    EXPECT_EQ(timers->Find("physics")->GetPeakMicroseconds(), 0u);
}
