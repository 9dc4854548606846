/*
 * Follows the module's pack file through its reference count: the first AddRef creates it, later
 * ones share it, and the Release that matches the first destroys it.
 */
#include "RecordingApp.h"

#include "hxcore/Core.h"
#include "hxcore/filesystem/PackFile.h"

#include <gtest/gtest.h>

namespace {

TEST(CoreModule, PackLivesWhileTheModuleHasReferences)
{
    hxTest::RecordingApp app;
    EXPECT_EQ(CoreModule::GetPackFile(), nullptr);
    CoreModule::Release(); // no references: nothing happens
    EXPECT_TRUE(app.mLines.empty());

    CoreModule::AddRef();
    PackFile* pack = CoreModule::GetPackFile();
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(pack->IsResident());
    CoreModule::AddRef();
    EXPECT_EQ(CoreModule::GetPackFile(), pack);

    // A direct Create while the pack exists only logs an error and keeps the same pack.
    CoreModule::Create();
    EXPECT_TRUE(app.Logged("ERROR!  Already created.."));
    EXPECT_EQ(CoreModule::GetPackFile(), pack);

    CoreModule::Release();
    EXPECT_EQ(CoreModule::GetPackFile(), pack);
    CoreModule::Release();
    EXPECT_EQ(CoreModule::GetPackFile(), nullptr);
}

} // namespace
