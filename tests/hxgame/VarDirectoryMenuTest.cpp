#include "tests/hxrender/FontFixture.h"

#include "hxcore/input/InputActionMapper.h"
#include "hxcore/input/InputManager.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxgame/DebugMenu/VarDirectory.h"
#include "hxgame/DebugMenu/VarDirectoryGraphics.h"
#include "hxrender/Font/BMFontData.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"

#include <gmock/gmock.h>

#include <string>

namespace hxTest {
namespace {

using hxGame::VarDirectory;
using hxGame::VarDirectoryItem;
using hxGame::VarDirectoryPage;
using ::testing::Contains;

// Pad 0 reads whatever the test last set; every change is a new packet.
class HeldPad : public PadSource {
public:
    void Enable(bool) override {}
    bool GetState(int userIndex, PadState& state) override
    {
        state = mState;
        return userIndex == 0;
    }
    void SetState(int, const PadVibration&) override {}

    void Set(uint16_t buttons, int16_t stickX, int16_t stickY)
    {
        if (buttons == mState.buttons && stickX == mState.thumbLX && stickY == mState.thumbLY)
            return;
        mState.buttons = buttons;
        mState.thumbLX = stickX;
        mState.thumbLY = stickY;
        ++mState.packetNumber;
    }

private:
    PadState mState{};
};

class NoKeys : public KeySource {
public:
    void Read(VirtualKeyStates& keys) override { keys.fill(false); }
};

constexpr int16_t kStickFull = 32767;
constexpr float kFrame = 1.0f / 64.0f;

// A driven menu on the recording backend: pad 0 through the input manager and an action mapper,
// the panel effect and the font from a scratch folder. The root page holds a page "Sub" and three
// variables.
class VarDirectoryMenuTest : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        KfxWriter::Effect effect;
        KfxWriter::Pass pass;
        pass.vertexCode = "uniform mat4 WvpXf;\nvoid main() { gl_Position = WvpXf * vec4(1.0); }\n";
        effect.techniques = {{"Main", 0, 0, {pass}}};
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(KfxWriter::Write(effect, bytes, error)) << error;
        mDir.Write("effect/varmenu.kfx", bytes);

        auto pad = std::make_unique<HeldPad>();
        mPad = pad.get();
        mInput = std::make_unique<PCInputManager>(std::move(pad), std::make_unique<NoKeys>());
        mInput->Initialise(nullptr);

        mMenu.AddDirectory("Root", "the root");
        mMenu.AddDirectory("Sub", "a page");
        mMenu.AddU32("Lives", &mLives, 3, 0, 9, 1, "lives");
        mMenu.AddF32("Speed", &mSpeed, 1.0f, 0.0f, 2.0f, 0.25f, "speed");
        mMenu.AddBool("God", &mGod, false, "god mode");
        mMenu.Initialise(mDevice.get(), mInput.get(), &mMapper, "test.bmf", "varmenu.kfx", VarDirectory::kStyleFlat);
    }
    void TearDown() override
    {
        mMenu.Shutdown();
        mInput->Shutdown();
        TextFixture::TearDown();
    }

    void Frame(uint16_t buttons = 0, int16_t stickX = 0, int16_t stickY = 0, float seconds = kFrame)
    {
        mPad->Set(buttons, stickX, stickY);
        mInput->Update();
        mMenu.Update(seconds);
    }
    // A press and its release.
    void Press(uint16_t button)
    {
        Frame(button);
        Frame();
    }
    void Open()
    {
        Frame(kPadLeftShoulder | kPadRightShoulder | kPadY);
        Frame(kPadLeftShoulder | kPadRightShoulder);
        Frame();
    }
    // Frames without input until the current page's animations are over.
    void Settle()
    {
        for (int i = 0; i < 256 && mMenu.GetCurrent()->AnimationsRunning(); ++i)
            Frame();
    }
    std::string Highlighted() const
    {
        return mMenu.GetHighlighted() != nullptr ? mMenu.GetHighlighted()->GetName() : "(none)";
    }
    // Draws one frame through a renderer; the vertex count of each draw (panels and text pages).
    std::vector<int64_t> Draw()
    {
        Renderer renderer(mDevice.get());
        Viewport* viewport = renderer.CreateViewport(1, 4, 16);
        mGpu->ClearCalls();
        renderer.Begin();
        mMenu.Render(viewport, &renderer);
        renderer.End();
        std::vector<int64_t> draws;
        for (const hxGpu::NullDevice::Call& call : mGpu->Calls())
            if (call.op == hxGpu::NullDevice::Op::Draw)
                draws.push_back(call.d);
        return draws;
    }
    // The panels written, which the recording backend must have drawn in one go.
    uint32_t DrawnPanels()
    {
        const std::vector<int64_t> draws = Draw();
        EXPECT_THAT(draws, Contains(mMenu.GetVerticesUsed()));
        return mMenu.GetVerticesUsed();
    }

    HeldPad* mPad = nullptr;
    std::unique_ptr<PCInputManager> mInput;
    hxCore::InputActionMapper mMapper;
    VarDirectory mMenu;
    uint32_t mLives = 0;
    float mSpeed = 0;
    bool mGod = false;
};

TEST_F(VarDirectoryMenuTest, TheShoulderComboTogglesTheMenuAndItsFocus)
{
    mMapper.SetFocus(7);
    Frame(kPadY);
    Frame(); // Y alone does nothing
    EXPECT_FALSE(mMenu.IsOpen());
    Open();
    EXPECT_TRUE(mMenu.IsOpen());
    EXPECT_EQ(mMapper.GetFocus(), VarDirectory::GetFocus());
    Open();
    EXPECT_FALSE(mMenu.IsOpen());
    EXPECT_EQ(mMapper.GetFocus(), 7u);

    Open();
    mMapper.SetFocus(9); // someone else takes the focus: the menu closes and leaves it
    Frame();
    EXPECT_FALSE(mMenu.IsOpen());
    EXPECT_EQ(mMapper.GetFocus(), 9u);
}

TEST_F(VarDirectoryMenuTest, TheDPadStepsOnceAndTheStickRepeatsWithItsDeflection)
{
    Open();
    Settle();
    EXPECT_EQ(Highlighted(), "Sub");
    Frame(kPadDPadDown);
    Frame(kPadDPadDown); // held: no second step
    EXPECT_EQ(Highlighted(), "Lives");
    Frame(kPadDPadUp);
    EXPECT_EQ(Highlighted(), "Sub");

    uint32_t values[20] = {};
    mMenu.ChangeDirectory("Sub");
    for (uint32_t& value : values)
        mMenu.AddU32("V", &value, 0, 0, 1, 1, "");
    mMenu.GoToRoot();
    Press(kPadA);
    Settle();
    VarDirectoryPage& sub = *mMenu.GetCurrent();
    ASSERT_STREQ(sub.GetName(), "Sub");
    struct Case {
        int16_t stickY;
        uint32_t steps; // in one second of 1/64 s frames
    } cases[] = {
        {-kStickFull, 12}, // fully down: 15 a second, less what each reset to 1 drops
        {-kStickFull / 2, 7},
        {-kStickFull / 5, 0}, // inside the dead zone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stickY);
        Press(kPadDPadUp);
        mMenu.Highlight(sub.GetFirstChild());
        for (int i = 0; i < 64; ++i)
            Frame(0, 0, c.stickY);
        EXPECT_EQ(sub.GetSelectedIndex(), c.steps);
        Frame();
    }
    EXPECT_EQ(sub.GetFirstVisible(), 0u);
}

TEST_F(VarDirectoryMenuTest, PagesAreEnteredAndLeftOnceTheirSlideIsOver)
{
    Open();
    Settle();
    Press(kPadB); // B on the root does nothing
    EXPECT_EQ(mMenu.GetCurrent(), mMenu.GetRoot());

    const float rootX = mMenu.GetRoot()->GetPosition()[0];
    Press(kPadA); // "Sub" is highlighted
    VarDirectoryPage* sub = mMenu.GetCurrent();
    ASSERT_STREQ(sub->GetName(), "Sub");
    EXPECT_TRUE(sub->IsShown());
    EXPECT_TRUE(sub->AnimationsRunning());
    Press(kPadB); // ignored while it slides in
    EXPECT_EQ(mMenu.GetCurrent(), sub);
    Settle();
    EXPECT_FLOAT_EQ(mMenu.GetRoot()->GetPosition()[0], rootX - 300.0f);

    Press(kPadB);
    EXPECT_EQ(mMenu.GetCurrent(), mMenu.GetRoot());
    EXPECT_EQ(Highlighted(), "Sub");
    EXPECT_FALSE(sub->IsShown());
}

TEST_F(VarDirectoryMenuTest, AVariableIsEditedUntilB)
{
    Open();
    Settle();
    Press(kPadDPadDown);
    Press(kPadA);
    ASSERT_EQ(Highlighted(), "Lives");
    EXPECT_TRUE(mMenu.GetHighlighted()->IsEditing());
    Press(kPadDPadRight);
    Press(kPadDPadRight);
    Press(kPadDPadLeft);
    EXPECT_EQ(mLives, 4u);
    for (int i = 0; i < 64; ++i)
        Frame(0, kStickFull, 0);
    EXPECT_EQ(mLives, 9u); // clamped
    Frame();
    Press(kPadDPadDown); // editing: no navigation
    EXPECT_EQ(Highlighted(), "Lives");
    Press(kPadB);
    EXPECT_FALSE(mMenu.GetHighlighted()->IsEditing());
    Press(kPadDPadDown);
    EXPECT_EQ(Highlighted(), "Speed");
}

TEST_F(VarDirectoryMenuTest, OnlyTheOpenMenuDrawsItsRowPanels)
{
    EXPECT_TRUE(Draw().empty());
    Open();
    Settle();
    // Four rows in the flat style: a shadow and a body each.
    EXPECT_EQ(DrawnPanels(), 4u * 12);

    Press(kPadDPadDown);
    Press(kPadA); // editing adds a minus and a plus, each over its shadow
    EXPECT_EQ(DrawnPanels(), 4u * 12 + 6 * 6);

    mMenu.SetStyle(VarDirectory::kStyleRounded);
    EXPECT_EQ(DrawnPanels(), 4u * 2 * (3 * 24 + 18) + 6 * 6);
}

TEST_F(VarDirectoryMenuTest, RowsPrintTheirNamesAndValuesOverShadowsAndTheDescriptionBelow)
{
    Open();
    Settle();
    Draw();
    // Name and value, each twice: "Sub" " ", "Lives" "3", "Speed" "1.000", "God" "FALSE"; then "a page".
    EXPECT_EQ(mMenu.GetCharactersUsed(), 2u * (4 + 6 + 10 + 8) + 6);
    mMenu.SetFont("missing.bmf"); // nothing to print with: the panels still draw
    EXPECT_EQ(DrawnPanels(), 4u * 12);
    EXPECT_TRUE(mApp.Logged("ERROR!  TextRenderable: font missing.bmf did not load"));
}

// Five pages of fourteen long names would print over 8000 characters.
TEST_F(VarDirectoryMenuTest, TheCharactersOfAFrameAreBounded)
{
    const std::string name(63, 'n');
    uint32_t values[5][14] = {};
    mMenu.RemoveDirectory();
    mMenu.AddDirectory("Page0", "");
    for (int depth = 1; depth <= 5; ++depth) {
        const std::string child = "Page" + std::to_string(depth);
        if (depth < 5)
            mMenu.AddDirectory(child.c_str(), ""); // first, so A enters it
        for (uint32_t& value : values[depth - 1])
            mMenu.AddU32(name.c_str(), &value, 0, 0, 1, 1, "");
        mMenu.ChangeDirectory(child.c_str());
    }
    mMenu.GoToRoot();
    Open();
    for (int depth = 1; depth < 5; ++depth) {
        Settle();
        Press(kPadA);
    }
    ASSERT_STREQ(mMenu.GetCurrent()->GetName(), "Page4");
    Settle();
    Draw();
    EXPECT_LE(mMenu.GetCharactersUsed(), VarDirectory::kMaxCharacters);
    EXPECT_GT(mMenu.GetCharactersUsed(), VarDirectory::kMaxCharacters - 2 * 64);
}

TEST_F(VarDirectoryMenuTest, ALongPageDrawsFourteenRowsAndItsScrollMarkers)
{
    uint32_t values[20] = {};
    for (uint32_t& value : values)
        mMenu.AddU32("V", &value, 0, 0, 1, 1, "");
    Open();
    Settle();
    constexpr uint32_t kMarker = 2 * 3;
    EXPECT_EQ(DrawnPanels(), 14u * 12 + kMarker); // at the top: one marker below
    for (int i = 0; i < 15; ++i)
        Press(kPadDPadDown);
    ASSERT_EQ(mMenu.GetCurrent()->GetFirstVisible(), 2u);
    EXPECT_EQ(DrawnPanels(), 14u * 12 + 2 * kMarker); // scrolled, with more below
    for (int i = 0; i < 10; ++i)
        Press(kPadDPadDown);
    EXPECT_EQ(DrawnPanels(), 14u * 12 + kMarker); // at the bottom: one marker above
}

TEST_F(VarDirectoryMenuTest, AnEnteredPageIsDrawnBesideItsParent)
{
    Open();
    Settle();
    Press(kPadA);
    Settle();
    // The empty page draws nothing; its parent still shows its four rows.
    EXPECT_EQ(DrawnPanels(), 4u * 12);
    mMenu.ChangeDirectory("Sub"); // the current page: the parent is its only ancestor
    float value = 0;
    mMenu.AddF32("Inner", &value, 0, 0, 1, 0.1f, "");
    EXPECT_EQ(DrawnPanels(), 5u * 12);
}

TEST(PanelVerticesTest, TheFirstShapeThatDoesNotFitEndsTheFrame)
{
    hxGame::PanelVertices panels(10);
    const auto quad = [](StandardVertex*) { return 6u; };
    const auto triangle = [](StandardVertex*) { return 3u; };
    EXPECT_TRUE(panels.Add(quad));
    EXPECT_FALSE(panels.Add(quad));
    EXPECT_FALSE(panels.Add(triangle)); // it would fit, but the frame is over
    EXPECT_EQ(panels.GetCount(), 6u);
    panels.Clear();
    EXPECT_TRUE(panels.Add(triangle));
    EXPECT_TRUE(panels.Add(quad));
    EXPECT_EQ(panels.GetCount(), 9u);
}

} // namespace
} // namespace hxTest
