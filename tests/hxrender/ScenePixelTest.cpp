/*
 * Renders real frames on a headless device and checks the pixels read back. SetUp copies the data
 * folders into a scratch directory, points the file manager's "host" root at it and registers the
 * resource handlers, so the tests load effects, fonts and models by name. Frame runs the whole
 * sequence around a callback that queues the content, and returns the back buffer. One test
 * compares the picture with a stored reference; the other probes a few pixels, for which the clear
 * colour and camera are chosen.
 */
#include "PixelTest.h"
#include "RecordingApp.h"
#include "ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxcore/string/WideString.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Font/BMFontData.h"
#include "hxrender/Font/TextRenderable.h"
#include "hxrender/Fragment/DebugPrimFragment.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Model/Model.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/null/NullDevice.h"
#include "tools/model/ModelText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace hxTest {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// A whole frame through the renderer on a headless OpenGL device: a lit scene viewport with the
// deferred-lighting post effect, and a screen viewport over it, compared with a stored picture.
class ScenePixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDevice = std::make_unique<PCDisplayDevice>(GpuBackend::Headless);
        DisplayConfig config;
        config.SetDefaults();
        config.SetWidth(kWidth);
        config.SetHeight(kHeight);
        config.SetClearColour(Colour(20, 24, 32, 255));
        mDevice->Initialise(nullptr, &config);
        // A null device here means that no OpenGL context could be had, so there would be no
        // pixels to compare. The device is dropped so that TearDown, which googletest runs even
        // after a skipped or failed SetUp, can tell that nothing else was set up.
        if (dynamic_cast<hxGpu::NullDevice*>(&mDevice->GetGpu()) != nullptr) {
            mDevice.reset();
            MissingGlContext();
            return;
        }
        for (const char* folder : {"effect", "font", "model", "texture"})
            for (const auto& file : std::filesystem::directory_iterator(std::string(HX_DATA_DIR "/") + folder))
                mDir.Write(std::string(folder) + "/" + file.path().filename().string(), ReadFile(file.path()));
        // Set before any resource is loaded. Files written to mDir later are found too, which the
        // skinned figure relies on.
        FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str());
        RegisterTextureResourceHandler(mDevice.get());
        RegisterFontResourceHandler();
        RegisterRenderResourceHandlers(mDevice.get());
        mRenderer = std::make_unique<Renderer>(mDevice.get());
    }

    void TearDown() override
    {
        if (!mDevice)
            return;
        // Undone in the reverse order of SetUp: the renderer first, then the handlers, and the
        // device last, since the others were given it.
        mRenderer.reset();
        UnregisterRenderResourceHandlers();
        UnregisterFontResourceHandler();
        UnregisterTextureResourceHandler();
        FileManager::GetInstance().SetDeviceRoot("host", "");
        mDevice->Shutdown();
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        // Binary mode keeps the bytes as they are on every platform. A file that cannot be opened
        // yields an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The frame as it reaches the back buffer.
    std::vector<std::uint8_t> Frame(const std::function<void()>& queue)
    {
        EXPECT_EQ(mDevice->BeginFrame(1), 1);
        // The callback has to run between Begin and End, because the renderer refuses fragments
        // outside a frame.
        mRenderer->Begin();
        queue();
        mRenderer->End();
        mDevice->EndFrame();
        hxGpu::Device& gpu = mDevice->GetGpu();
        gpu.SetRenderTarget(0, 0);
        // Read after EndFrame, so the result holds everything the frame drew: 640 * 360 pixels of
        // 4 bytes, 921600 in all.
        return gpu.ReadPixels(0, 0, kWidth, kHeight);
    }

    RecordingApp mApp;
    ScratchDir mDir;
    std::unique_ptr<PCDisplayDevice> mDevice;
    std::unique_ptr<Renderer> mRenderer;
};

// A grey floor in the xz plane, facing up.
class Floor {
public:
    Floor(DisplayDevice* device, float half) : mDevice(device)
    {
        // Two triangles as x and z pairs; y is 0 for all six vertices.
        const float corners[6][2] = {{-half, -half}, {half, half},  {-half, half},
                                     {-half, -half}, {half, -half}, {half, half}};
        StandardVertex vertices[6];
        for (int i = 0; i < 6; ++i)
            vertices[i] = {{corners[i][0], 0, corners[i][1], 1}, {0, 1, 0, 0}, {0.5f, 0.5f, 0.55f, 1}, {}};
        mFragment.SetVertexBuffer(
            device->CreateVertexBuffer(GetStandardVertexDeclaration(), 6, VertexBuffer::eUsageFlag_Dynamic, vertices));
        mFragment.SetPrimitiveType(1);
        mFragment.SetRange(0, 6);
        mMaterial.mEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", "diffuse.kfx"));
        // With culling off the floor shows whichever way its triangles wind.
        mStates.AddState(eRenderState_CullEnable, 0);
        // The material keeps the address of mStates and the fragment that of mMaterial, so a Floor
        // must not be copied or moved once built.
        mMaterial.mRenderStates = &mStates;
        mFragment.SetMaterial(&mMaterial);
        // The box takes full sizes, not half ones: a half of 6 gives 12 by 0.1 by 12 around the
        // origin.
        mFragment.SetBounds(AABB(Vector3(0, 0, 0), 2 * half, 0.1f, 2 * half));
    }
    ~Floor()
    {
        // Needs the device and the effect handler, so a Floor has to go out of scope before
        // TearDown runs.
        mDevice->DestroyVertexBuffer(mFragment.GetVertexBuffer());
        ResourceManager::GetInstance().Release(mMaterial.mEffect);
    }

    hxRender::Fragment mFragment;

private:
    DisplayDevice* mDevice;
    Material mMaterial;
    RenderStateBlock mStates;
};

TEST_F(ScenePixelTest, LitSceneWithModelDebugShapesAndText)
{
    Viewport* scene = mRenderer->CreateViewport(1, 4, 64);
    Viewport* screen = mRenderer->CreateViewport(2, 4, 64);
    Camera perspective(16.0f / 9.0f);
    perspective.SetPerspective(0.8f, 16.0f / 9.0f, 1.0f, 100.0f);
    perspective.LookAt(Vector3(0, 5, 10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    scene->SetCamera(&perspective);
    Camera flat(16.0f / 9.0f);
    // One unit is one pixel here, so the overlay's rectangle of 100 by 40 is given directly in
    // screen pixels.
    flat.SetOrthographic(0, kWidth, 0, kHeight, -10, 10);
    screen->SetCamera(&flat);

    // Its transform scales by 1.5 before moving, so the model point (1, 1, 1) lands at (-2, 2.25,
    // 3).
    Model model;
    ASSERT_TRUE(model.Load(mDevice.get(), "default.mdl"));
    // Scaled, then moved.
    model.SetTransform(Matrix44::MakeTranslation(Vector3(-3.5f, 0.75f, 1.5f)) *
                       Matrix44::MakeScale(Vector3(1.5f, 1.5f, 1.5f)));
    auto* lighting = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", "deferredlighting.kfx"));
    ASSERT_NE(lighting, nullptr);
    scene->SetPostEffect(lighting);
    LightState light;
    light.SetType(2);
    light.SetEnabled(1);
    light.SetPosition(Vector3(-2, 1, 1));
    // The box centred at (2, 1.2, 0) is about 4.1 from the light and within range, while the floor
    // corner at (6, 0, 6) is about 9.5 away and beyond it.
    light.SetRange(5.0f);
    light.SetColour(Colour(255, 96, 0, 255));
    light.SetIntensity(1.0f);
    scene->SetLightState(0, light);

    Floor floor(mDevice.get(), 6.0f);
    hxRender::DebugPrimFragment shapes(mDevice.get(), 1024);
    hxRender::DebugPrimFragment overlay(mDevice.get(), 1024);
    TextRenderable text(mDevice.get(), "syntax16.bmf", 64);
    const auto frame = Frame([&] {
        mRenderer->DrawFragment(scene, &floor.mFragment, Matrix44::Identity());
        mRenderer->DrawRenderable(scene, &model);
        shapes.AddBox(AABB(Vector3(2, 1.2f, 0), 2, 2, 2), Colour(255, 230, 0, 255));
        shapes.AddCircle(Vector3(-2, 1, -2), Vector3(0, 0, 0), 1.0f, Colour(0, 220, 255, 255), 24);
        shapes.AddCapsule(Vector3(0, 1.5f, -3), Vector3(0, 0, 0), 0.5f, 3.0f, Colour(60, 255, 60, 255), 16);
        // Raised slightly above the floor at y 0, because two surfaces at the same depth would
        // fight for the same pixels.
        shapes.AddLine(Vector3(-6, 0.01f, 0), Vector3(6, 0.01f, 0), Colour(255, 255, 255, 255));
        mRenderer->DrawFragment(scene, &shapes, Matrix44::Identity());
        overlay.AddRectangle(Vector3(60, 150, 0), Vector3(0, 0, 0), 100, 40, Colour(255, 0, 255, 255));
        overlay.AddText(Vector3(16, -10, 0), "DEBUG 42", 4.0f);
        mRenderer->DrawFragment(screen, &overlay, Matrix44::Identity());
        text.Print(WideString(u"Text Drawn"), Rect(340, 420, 300, 630), Colour(255, 160, 40, 255), 0x12, 1);
        mRenderer->DrawRenderable(screen, &text);
    });
    EXPECT_TRUE(MatchesReference(frame, kWidth, kHeight, HX_RENDER_REFERENCE_DIR "/scene.png", "scene"));
    model.Unload();
    // The viewport lives until TearDown, so it has to let go of the effect before the reference is
    // released.
    scene->SetPostEffect(nullptr);
    ResourceManager::GetInstance().Release(lighting);
}

// The hero's figure, skinned with its effect: every bone moves it 0.6 to the right, as the animator
// makes its matrices (points as rows, no last column), and the whole figure follows.
TEST_F(ScenePixelTest, TheSkinnedFigureFollowsItsBones)
{
    ModelWriter::Model figure;
    std::string error;
    ASSERT_TRUE(ModelWriter::CompileModel(ReadFile(HX_FIGURE_SOURCE), figure, error)) << error;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ModelWriter::Write(figure, bytes, error)) << error;
    // Written under the "host" root's model folder, so that Model::Load below finds it by name
    // like the copied data.
    mDir.Write("model/vexaroon.mdl", std::string(bytes.begin(), bytes.end()));

    Viewport* scene = mRenderer->CreateViewport(1, 4, 64);
    Camera camera(16.0f / 9.0f);
    camera.SetPerspective(0.8f, 16.0f / 9.0f, 0.5f, 50.0f);
    camera.LookAt(Vector3(0, 0.75f, 3), Vector3(0, 0.75f, 0), Vector3(0, 1, 0));
    scene->SetCamera(&camera);
    Model model;
    ASSERT_TRUE(model.Load(mDevice.get(), "vexaroon.mdl"));
    model.SetTransform(Matrix44::Identity());
    // One matrix per joint of the compiled figure. With points as rows the fourth row is the
    // translation, so each bone shifts its vertices by 0.6 in x.
    std::vector<Matrix44> palette(figure.jointCount, Matrix44::Identity());
    for (Matrix44& bone : palette)
        bone.rows[3] = Vector4(0.6f, 0.0f, 0.0f, 0.0f);
    model.SetBonePalette(palette.data(), static_cast<std::uint32_t>(palette.size()));

    const auto frame = Frame([&] { mRenderer->DrawRenderable(scene, &model); });
    // The gold emblem on the chest shows a little above the middle of the screen, 0.6 units (85 pixels)
    // right of it; the middle itself and a corner are clear.
    const auto at = [&](int x, int y) { return &frame[(static_cast<std::size_t>(y) * kWidth + x) * 4]; };
    // At a distance of 3 with a field of view of 0.8, half the height covers 3 * tan(0.4) = 1.27
    // units in 180 pixels, or about 142 pixels per unit. A shift of 0.6 is therefore 85 pixels.
    const std::uint8_t* emblem = at(kWidth / 2 + 85, kHeight / 2 - 55);
    EXPECT_TRUE(emblem[0] > 180 && emblem[2] < 100) << int(emblem[0]) << "," << int(emblem[1]) << "," << int(emblem[2]);
    // The clear colour has a red of 20, so a value under 60 means background. Had the bones been
    // ignored, the emblem would be here.
    EXPECT_LT(at(kWidth / 2, kHeight / 2 - 55)[0], 60);
    EXPECT_LT(at(2, 2)[0], 60);
    model.Unload();
}

} // namespace
} // namespace hxTest
