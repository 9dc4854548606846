#include "hxcore/app/EntryPoint.h"
#include "RecordingApp.h"
#include "hxcore/app/MessagePump.h"
#include "hxcore/memory/MemTrack.h"
#include "hxcore/memory/PC/PCMemoryHandler.h"
#include "hxcore/platform/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QuitAfterPasses : public hxCore::MessagePump {
public:
    explicit QuitAfterPasses(int passes) : mPasses(passes) {}
    bool Pump() override { return mPasses-- <= 0; }
    int mPasses;
};

// Notes the order of the calls the entry point makes, in the same log as the reports.
class OrderApp : public hxTest::RecordingApp {
public:
    int Initialise() override
    {
        mLines.push_back(std::string("Initialise ") + (CommandLine::GetInstance().HasArgument("-log") ? "-log" : ""));
        return 5; // ignored
    }
    int Start() override
    {
        mLines.push_back("Start");
        mLeak = MemTrack::Alloc(10, 0, 16, "game/Leak.cpp", 7); // tracking is on by now
        return 5;
    }
    int Update(float) override
    {
        mLines.push_back("Update");
        return 1;
    }
    void Shutdown() override { mLines.push_back("Shutdown"); }

    void* mLeak = nullptr; // left for the reports to find, freed by the test
};

} // namespace

TEST(EntryPoint, RunsStartupLoopAndShutdownThenPrintsTheReports)
{
    OrderApp app;
    const char* argv[] = {"vexaroon", "-log"};
    QuitAfterPasses pump(2);
    EXPECT_EQ(hxCore::RunApplication(2, argv, pump), 0);

    ASSERT_GE(app.mLines.size(), 6u);
    EXPECT_EQ(app.mLines[0], "Initialise -log");
    EXPECT_EQ(app.mLines[1], "Start");
    EXPECT_EQ(app.mLines[2], "Update");
    EXPECT_EQ(app.mLines[3], "Update");
    EXPECT_EQ(app.mLines[4], "Shutdown");
    EXPECT_EQ(app.mLines[5], "--SYSMEM Report---------------------------------------------\n");
    const std::string all = app.All();
    EXPECT_NE(all.find("System memory leaked "), std::string::npos) << all;
    EXPECT_NE(all.find("Un-free'd Allocs: 1\n"), std::string::npos);
    EXPECT_NE(all.find("File: Leak.cpp  Line: 7  Size: 10"), std::string::npos);
    EXPECT_LT(all.find("System memory leaked"), all.find("MemTrack Allocation Report"));
    // Later tests in this process count the heap's free bytes and the tracker's records, and read
    // the command line, which still points at this test's arguments.
    MemTrack::Clear();
    PCMemoryHandler::Free(app.mLeak);
    CommandLine::GetInstance().Set(0, nullptr);
}

TEST(EntryPoint, RefusesToRunWithoutAnApplication)
{
    QuitAfterPasses pump(0);
    EXPECT_EQ(hxCore::RunApplication(0, nullptr, pump), 1);
}
