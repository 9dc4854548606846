/*
 * Raises a GL error with a direct call and checks that the device's error count rises by one.
 */
#include "GpuFixture.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace hxTest {
namespace {

using ErrorTest = GpuFixture;

TEST_F(ErrorTest, ADriverErrorIsCountedAndLogged)
{
    EXPECT_EQ(mDevice->ErrorCount(), 0);
    glEnable(0x1234); // no such capability
    EXPECT_EQ(mDevice->ErrorCount(), 1);
    mExpectedErrors = 1;
}

} // namespace
} // namespace hxTest
