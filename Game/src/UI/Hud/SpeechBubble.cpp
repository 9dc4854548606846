/*
 * Turns a world point into a screen position for the bubble's movie, and hides the movie when that
 * position leaves the screen at the left, top or right.
 */
#include "UI/Hud/SpeechBubble.h"

#include "VexaroonApp.h"

void SpeechBubble::Create()
{
    if (!mMovie.IsCreated())
        mMovie.Create(kSize, kSize);
}

void SpeechBubble::Place(const Vector3& anchor) const
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    if (app == nullptr)
        return;
    const ScreenPosition screen = app->WorldToScreen(anchor);
    const float x = screen.x - kSize / 2.0f;
    // The vertical axis is flipped: with a height of 600 and screen.y of 400, y is 600 - 400 - 30
    // = 170.
    const float y = VexaroonApp::GetScreenHeight() - screen.y - kSize / 2.0f;
    // Only the left, top and right edges hide it.
    if (x < 0.0f || y < 0.0f || x > VexaroonApp::GetScreenWidth())
        mMovie.Hide();
    else
        mMovie.ShowAt(x, y);
}
