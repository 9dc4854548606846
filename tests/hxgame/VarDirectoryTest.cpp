/*
 * Exercises the debug menu's model of pages and variables directly, without a device, input or
 * font. Most tests build a menu through the Add calls, which act on the current page, then move,
 * step or remove items and compare the menu's highlight with the page's own selection and scroll
 * position. Those two must agree after every menu operation tested here. The animation tests call
 * Update on pages and variables themselves, because a menu that was never initialised ignores
 * frames.
 */
#include "hxgame/DebugMenu/VarDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace hxTest {
namespace {

using hxGame::VarDirectory;
using hxGame::VarDirectoryItem;
using hxGame::VarDirectoryPage;
using hxGame::VarDirectoryVariable;

// Returns the value as the menu would print it. The 32 characters hold the longest unsigned 32-bit
// number, which has ten digits, and the text is copied into the string before the buffer goes
// away.
std::string ValueText(const VarDirectoryItem& item)
{
    char text[32];
    item.GetValueText(text, sizeof(text));
    return text;
}

// A menu of its own per test, with a root page "Root".
class VarDirectoryTest : public ::testing::Test {
protected:
    VarDirectoryTest() { menu.AddDirectory("Root", "the root"); }

    VarDirectory menu;
};

// Walks through the life of a page tree. The calls return 1 when the requested page exists or the
// move was made, and 0 when there is nothing to act on.
TEST_F(VarDirectoryTest, PagesAreAddedOnceEnteredAndLeft)
{
    VarDirectoryPage* root = menu.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(menu.GetCurrent(), root);
    EXPECT_TRUE(root->IsShown());
    EXPECT_EQ(root->GetPosition()[0], 1280.0f * 0.5f - 145.0f);
    EXPECT_EQ(root->GetPosition()[1], 660.0f);

    EXPECT_EQ(menu.AddDirectory("Physics", "p"), 1);
    // Adding a name that is already a child, or that is the current page's own name, succeeds
    // without creating anything. The child count below therefore stays at 1 after three calls.
    EXPECT_EQ(menu.AddDirectory("Physics", "again"), 1);
    EXPECT_EQ(menu.AddDirectory("Root", "own name"), 1);
    EXPECT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(menu.GetCurrent(), root);                      // adding does not enter
    EXPECT_EQ(menu.GetHighlighted(), root->GetFirstChild()); // the only child, so there is something to enter

    EXPECT_TRUE(menu.HasDirectory("Physics"));
    EXPECT_TRUE(menu.HasDirectory("Root"));
    EXPECT_FALSE(menu.HasDirectory("Audio"));
    EXPECT_EQ(menu.ChangeDirectory("Audio"), 0);
    // Changing to the page one is already on counts as success, unlike the unknown name before it.
    EXPECT_EQ(menu.ChangeDirectory("Root"), 1);
    EXPECT_EQ(menu.GetCurrent(), root);

    ASSERT_EQ(menu.ChangeDirectory("Physics"), 1);
    VarDirectoryPage* physics = menu.GetCurrent();
    EXPECT_EQ(physics->GetParent(), root);
    float gravity = 0;
    menu.AddF32("Gravity", &gravity, 9.8f, 0, 20, 0.1f, "g");
    EXPECT_EQ(menu.GoToParent(), 1);
    EXPECT_EQ(menu.GetCurrent(), root);
    EXPECT_EQ(menu.GetHighlighted(), physics); // the parent's first child
    // The root has no parent, so the call reports 0 and the current page stays as it is.
    EXPECT_EQ(menu.GoToParent(), 0);

    menu.ChangeDirectory("Physics");
    // Removes the current page together with the variable in it and steps back to the parent. The
    // root has no other child, so nothing is left to highlight.
    menu.RemoveDirectory();
    EXPECT_EQ(menu.GetCurrent(), root);
    EXPECT_EQ(root->GetChildCount(), 0u);
    EXPECT_EQ(menu.GetHighlighted(), nullptr);
    EXPECT_EQ(menu.GoToRoot(), 1);

    menu.RemoveDirectory(); // the root: the menu is empty
    EXPECT_EQ(menu.GetRoot(), nullptr);
    EXPECT_EQ(menu.GetCurrent(), nullptr);
    EXPECT_EQ(menu.GoToRoot(), 0);
    // Without a current page there is nowhere to put a variable, so adding is refused. The cast
    // only supplies some address for the call.
    EXPECT_EQ(menu.AddU32("None", reinterpret_cast<uint32_t*>(&gravity), 1, 0, 2, 1, ""), 0);
    EXPECT_EQ(menu.FindVariable("None"), nullptr);
}

// The game builds its pages and never shows the menu: frames and drawing do nothing, and shutting
// down needs nothing that Initialise would have made.
TEST_F(VarDirectoryTest, AMenuNeverInitialisedKeepsItsModelAndIgnoresFrames)
{
    uint32_t lives = 0;
    menu.AddU32("Lives", &lives, 3, 0, 9, 1, "");
    menu.SetOpen(true);
    EXPECT_TRUE(menu.IsOpen());
    menu.Update(0.5f);
    // Null arguments are fine here only because Render returns before it uses them when the menu
    // was not initialised.
    menu.Render(nullptr, nullptr);
    EXPECT_EQ(menu.GetVerticesUsed(), 0u);
    // Adding the root page starts its opening animation, so one that still runs after half a
    // second shows that Update did not reach the page.
    EXPECT_TRUE(menu.GetRoot()->AnimationsRunning()); // frames do not run
    EXPECT_EQ(lives, 3u);
    menu.Shutdown();
    EXPECT_EQ(menu.GetRoot(), nullptr);
    EXPECT_FALSE(menu.IsOpen());
}

// Adding a variable writes its default through the given pointer at once, so the zeros below are
// replaced before any frame runs.
TEST_F(VarDirectoryTest, VariablesTakeTheirDefaultsAndTheFirstIsHighlighted)
{
    uint32_t lives = 0;
    int32_t offset = 0;
    bool god = false;
    EXPECT_EQ(menu.AddU32("Lives", &lives, 3, 1, 9, 1, "lives"), 1);
    EXPECT_EQ(menu.AddS32("Offset", &offset, -4, -10, 10, 2, "offset"), 1);
    EXPECT_EQ(menu.AddBool("God", &god, true, "god mode"), 1);
    EXPECT_EQ(lives, 3u);
    EXPECT_EQ(offset, -4);
    EXPECT_TRUE(god);

    VarDirectoryVariable* first = menu.FindVariable("Lives");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(menu.GetHighlighted(), first);
    EXPECT_TRUE(first->IsHighlighted());
    EXPECT_EQ(menu.FindVariable("lives"), nullptr); // exact names

    const uint32_t five = 5;
    const float half = 0.5f;
    EXPECT_EQ(menu.SetU32("Lives", &five), 1);
    EXPECT_EQ(lives, 5u);
    // The setter's type has to match the variable's. A mismatch reports 0 and leaves the value at
    // 5, rather than converting 0.5.
    EXPECT_EQ(menu.SetF32("Lives", &half), 0); // another kind
    EXPECT_EQ(menu.SetU32("Missing", &five), 0);
    EXPECT_EQ(lives, 5u);
}

TEST_F(VarDirectoryTest, RemovingTheHighlightedVariableHighlightsARemainingOne)
{
    uint32_t a = 0, b = 0, c = 0;
    menu.AddU32("A", &a, 0, 0, 1, 1, "");
    menu.AddU32("B", &b, 0, 0, 1, 1, "");
    menu.AddU32("C", &c, 0, 0, 1, 1, "");
    VarDirectoryPage* page = menu.GetCurrent();

    // Variables are removed by the address of their value, while the lookups go by name. The
    // menu's highlight and the page's selection must both move to the neighbour, or one of them
    // would refer to a removed item.
    EXPECT_EQ(menu.RemoveU32(&a), 1); // the first: its next sibling
    EXPECT_EQ(menu.GetHighlighted(), menu.FindVariable("B"));
    EXPECT_EQ(page->GetSelected(), menu.FindVariable("B"));

    menu.Highlight(menu.FindVariable("C"));
    EXPECT_EQ(menu.RemoveU32(&c), 1); // not the first: its previous sibling
    EXPECT_EQ(menu.GetHighlighted(), menu.FindVariable("B"));
    EXPECT_EQ(page->GetSelectedIndex(), 0u);

    // The address is no longer registered, so a second removal reports 0 and changes nothing.
    EXPECT_EQ(menu.RemoveU32(&c), 0);
    EXPECT_EQ(menu.RemoveU32(&b), 1);
    EXPECT_EQ(menu.GetHighlighted(), nullptr);
    EXPECT_EQ(page->GetSelected(), nullptr);
}

// The limits treat unsigned values differently from the other kinds when stepping down, as the
// first two steps show.
TEST_F(VarDirectoryTest, StepsAreClampedAndShownByKind)
{
    uint32_t u = 0;
    int32_t s = 0;
    float f = 0;
    bool b = false;
    menu.AddU32("U", &u, 3, 0, 100, 5, "");
    menu.AddS32("S", &s, -8, -9, 9, 4, "");
    menu.AddF32("F", &f, 0.9f, 0, 1, 0.3f, "");
    menu.AddBool("B", &b, false, "");
    VarDirectoryVariable& vu = *menu.FindVariable("U");
    VarDirectoryVariable& vs = *menu.FindVariable("S");
    VarDirectoryVariable& vf = *menu.FindVariable("F");
    VarDirectoryVariable& vb = *menu.FindVariable("B");

    // Taking 5 from 3 would fall below zero, which an unsigned value cannot hold, so the step is
    // dropped and the value does not go to the minimum of 0.
    vu.Decrease(); // below the step: stays
    EXPECT_EQ(u, 3u);
    // A signed value goes to its limit instead: -8 less 4 is -12, which becomes -9. The step back
    // up then starts from there and gives -5.
    vs.Decrease();
    EXPECT_EQ(s, -9);
    vs.Increase();
    EXPECT_EQ(ValueText(vs), "-5");
    // 0.9 plus 0.3 passes the maximum, so the result is exactly 1 and can be compared without a
    // tolerance.
    vf.Increase();
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(ValueText(vf), "1.000");
    vb.Increase();
    EXPECT_TRUE(b);
    EXPECT_EQ(ValueText(vb), "TRUE");
    EXPECT_TRUE(vb.LastStepWasUp());
    vb.Decrease();
    EXPECT_FALSE(b);
    EXPECT_EQ(ValueText(vb), "FALSE");
    EXPECT_FALSE(vb.LastStepWasUp());

    uint32_t big = 0;
    // Three billion exceeds the largest signed 32-bit number. Printed as signed it would read
    // -1294967296, so this checks that the unsigned format is used.
    menu.AddU32("Big", &big, 3000000000u, 0, 4000000000u, 1, "");
    EXPECT_EQ(ValueText(*menu.FindVariable("Big")), "3000000000");
}

// A step past the end of the value's type stops at the limit instead of wrapping round to the far end.
TEST_F(VarDirectoryTest, StepsPastTheEndOfTheTypeClampToTheNearLimit)
{
    constexpr uint32_t kU32Max = UINT32_MAX;
    constexpr int32_t kS32Max = INT32_MAX, kS32Min = INT32_MIN;
    uint32_t u = 0;
    int32_t s = 0;
    // Three below the maximum plus 10 would wrap round to 6. That lies inside the range of 2 to
    // the maximum, so clamping after the addition could not detect it; the room left has to be
    // considered before the step.
    menu.AddU32("U", &u, kU32Max - 3, 2, kU32Max, 10, "");
    // The range covers the whole type, so no wrapped result could ever fall outside it. Signed
    // overflow is also undefined in C++, which is one more reason not to add first.
    menu.AddS32("S", &s, kS32Max - 3, kS32Min, kS32Max, 10, "");
    menu.FindVariable("U")->Increase();
    EXPECT_EQ(u, kU32Max);
    menu.FindVariable("S")->Increase();
    EXPECT_EQ(s, kS32Max);
    const int32_t low = kS32Min + 3;
    menu.SetS32("S", &low);
    menu.FindVariable("S")->Decrease();
    EXPECT_EQ(s, kS32Min);
}

TEST_F(VarDirectoryTest, ALabelReplacesTheDescriptionWhileItsValueHolds)
{
    int32_t mode = 0;
    menu.AddS32("Mode", &mode, 1, 0, 3, 1, "camera mode");
    VarDirectoryVariable& variable = *menu.FindVariable("Mode");
    // The label is tied to the value 2 while the variable is still at 1, so the description stays
    // unchanged until a step or a setter brings the value to 2.
    EXPECT_EQ(menu.SetValueLabelS32("Mode", 2, "follow"), 1);
    EXPECT_EQ(menu.SetValueLabelS32("Missing", 2, "x"), 0);
    EXPECT_STREQ(variable.GetDescription(), "camera mode");
    variable.Increase();
    EXPECT_STREQ(variable.GetDescription(), "follow");
    variable.Increase();
    EXPECT_STREQ(variable.GetDescription(), "camera mode");
    const int32_t two = 2;
    menu.SetS32("Mode", &two);
    EXPECT_STREQ(variable.GetDescription(), "follow");
    menu.SetValueLabelS32("Mode", 2, "tracking"); // replaces, and shows at once
    EXPECT_STREQ(variable.GetDescription(), "tracking");
}

TEST_F(VarDirectoryTest, AColumnOfTwentyScrollsDownAndBack)
{
    uint32_t values[20] = {};
    for (uint32_t& value : values)
        menu.AddU32("V", &value, 0, 0, 1, 1, "");
    VarDirectoryPage& page = *menu.GetCurrent();
    // A column shows 14 rows. Thirteen steps stay within rows 0 to 13, and the fourteenth selects
    // row 14 and scrolls by one, leaving rows 1 to 14 in view.
    for (int i = 0; i < 14; ++i)
        page.SelectNext();
    EXPECT_EQ(page.GetSelectedIndex(), 14u);
    EXPECT_EQ(page.GetFirstVisible(), 1u);
    // Twenty steps are more than the 14 needed to get back. The extra ones must stop at the first
    // item and not wrap round to the last.
    for (int i = 0; i < 20; ++i)
        page.SelectPrevious();
    EXPECT_EQ(page.GetSelectedIndex(), 0u);
    EXPECT_EQ(page.GetFirstVisible(), 0u);
    EXPECT_EQ(page.GetSelected(), page.GetFirstChild());
}

// Moves the highlight down to the page's last item, one step at a time as the pad does.
void ScrollToBottom(VarDirectory& menu)
{
    VarDirectoryPage& page = *menu.GetCurrent();
    // An empty page has no selection, so the loop ends at once. Each step also passes the page's
    // selection to the menu, which keeps the two in agreement before the operation under test.
    while (page.GetSelected() != nullptr && page.GetSelected()->GetNext() != nullptr) {
        page.SelectNext();
        menu.Highlight(page.GetSelected());
    }
}

bool SelectionIsVisible(const VarDirectoryPage& page)
{
    // The visible range excludes its end: with the first row at 5 and 14 rows, the indices 5 to 18
    // are in view.
    return page.GetSelectedIndex() >= page.GetFirstVisible() &&
           page.GetSelectedIndex() < page.GetFirstVisible() + page.GetVisibleRows();
}

// Moving the highlight by a menu operation scrolls the page with it, so that stepping up and down
// afterwards keeps the highlight on the page and reaches every row.
TEST(VarDirectoryScrollTest, AHighlightMovedFromAScrolledPageStaysOnThePage)
{
    struct Case {
        const char* name;
        // Plain function pointers are enough because the actions capture nothing. The addresses of
        // the root's values are passed in, since removal identifies a variable by its address.
        void (*act)(VarDirectory& menu, const uint32_t* rootValues);
        uint32_t selected;
        uint32_t firstVisible;
    } cases[] = {
        {"GoToRoot",
         [](VarDirectory& menu, const uint32_t*) {
             ScrollToBottom(menu);
             menu.GoToRoot();
         },
         0, 0},
        {"GoToParent",
         [](VarDirectory& menu, const uint32_t*) {
             ScrollToBottom(menu);
             menu.ChangeDirectory("Sub");
             menu.GoToParent();
         },
         0, 0},
        {"ChangeDirectory into a page left scrolled",
         [](VarDirectory& menu, const uint32_t*) {
             menu.ChangeDirectory("Sub");
             ScrollToBottom(menu);
             menu.GoToParent();
             menu.ChangeDirectory("Sub");
         },
         0, 0},
        {"remove the highlighted last item",
         [](VarDirectory& menu, const uint32_t* rootValues) {
             ScrollToBottom(menu);
             // With 20 items the bottom is index 19 and the first visible row is 6. Dropping the
             // last item selects index 18, and the page scrolls back to 5 so that 14 rows still
             // fill the column.
             menu.RemoveU32(&rootValues[18]);
         },
         18, 5},
        {"remove an item above the highlight",
         [](VarDirectory& menu, const uint32_t* rootValues) {
             ScrollToBottom(menu);
             // This value sits at index 1, just below "Sub". The highlighted item stays the same
             // but its index falls from 19 to 18, so the stored index and scroll position have to
             // follow.
             menu.RemoveU32(&rootValues[0]);
         },
         18, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "Root" lists "Sub" and 19 variables; "Sub" lists 20 variables.
        VarDirectory menu;
        menu.AddDirectory("Root", "");
        menu.AddDirectory("Sub", "");
        uint32_t rootValues[19] = {};
        uint32_t subValues[20] = {};
        for (uint32_t& value : rootValues)
            menu.AddU32("V", &value, 0, 0, 1, 1, "");
        menu.ChangeDirectory("Sub");
        for (uint32_t& value : subValues)
            menu.AddU32("V", &value, 0, 0, 1, 1, "");
        menu.GoToRoot();

        c.act(menu, rootValues);
        VarDirectoryPage& page = *menu.GetCurrent();
        EXPECT_EQ(page.GetSelected(), menu.GetHighlighted());
        EXPECT_EQ(page.GetSelectedIndex(), c.selected);
        EXPECT_EQ(page.GetFirstVisible(), c.firstVisible);
        EXPECT_TRUE(SelectionIsVisible(page));
        // As many steps as there are items reach the top from any position. The loop stops early
        // if the selection leaves the view, so the check after it reports the index where that
        // happened.
        for (size_t i = 0; i < page.GetChildCount() && SelectionIsVisible(page); ++i)
            page.SelectPrevious();
        EXPECT_TRUE(SelectionIsVisible(page)) << "up to " << page.GetSelectedIndex();
        EXPECT_EQ(page.GetFirstVisible(), 0u); // the top rows are shown again
        for (size_t i = 0; i < page.GetChildCount() && SelectionIsVisible(page); ++i)
            page.SelectNext();
        EXPECT_TRUE(SelectionIsVisible(page)) << "down to " << page.GetSelectedIndex();
        EXPECT_EQ(page.GetFirstVisible() + page.GetVisibleRows(), page.GetChildCount()); // no empty rows
    }
}

TEST(VarDirectoryAnimationTest, ADelayedLinearRecordWaitsThenEndsOnItsTarget)
{
    VarDirectoryPage page("P", nullptr, 14, "");
    // Binary fractions, so the delay runs out exactly.
    page.AddFadeAnimation(1.0f, 0.25f, 0.125f, false);
    page.Update(0.0625f);
    EXPECT_EQ(page.GetFade(), 0.0f);
    page.Update(0.0625f); // the delay runs out
    EXPECT_EQ(page.GetFade(), 0.0f);
    page.Update(0.125f);
    EXPECT_FLOAT_EQ(page.GetFade(), 0.5f);
    EXPECT_TRUE(page.AnimationsRunning());
    page.Update(0.2f);
    EXPECT_EQ(page.GetFade(), 1.0f);
    EXPECT_FALSE(page.AnimationsRunning());
}

TEST(VarDirectoryAnimationTest, AStepPulsesTheValueUpAndEasesItBack)
{
    uint32_t value = 0;
    // The variable has no parent page and its value can move between 0 and 9 in steps of 1, so the
    // step below really changes it.
    VarDirectoryVariable variable("V", nullptr, &value, VarDirectoryVariable::kU32, {0}, {0}, {9}, {1}, "");
    const auto scale = [&] {
        float x = 0, y = 0;
        variable.GetScale(x, y);
        return x;
    };
    variable.Increase();
    // At a constant rate, 0.5 in 0.125 seconds means the peak of 1.6 comes after 0.15 seconds. The
    // next update passes that moment and must stop at the peak.
    variable.Update(0.125f);
    EXPECT_FLOAT_EQ(scale(), 1.5f);
    variable.Update(0.03125f); // up to 1.6; the way back waits out its delay
    EXPECT_FLOAT_EQ(scale(), 1.6f);
    variable.Update(0.125f); // half way back from 1.6, not from where it was when the step came
    EXPECT_FLOAT_EQ(scale(), 1.3f);
    variable.Update(0.25f);
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_FALSE(variable.AnimationsRunning());
}

TEST(VarDirectoryAnimationTest, ShowingWithASlideMovesTheAncestors)
{
    VarDirectory menu;
    menu.AddDirectory("Root", "");
    menu.AddDirectory("Child", "");
    VarDirectoryPage& root = *menu.GetRoot();
    // The root's opening animation has to finish first, or its own movement would mix with the
    // slide measured below. The limit of 60 steps keeps a never-ending animation from hanging the
    // test.
    for (int i = 0; i < 60 && root.AnimationsRunning(); ++i)
        root.Update(0.1f);
    float scaleX = 0, scaleY = 0;
    root.GetScale(scaleX, scaleY);
    EXPECT_EQ(scaleY, 1.0f); // opened from a flat line
    const float rootX = root.GetPosition()[0];

    // The cast holds because the only child added to the root is the page "Child".
    auto& child = static_cast<VarDirectoryPage&>(*root.GetFirstChild());
    const float slide[3] = {-300.0f, 0.0f, 0.0f};
    child.Show(0.25f, true, slide);
    // Only the root is updated. The child's fade still reaches its end, so an update travels down
    // from a page to its children. Twenty steps of 0.05 make one second, well past the 0.25
    // requested.
    for (int i = 0; i < 20; ++i)
        root.Update(0.05f);
    EXPECT_FLOAT_EQ(root.GetPosition()[0], rootX - 300.0f);
    EXPECT_EQ(child.GetFade(), 1.0f);
    // Hide applies the offset as given and does not reverse it. The same vector therefore moves
    // the root another 300 to the left, 600 in total, and a caller who wants the ancestors back
    // has to pass the opposite offset.
    child.Hide(0.25f, true, slide);
    for (int i = 0; i < 20; ++i)
        root.Update(0.05f);
    EXPECT_FLOAT_EQ(root.GetPosition()[0], rootX - 600.0f);
    EXPECT_EQ(child.GetFade(), 0.0f);
    EXPECT_FALSE(child.IsShown());
}

} // namespace
} // namespace hxTest
