/*
 * Provokes failed checks and compares the text that reaches the user. While a RecordingDialog
 * exists it collects titles and texts and answers with the chosen button; without one the text
 * goes to the application's log. The macros supply file and line themselves, whereas direct calls
 * to FatalCheck take them from the preceding SetAssertLocation.
 */
#include "hxcore/debug/Assert.h"
#include "RecordingApp.h"
#include "RecordingDialog.h"

#include <gtest/gtest.h>

#include <string>

TEST(Assert, PassingChecksShowNothing)
{
    hxTest::RecordingDialog dialog;
    HX_FATAL_CHECK(true, "never %d", 1);
    HX_ASSERT_MESSAGE(1 + 1 == 2, "never");
    HX_ASSERT(2 > 1);
    EXPECT_TRUE(dialog.mTexts.empty());
}

TEST(Assert, FailedChecksShowTheirTextWithTheCallSite)
{
    hxTest::RecordingDialog dialog;
    // Names the line of the first failing check. The three checks must stay on consecutive lines,
    // because the expected texts use line, line + 1 and line + 2.
    const int line = __LINE__ + 1;
    HX_FATAL_CHECK(false, "Custom heap set to %s!", "zero");
    HX_ASSERT_MESSAGE(false, "bad %d", 5);
    HX_ASSERT(1 > 2);

    ASSERT_EQ(dialog.mTexts.size(), 3u);
    for (const std::string& title : dialog.mTitles)
        EXPECT_EQ(title, "Halcyx Runtime");
    EXPECT_EQ(dialog.mTexts[0], "Fatal Exception!\n\nFile: " __FILE__ "\nLine: " + std::to_string(line) +
                                    "\n\nCustom heap set to zero!\n\n( Press Retry to Launch Debugger )\n");
    // Searching backwards from position 0 can only match at the start, so this compares a prefix
    // and ignores the rest.
    EXPECT_EQ(dialog.mTexts[1].rfind(
                  "Assertion Failed!\n\nFile: " __FILE__ "\nLine: " + std::to_string(line + 1) + "\n\nbad 5\n\n", 0),
              0u);
    EXPECT_EQ(dialog.mTexts[2], "Assertion Failed!\n\nCondition: 1 > 2\nFile: " __FILE__ "\nLine: " +
                                    std::to_string(line + 2) + "\n\n( Press Retry to Launch Debugger )\n");
}

TEST(Assert, LongMessagesAreCutToTheirBuffers)
{
    hxTest::RecordingDialog dialog;
    const std::string longText(2000, 'x');
    SetAssertLocation("f.cpp", 1);
    FatalCheck(false, "%s", longText.c_str());
    SetAssertLocation(longText.c_str(), 1);
    FatalCheck(false, "short");
    AssertFailed(longText.c_str(), "f.cpp", 1);

    ASSERT_EQ(dialog.mTexts.size(), 3u);
    // Of the 2000 characters 255 remain, and the text around the message is still complete.
    EXPECT_NE(dialog.mTexts[0].find("\n\n" + std::string(255, 'x') + "\n\n"), std::string::npos);
    // Here the file name is the long part, and the whole text is cut to 383 characters.
    EXPECT_EQ(dialog.mTexts[1].size(), 383u);
    EXPECT_EQ(dialog.mTexts[2].size(), 1023u);
}

TEST(Assert, WithoutAHandlerTheCheckIsLoggedAndExecutionGoesOn)
{
    hxTest::RecordingApp app;
    HX_FATAL_CHECK(false, "Custom heaps source heap isn't initialised!");
    EXPECT_TRUE(app.Logged("Halcyx Runtime: Fatal Exception!"));
    EXPECT_TRUE(app.Logged("Custom heaps source heap isn't initialised!"));
}

TEST(AssertDeathTest, AbortEndsTheProcess)
{
    EXPECT_DEATH(
        {
            hxTest::RecordingDialog dialog;
            dialog.mChoice = DialogChoice::Abort;
            HX_FATAL_CHECK(false, "broken");
        },
        "");
}

TEST(Assert, RetryWithoutADebuggerCarriesOn)
{
    hxTest::RecordingDialog dialog;
    dialog.mChoice = DialogChoice::Retry;
    HX_FATAL_CHECK(false, "broken");
    EXPECT_EQ(dialog.mTexts.size(), 1u);
}
