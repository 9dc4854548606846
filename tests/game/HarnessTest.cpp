/*
 * Checks that input recorded from a session replays as the same input on the same update. Scripted
 * pad and key states drive a live mapper, a recorder turns its values into text, and the text
 * becomes timed frames that a replay mapper plays back. The live loops poll, update the recorder
 * and then read; the replay loops update by the same frame time and then read, so both lists of
 * answers line up by index. Further tests cover the binary frame reader, the text parser, saving
 * and loading through the file manager, and whole game runs that record and then replay.
 */
#include "GameFixture.h"
#include "ScratchDir.h"
#include "ScriptedInput.h"

#include "Input/RecordingText.h"
#include "Input/ResultsFileDevice.h"
#include "Input/vxHarnessInputMapper.h"
#include "Input/vxHarnessInputRecorder.h"
#include "Settings/GameSettings.h"
#include "hxcore/filesystem/FileManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// A frame time exact in binary.
constexpr float kDt = 1.0f / 64.0f;

// The game's mapper over scripted devices, with a recorder on it.
struct LiveRecording {
    LiveRecording()
    {
        live.BindDefaults(&input.pad, &input.keyboard);
        live.SetFocus(1);
    }
    hxTest::ScriptedInput input;
    vxInputActionMapper live;
    // Declared after live because it is built from it. Members are destroyed in reverse order, so
    // the recorder also goes before the mapper it watches.
    vxHarnessInputRecorder recorder{live};
};

// The sample's values as the mapper's own actions answer them.
InputSample Sample(const hxCore::InputActionMapper& mapper)
{
    InputSample s;
    // The order here fixes the meaning of analog[0] to analog[3]. Frame() and the reader tests
    // index the same array directly, so the order must not change alone.
    const std::uint32_t axes[] = {kActionLeftStickX, kActionLeftStickY, kActionLookX, kActionLookY};
    for (int i = 0; i < InputSample::kAnalogCount; ++i)
        s.analog[i] = mapper.GetValue(axes[i], 1);
    const std::uint32_t actions[] = {kActionJump,         kActionExplode, kActionHelpBox,
                                     kActionHelpContinue, kActionDash,    kActionAim};
    // Each action takes three flags in a row: pressed, held, released. Dash is entry 4 and so
    // fills flags 12 to 14, and Aim is entry 5 and fills 15 to 17.
    for (int a = 0; a < 6; ++a) {
        s.flags[a * 3] = mapper.IsPressed(actions[a], 1);
        s.flags[a * 3 + 1] = mapper.IsHeld(actions[a], 1);
        s.flags[a * 3 + 2] = mapper.IsReleased(actions[a], 1);
    }
    return s;
}

bool SameSample(const InputSample& a, const InputSample& b)
{
    // The text keeps six decimals of a stick value.
    for (int i = 0; i < InputSample::kAnalogCount; ++i)
        if (std::fabs(a.analog[i] - b.analog[i]) > 1e-6f)
            return false;
    // Index 13 is 4 * 3 + 1 and 16 is 5 * 3 + 1 in the layout Sample() fills, so reordering the
    // actions there means changing these numbers too.
    for (int i = 0; i < InputSample::kFlagCount; ++i)
        // The held flags of Dash and Aim alone do not make a frame, so replay may lag them.
        if (i != 13 && i != 16 && a.flags[i] != b.flags[i])
            return false;
    return true;
}

// Builds a frame that differs from a default one only in its time and left stick X, which gives
// the replay tests a value to tell frames apart by.
DemFrame Frame(float time, float leftX = 0.0f)
{
    DemFrame f;
    f.time = time;
    f.sample.analog[0] = leftX;
    return f;
}

// A results device rooted in a scratch folder, mounted for the test's lifetime.
class ResultsFolder {
public:
    ResultsFolder()
    {
        // The root is set before the device is added, so the file manager never holds a device
        // without a folder. The scratch folder already exists here, as members are built before
        // this body runs.
        mDevice->SetRoot(scratch.Name().c_str());
        FileManager::GetInstance().AddDevice(mDevice);
    }
    ~ResultsFolder()
    {
        // Unmounted before it is deleted, or the file manager, which outlives the test, would keep
        // a pointer to freed memory.
        FileManager::GetInstance().RemoveDevice(mDevice);
        delete mDevice;
    }
    // A copy would remove and delete the same device a second time.
    ResultsFolder(const ResultsFolder&) = delete;
    ResultsFolder& operator=(const ResultsFolder&) = delete;

    hxTest::ScratchDir scratch;

private:
    ResultsFileDevice* mDevice = new ResultsFileDevice;
};

// Roots the "host" device in a scratch folder for the test's lifetime; other tests move the root.
class HostFolder {
public:
    HostFolder() { FileManager::GetInstance().SetDeviceRoot("host", scratch.Name().c_str()); }
    // This body runs before the scratch member is destroyed, so the device stops pointing at the
    // folder while the folder still exists.
    ~HostFolder() { FileManager::GetInstance().SetDeviceRoot("host", ""); }
    // The root is shared by the whole process, so the end of a copy would move it while the first
    // object still relied on it.
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    hxTest::ScratchDir scratch;
};

} // namespace

// Takes the whole path: the recorder's text goes to disk, the converter program turns it into a
// binary file, and the replay mapper loads that file through the host device.
TEST(Harness, ARecordingReplaysTheSamplesItWasMadeFrom)
{
    LiveRecording session;
    // The names refer to the members of session and copy nothing, so the recorder still watches
    // the mapper that the script drives.
    auto& [input, live, recorder] = session;

    struct Step {
        std::uint16_t buttons;
        std::vector<std::uint8_t> keys;
        float leftX;
    };
    // The fourth step repeats the third with nothing new in it, so the recorder has no change to
    // write and replay must carry the earlier sample over that update.
    const Step script[] = {
        {kPadB, {}, 0.0f},    {kPadA, {}, 0.0f}, {kPadA, {}, 0.25f}, {kPadA, {}, 0.25f}, {0, {'S'}, -1.0f},
        {kPadY, {'S'}, 0.0f}, {kPadY, {}, 0.0f}, {kPadX, {}, 0.5f},  {0, {}, 0.5f},      {0, {}, 0.0f},
    };
    std::vector<InputSample> expected;
    for (const Step& s : script) {
        input.Poll(s.buttons, s.keys, s.leftX);
        recorder.Update(kDt);
        // Read after the poll and the recorder's update, so the expected sample and the recorded
        // one describe the same device state.
        expected.push_back(Sample(live));
    }

    HostFolder host;
    host.scratch.Write("level.xml", recorder.GetText());
    // The converter is given the text file first and the output second, both by their real paths.
    // The mapper then reaches the output through the host device, which is rooted in the same
    // folder.
    const std::string command =
        std::string(HXDEM_PATH) + " " + host.scratch.Name() + "/level.xml " + host.scratch.Name() + "/level.dem";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    vxHarnessInputMapper replay;
    ASSERT_TRUE(replay.LoadRecording("host:level.dem"));
    // Guards against a nearly empty recording. The script has ten steps, but unchanged ones
    // produce no frame, so only a lower bound is checked.
    EXPECT_GT(replay.GetFrameCount(), 5u);

    // Each update takes the sample its own frame recorded.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        replay.Update(kDt);
        SCOPED_TRACE(testing::Message() << "frame " << i);
        EXPECT_TRUE(SameSample(Sample(replay), expected[i]));
    }
}

TEST(Harness, AnIdleStartReplaysTheFirstInputOnTheFrameItWasMade)
{
    // The recorder writes nothing while every value is zero, so the first frame carries a later time.
    for (int idle : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << idle << " idle frames");
        LiveRecording session;
        auto& [input, live, recorder] = session;
        // The script is the idle frames, one frame with A down and two with it up, so the press,
        // its release and the return to rest are all compared.
        std::vector<std::uint16_t> script(idle, 0);
        script.insert(script.end(), {kPadA, 0, 0});
        std::vector<InputSample> expected;
        for (std::uint16_t buttons : script) {
            input.Poll(buttons);
            recorder.Update(kDt);
            expected.push_back(Sample(live));
        }

        std::vector<DemFrame> frames;
        std::string error;
        ASSERT_TRUE(ParseRecordingText(recorder.GetText(), frames, error)) << error;
        ASSERT_FALSE(frames.empty());
        // The product is exact because kDt is a power of two: three idle frames give 3/64 =
        // 0.046875, the same float that repeated adding gives.
        EXPECT_EQ(frames[0].time, kDt * static_cast<float>(idle)) << "the time its frame began";
        vxHarnessInputMapper replay;
        replay.SetFrames(frames);
        // With no idle frames the first frame's time is 0 and playback also stands at 0. Nothing
        // may be pressed yet, because a frame is taken only once its time has been passed, not
        // when it is reached.
        EXPECT_FALSE(replay.IsPressed(kActionJump, 0)) << "nothing is pressed before the first frame's time";
        for (std::size_t i = 0; i < expected.size(); ++i) {
            replay.Update(kDt);
            SCOPED_TRACE(testing::Message() << "frame " << i);
            // After update i playback stands at (i + 1) * kDt, which first passes the frame time
            // idle * kDt at i == idle. One update later the recorded release has taken over.
            EXPECT_EQ(replay.IsPressed(kActionJump, 0), static_cast<int>(i) == idle);
            EXPECT_TRUE(SameSample(Sample(replay), expected[i]));
        }
    }
}

TEST(Harness, RecorderWritesOnlyFramesThatChange)
{
    LiveRecording session;
    auto& [input, live, recorder] = session;
    input.Poll(0);
    // The idle update writes nothing but still moves the recorder's clock by 0.5, which is why the
    // next frame is stamped 0.5 and not 0.
    recorder.Update(0.5f);
    EXPECT_EQ(recorder.GetLines().size(), 1u) << "nothing differs from zero yet";
    input.Poll(kPadY);
    recorder.Update(0.5f);
    // A frame is 24 lines: an opening tag, four stick values, 18 flags and a closing tag. The
    // extra one is the list's opening line. An assertion is needed because the checks below index
    // into the lines.
    ASSERT_EQ(recorder.GetLines().size(), 1u + 24u);
    EXPECT_EQ(recorder.GetLines()[1], "\t<Input Time=\"0.5\">") << "the time the frame began";
    EXPECT_EQ(recorder.GetLines()[1 + 17], "\t\t<Input DashPressed=\"1\"/>");
    input.Poll(kPadY);
    recorder.Update(0.5f); // pressed 1 -> 0 and held 0 -> 1: a frame
    EXPECT_EQ(recorder.GetLines().size(), 1u + 2 * 24u);
    input.Poll(kPadY);
    recorder.Update(0.5f); // only DashHeld stays: nothing
    EXPECT_EQ(recorder.GetLines().size(), 1u + 2 * 24u);
    const std::string text = recorder.GetText();
    // The newline and the closing tag are 13 characters. GetText adds them, while GetLines,
    // counted above, does not hold them.
    EXPECT_EQ(text.substr(text.size() - 13), "\n</InputList>");
}

TEST(Harness, TheDashBlockShouldersAreRecordedInTheDashHeldWord)
{
    // Both shoulders held keep the hero from dashing; a frame has no words of its own for them.
    LiveRecording session;
    auto& [input, live, recorder] = session;
    constexpr std::uint16_t kBoth = kPadLeftShoulder | kPadRightShoulder;
    // Covers one shoulder alone, both, both with Dash, the other one with Dash, Dash alone and
    // nothing, so each block must be kept apart from the other and from Dash itself.
    const std::uint16_t script[] = {kPadLeftShoulder,  kBoth, kBoth | kPadY, kPadRightShoulder | kPadY, kPadY, 0,
                                    kPadRightShoulder, 0};
    struct Reads {
        bool a, b, dash;
        bool operator==(const Reads&) const = default;
    };
    // Takes the base class so that one reader serves the live mapper and the replay mapper alike.
    const auto read = [](const hxCore::InputActionMapper& m) {
        return Reads{m.IsHeld(kActionDashBlockA, 1), m.IsHeld(kActionDashBlockB, 1), m.IsPressed(kActionDash, 1)};
    };
    std::vector<Reads> expected;
    for (std::uint16_t buttons : script) {
        input.Poll(buttons);
        recorder.Update(kDt);
        expected.push_back(read(live));
    }
    EXPECT_NE(recorder.GetText().find("\t\t<Input DashBlockAHeld=\"1\"/>\n"), std::string::npos);

    std::vector<DemFrame> frames;
    std::string error;
    ASSERT_TRUE(ParseRecordingText(recorder.GetText(), frames, error)) << error;
    // The frames also go through the binary form and back. The size check shows that the blocks
    // add no bytes to a frame, since they travel inside a word it already has.
    const std::vector<std::uint8_t> bytes = WriteDemFrames(frames);
    EXPECT_EQ(bytes.size(), frames.size() * kDemFrameSize);
    ASSERT_TRUE(ReadDemFrames(bytes.data(), bytes.size(), frames, error)) << error;
    vxHarnessInputMapper replay;
    replay.SetFrames(frames);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        replay.Update(kDt);
        EXPECT_EQ(read(replay), expected[i]) << "frame " << i;
    }

    // A recording made before them holds 0 or 1 in the word: dash held, no block.
    DemFrame older = Frame(0.0f);
    // The 1 picks the held flag of the action's pressed, held and released group.
    older.sample.flags[InputSample::FlagOf(kActionDash, 1)] = 1;
    replay.SetFrames({older});
    replay.Update(kDt);
    EXPECT_EQ(read(replay), (Reads{false, false, false}));
    EXPECT_TRUE(replay.IsHeld(kActionDash, 1));
}

TEST(Harness, RecorderSavesIntoTheResultsFolder)
{
    ResultsFolder results;
    vxInputActionMapper idle;
    vxHarnessInputRecorder recorder(idle);
    // The mapper is unbound and the recorder was never updated, so the saved list is empty but
    // still well formed. The level name is placed between the file's prefix and extension.
    ASSERT_TRUE(recorder.Save("rodar_01"));
    EXPECT_EQ(results.scratch.Read("harnessinput_rodar_01.xml"), "<InputList>\n</InputList>");
}

TEST(Harness, ReplayCatchesUpWithFinerRecordings)
{
    vxHarnessInputMapper replay;
    // Each update takes the last frame whose time lies below the playback time. At 0.05 and 0.10
    // that is the first frame, at 0.15 and 0.20 the one at 0.12, and at 0.25 and 0.30 the one at
    // 0.22.
    replay.SetFrames({Frame(0.0f, 0.1f), Frame(0.12f, 0.2f), Frame(0.22f, 0.3f)});
    const float expected[] = {0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f};
    for (float value : expected) {
        replay.Update(0.05f);
        EXPECT_EQ(replay.GetValue(kActionMoveX, 0), value) << "at " << replay.GetPlaybackTime();
    }

    std::vector<DemFrame> fine;
    for (int i = 0; i < 100; ++i)
        fine.push_back(Frame(static_cast<float>(i) / 128.0f, static_cast<float>(i)));
    replay.SetFrames(fine);
    // One update skips many frames at once. The index also shows that SetFrames restarted the
    // clock: had playback gone on from 0.3 to 0.4, it would be 51.
    replay.Update(0.1f);
    EXPECT_EQ(replay.GetFrameIndex(), 12u); // 12/128 is the last time below 0.1
}

TEST(Harness, DemReaderRefusesBadTimesAndIgnoresATail)
{
    struct Case {
        const char* what;
        std::vector<float> times;
        std::size_t tail;
        bool accepted;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Times may stay equal but must not fall. A tail too short for another frame is ignored, and
    // an empty buffer is a valid recording of no frames.
    const Case cases[] = {
        {"two frames and a tail", {0.0f, 0.5f}, 16, true},
        {"equal times", {0.5f, 0.5f}, 0, true},
        {"empty", {}, 0, true},
        {"decreasing", {0.5f, 0.25f}, 0, false},
        {"not a number", {0.0f, nan}, 0, false},
        {"infinite", {inf}, 0, false},
        {"stick not a number", {0.0f, 1.0f}, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<DemFrame> frames;
        for (float t : c.times)
            frames.push_back(Frame(t));
        // The times of this case are valid, so the stick value is the only thing left for the
        // reader to refuse.
        if (std::string(c.what) == "stick not a number")
            frames.back().sample.analog[2] = nan;
        std::vector<std::uint8_t> bytes = WriteDemFrames(frames);
        bytes.resize(bytes.size() + c.tail, 0xAB);
        // Starts with one frame in the output, so a refusal can be seen to leave it alone and a
        // success to replace it, even with nothing.
        std::vector<DemFrame> read = {Frame(9.0f)};
        std::string error;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadDemFrames(bytes.data(), bytes.size(), read, error), c.accepted);
        EXPECT_EQ(read.size(), c.accepted ? c.times.size() : 1u);
        EXPECT_EQ(error.empty(), c.accepted);
    }
}

// Follows one mapper through a good load, a second load, two failed loads and an empty one. Each
// step depends on the state the step before it left.
TEST(Harness, EachLoadRestartsPlaybackAndBadFilesKeepTheFrames)
{
    HostFolder host;
    host.scratch.Write("a.dem", WriteDemFrames({Frame(0.0f, 0.5f), Frame(1.0f, 0.75f)}));
    host.scratch.Write("bad.dem", WriteDemFrames({Frame(1.0f), Frame(0.0f)}));
    host.scratch.Write("empty.dem", std::string());
    const std::string base = "host:";

    vxHarnessInputMapper replay;
    ASSERT_TRUE(replay.LoadRecording((base + "a.dem").c_str()));
    // A single step past both frame times lands on the second frame, so the reload below has both
    // a clock and a sample to reset.
    replay.Update(1.5f);
    EXPECT_EQ(replay.GetValue(kActionLeftStickX, 0), 0.75f);
    ASSERT_TRUE(replay.LoadRecording((base + "a.dem").c_str()));
    EXPECT_EQ(replay.GetPlaybackTime(), 0.0f);
    EXPECT_EQ(replay.GetValue(kActionLeftStickX, 0), 0.0f) << "idle until the first frame's time is passed";
    replay.Update(0.5f);
    EXPECT_EQ(replay.GetValue(kActionLeftStickX, 0), 0.5f);

    // The first file is refused for its falling times and the second does not exist. In both cases
    // the two frames already loaded must stay.
    EXPECT_FALSE(replay.LoadRecording((base + "bad.dem").c_str()));
    EXPECT_FALSE(replay.LoadRecording((base + "missing.dem").c_str()));
    EXPECT_EQ(replay.GetFrameCount(), 2u);

    // An empty file is a success with no frames. Unlike the reload above, it does not return the
    // sticks to rest.
    EXPECT_TRUE(replay.LoadRecording((base + "empty.dem").c_str()));
    EXPECT_EQ(replay.GetFrameCount(), 0u);
    EXPECT_EQ(replay.GetValue(kActionLeftStickX, 0), 0.5f) << "the last sample stays";
}

TEST(Harness, SettingTheLevelNameInAReplayRunLoadsItsRecording)
{
    HostFolder host;
    host.scratch.Write("rodar_02.dem", WriteDemFrames({Frame(0.0f, 0.25f), Frame(0.5f, 0.5f), Frame(1.0f, 1.0f)}));
    vxHarnessInputMapper replay;
    GameSettings settings;
    settings.SetHarnessInputMapper(&replay);
    const std::string name = "rodar_02";

    // Setting the name is what starts the load, so the harness and recording flags must be set
    // before it. The mapper looks for the name with .dem added on the host device.
    settings.SetCurrentLevelName(name.c_str());
    EXPECT_EQ(replay.GetFrameCount(), 0u) << "not a harness run";
    settings.SetHarness(1);
    settings.SetRecordInput(1);
    settings.SetCurrentLevelName(name.c_str());
    EXPECT_EQ(replay.GetFrameCount(), 0u) << "a recording run";
    settings.SetRecordInput(0);
    // The name is the same as in the two calls before, so an unchanged name must still start the
    // load.
    settings.SetCurrentLevelName(name.c_str());
    EXPECT_EQ(replay.GetFrameCount(), 3u);
    EXPECT_STREQ(settings.GetCurrentLevelName(), name.c_str());
}

TEST(Harness, RecordingTextIsCheckedLineByLine)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    // Indentation and a final newline are optional. Refused are unknown names, flags other than 0
    // or 1, falling or missing times, values outside a frame and tags left open. 3.4e38 passes
    // because it is just below the largest float.
    const Case cases[] = {
        {"<InputList>\n</InputList>", true},
        {"<InputList>\n\t<Input Time=\"0.5\">\n\t\t<Input JumpPressed=\"1\"/>\n\t</Input>\n</InputList>\n", true},
        {"<InputList>\n<Input Time=\"0.5\">\n<Input Jump=\"1\"/>\n</Input>\n</InputList>", false},
        {"<InputList>\n<Input Time=\"0.5\">\n<Input JumpPressed=\"2\"/>\n</Input>\n</InputList>", false},
        {"<InputList>\n<Input Time=\"1\">\n</Input>\n<Input Time=\"0.5\">\n</Input>\n</InputList>", false},
        {"<InputList>\n<Input Time=\"nan\">\n</Input>\n</InputList>", false},
        {"<InputList>\n<Input Time=\"0.500000\">\n<Input AnalogLeftX=\"3.4e38\"/>\n</Input>\n</InputList>", true},
        // Finite as text, infinite as a float.
        {"<InputList>\n<Input Time=\"0.5\">\n<Input AnalogLeftX=\"1e39\"/>\n</Input>\n</InputList>", false},
        {"<InputList>\n<Input Time=\"0.5\">\n<Input AnalogRightY=\"-1e39\"/>\n</Input>\n</InputList>", false},
        {"<InputList>\n<Input Time=>\n</Input>\n</InputList>", false},
        {"<InputList>\n<Input Time=\"0.5\">\n</InputList>", false},
        {"<InputList>\n<Input AnalogLeftX=\"0.5\"/>\n</InputList>", false},
        {"<InputList>", false},
        {"<Input Time=\"0\">", false},
    };
    for (const Case& c : cases) {
        std::vector<DemFrame> frames;
        std::string error;
        EXPECT_EQ(ParseRecordingText(c.text, frames, error), c.accepted) << c.text << "\n" << error;
    }
}

TEST(Harness, AOneFramePressReplaysOnExactlyOneUpdateAtAnyFrameTime)
{
    // Times that six decimals would round: the press frame would be taken an update early or late.
    for (float dt : {1.0f / 64.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.01f}) {
        for (int idle = 0; idle < 40; ++idle) {
            SCOPED_TRACE(testing::Message() << "dt " << dt << ", " << idle << " idle frames");
            LiveRecording session;
            auto& [input, live, recorder] = session;
            std::vector<std::uint16_t> script(idle, 0);
            script.insert(script.end(), {kPadA, 0, 0, 0});
            // Summed step by step instead of multiplied, because 1/60, 1/30 and 0.01 are not exact
            // in binary and the product could differ from the running sum in its last bit.
            float pressTime = 0.0f;
            for (std::size_t i = 0; i < script.size(); ++i) {
                input.Poll(script[i]);
                recorder.Update(dt);
                if (static_cast<int>(i) < idle)
                    pressTime += dt;
            }

            std::vector<DemFrame> frames;
            std::string error;
            ASSERT_TRUE(ParseRecordingText(recorder.GetText(), frames, error)) << error;
            ASSERT_FALSE(frames.empty());
            EXPECT_EQ(frames[0].time, pressTime) << "the time reads back as the same float";
            vxHarnessInputMapper replay;
            replay.SetFrames(frames);
            std::vector<int> pressedUpdates;
            // Runs two updates past the script, so a press that came late or came twice would be
            // caught as well.
            for (int i = 0; i < static_cast<int>(script.size()) + 2; ++i) {
                replay.Update(dt);
                if (replay.IsPressed(kActionJump, 0))
                    pressedUpdates.push_back(i);
            }
            // The braces make a list with the one element idle, not a list of idle elements.
            EXPECT_EQ(pressedUpdates, std::vector<int>{idle});
        }
    }
}

namespace {

// What the game reads through its mapper, the hero's up and down included.
struct GameReads {
    float moveX, aimX, aimY, lookX, lookY;
    bool up, down, aimHeld, jumpPressed;

    // Compares floats exactly, without the tolerance of SameSample. The test that uses it scripts
    // keys only.
    bool operator==(const GameReads&) const = default;
};

GameReads Read(const vxInputActionMapper& m)
{
    constexpr float kHeroStick = 0.6f;
    const float y = m.GetValue(kActionMoveY, 1);
    return {m.GetMoveX(1),
            m.GetAimX(1),
            m.GetAimY(1),
            m.GetLookX(0),
            m.GetLookY(0),
            y < -kHeroStick || m.IsHeld(kActionKeyUp, 1),
            y > kHeroStick || m.IsHeld(kActionArrowDown, 1) || m.IsHeld(kActionKeyDown, 1),
            m.IsAimHeld(),
            m.IsJumpPressed(1)};
}

// Lets a failed comparison print the values. It stands in the same namespace as GameReads so that
// the test library's lookup by argument type finds it.
std::ostream& operator<<(std::ostream& out, const GameReads& r)
{
    return out << "move " << r.moveX << " aim " << r.aimX << "," << r.aimY << " look " << r.lookX << "," << r.lookY
               << " up " << r.up << " down " << r.down << " aim held " << r.aimHeld << " jump " << r.jumpPressed;
}

} // namespace

TEST(Harness, KeyboardRunsReplayWhatTheGameRead)
{
    using Keys = std::vector<std::uint8_t>;
    struct Case {
        const char* what;
        std::vector<Keys> frames;
    };
    // Keys are repeated because the first frame of a key reads as pressed and the next as held.
    // The empty frames at the end cover the release.
    const Case cases[] = {
        {"walk right, then left", {{VK_RIGHT}, {VK_RIGHT}, {VK_RIGHT}, {}, {VK_LEFT}, {VK_LEFT}, {}}},
        {"crouch, then up", {{VK_DOWN}, {VK_DOWN}, {}, {VK_UP}, {VK_UP}, {}}},
        {"look around", {{'H'}, {'K'}, {'K'}, {'U'}, {'J'}, {'J'}, {}}},
        {"aim with the aim key", {{'A'}, {'A'}, {'A', VK_UP}, {'A', VK_RIGHT}, {'A'}, {}, {}}},
        {"jump while walking", {{VK_RIGHT, VK_SPACE}, {VK_RIGHT}, {VK_RIGHT, VK_SPACE}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveRecording session;
        auto& [input, live, recorder] = session;
        std::vector<GameReads> expected;
        for (const Keys& keys : c.frames) {
            input.Poll(0, keys);
            recorder.Update(kDt);
            expected.push_back(Read(live));
        }

        std::vector<DemFrame> frames;
        std::string error;
        ASSERT_TRUE(ParseRecordingText(recorder.GetText(), frames, error)) << error;
        vxHarnessInputMapper replay;
        replay.SetFrames(frames);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            replay.Update(kDt);
            EXPECT_EQ(Read(replay), expected[i]) << "frame " << i;
        }
    }
}

namespace {

// The game itself records and replays: a test run recording from the scripted pad, then one
// replaying what it wrote, each read after the frame's update as the hero reads it.
class HarnessRunTest : public hxTest::GameFixture {
protected:
    struct Reads {
        bool jump;
        bool dashBlocked;
    };

    void StartRun(bool record)
    {
        RunOptions options = Headless();
        options.testRun = true;
        options.harness = true;
        options.record = record;
        // Both runs use this level name and the same data folder, so the replaying run looks for
        // replay.dem where the test writes it between the runs.
        options.levelName = "replay";
        mPadInput = true;
        StartGame(options, {}, data.Name());
    }

    // A frame of the game for each pad state.
    std::vector<Reads> Play(const std::vector<std::uint16_t>& pad)
    {
        std::vector<Reads> reads;
        for (std::uint16_t buttons : pad) {
            // The pad is set before the frame and the mapper read after it, so entry i of the
            // result belongs to pad state i.
            Pad().Set(buttons);
            Frame();
            const vxInputActionMapper& m = Input();
            reads.push_back({m.IsJumpPressed(1), m.IsHeld(kActionDashBlockA, 1) && m.IsHeld(kActionDashBlockB, 1)});
        }
        return reads;
    }

    // Returns the indices of the frames where the chosen field is true. The member pointer lets
    // one helper serve both jump and dashBlocked.
    static std::vector<int> FramesWhere(const std::vector<Reads>& reads, bool Reads::*read)
    {
        std::vector<int> frames;
        for (std::size_t i = 0; i < reads.size(); ++i)
            if (reads[i].*read)
                frames.push_back(static_cast<int>(i));
        return frames;
    }

    hxTest::ScratchDir data;
};

} // namespace

TEST_F(HarnessRunTest, AReplayFeedsEachPressToTheFrameThatReadItLive)
{
    // One-frame presses of jump; the replay must read each on the frame of its press, the first frame
    // and neighbours two apart included. The dash-block shoulders are down over frames 12 to 14.
    const std::vector<int> presses = {0, 2, 4, 9, 17, 20};
    std::vector<std::uint16_t> pad(24, 0);
    for (int frame : presses)
        pad[frame] = kPadA;
    for (int frame : {12, 13, 14})
        pad[frame] |= kPadLeftShoulder | kPadRightShoulder;

    StartRun(true);
    const std::vector<Reads> live = Play(pad);
    ASSERT_EQ(FramesWhere(live, &Reads::jump), presses) << "the live game reads each press on its frame";
    // The shoulders go down on frame 12, but that frame reads as pressed. Held starts on frame 13
    // and ends after 14.
    ASSERT_EQ(FramesWhere(live, &Reads::dashBlocked), (std::vector<int>{13, 14})) << "held from the second frame";
    std::vector<DemFrame> frames;
    std::string error;
    // The text must be taken before the shutdown below, because the recorder is reached through
    // the running game.
    ASSERT_TRUE(ParseRecordingText(app->GetGameSettings()->GetInputRecorder()->GetText(), frames, error)) << error;
    app->Shutdown();
    app.reset();

    // Written before the second run starts, because that run loads its recording when the level
    // name is set.
    data.Write("replay.dem", WriteDemFrames(frames));
    StartRun(false);
    // The pad stays at rest for the whole run, so each press read here must come from the
    // recording.
    const std::vector<Reads> replayed = Play(std::vector<std::uint16_t>(pad.size(), 0));
    EXPECT_EQ(FramesWhere(replayed, &Reads::jump), presses);
    EXPECT_EQ(FramesWhere(replayed, &Reads::dashBlocked), FramesWhere(live, &Reads::dashBlocked));
}
