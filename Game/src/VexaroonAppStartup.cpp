// Start-up and shut-down of the game's application object.
#include "VexaroonApp.h"
#include "hxflashui/Resource/FlashFXResource.h"

#include "Analytics/PCAnalytics.h"
#include "Debug/vxDebugFragment.h"
#include "GameStates/BootStates.h"
#include "GameStates/DebugStates.h"
#include "GameStates/FrontEndState.h"
#include "GameStates/SaveGameState.h"
#include "Input/ResultsFileDevice.h"
#include "Input/RumbleController.h"
#include "Input/vxHarnessInputMapper.h"
#include "Input/vxHarnessInputRecorder.h"
#include "Input/vxInputActionMapper.h"
#include "Level/LevelServices.h"
#include "Level/PakPair.h"
#include "Level/Static/StaticResources.h"
#include "Managers/ObjectCuller.h"
#include "Managers/TrophyManager.h"
#include "SaveGame/SaveGameManager.h"
#include "hxaudio/AudioData/AudioResHandlers.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"
#include "hxcore/Random.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PC/PCFileDevice.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/input/InputManager.h"
#include "hxcore/platform/PCSystemInfo.h"
#include "hxcore/platform/Timer.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxcore/string/StringManager.h"
#include "hxdisplay/Display/DisplayConfig.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxgame/DebugMenu/VarDirectory.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxplatform/UserFolder.h"
#include "hxrender/Camera/FreeCamera.h"
#include "hxrender/Camera/OrbitCamera.h"
#include "hxrender/Font/BuiltInFonts.h"
#include "hxrender/Font/TextRenderable.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"

#include <SDL.h>

#include <filesystem>

namespace {

// The count is passed to Configure separately as 4, so a language added here needs that number
// raised too. The ids are not consecutive: 1 is left out.
const std::int32_t kGameLanguages[] = {0, 2, 3, 4}; // ENGLISH, FRENCH, GERMAN, SPANISH
constexpr const char* kTitleId = "VEXAROON";
constexpr const char* kDebugFontName = "syntax16.bmf";
constexpr const char* kExplodableObjects = "VexaroonApp::ExplodableObjects";
// The frame code has its own constant of the same value, which Render applies to the game camera
// and UpdateCameraBoxes uses for its boxes. Change both together, or the value set at start-up
// lasts only until the first drawn frame.
constexpr float kGameFov = 0.40142575f;
constexpr std::uint32_t kViewportLights = 64;
constexpr std::uint32_t kViewportQueue = 10000;

} // namespace

void VexaroonApp::OnPreInitialise()
{
    // Comes first, so that what the later start-up steps print can reach the log file.
    if (mOptions.log)
        mLog.EnableFile();
    hxCore::PCSystemInfo& info = hxCore::PCSystemInfo::GetInstance();
    info.Configure(4, kGameLanguages, 0, kTitleId);
    MessageHub& hub = MessageHub::GetInstance();
    // These three subscriptions hold a pointer to this object, and OnShutdown takes them back with
    // the same ids and methods.
    hub.Subscribe(CRC32String("WindowLostFocus"), this, &VexaroonApp::OnWindowLostFocus);
    hub.Subscribe(CRC32String("WindowGotFocus"), this, &VexaroonApp::OnWindowGotFocus);
    hub.Subscribe(CRC32String("ChangeDisplaySettings"), this, &VexaroonApp::OnChangeDisplaySettings);
}

// Fills in the settings that the display device is created from. The size comes from the options
// if given, else from the desktop, else it is 1024 by 768. Headless runs do not ask SDL and so
// start from that last size.
void VexaroonApp::CreateDisplaySettings()
{
    mpDisplayConfig = new DisplayConfig();
    mpDisplayConfig->SetDefaults();
    mpDisplayConfig->SetClearColour(Colour(0, 0, 0, 255));
    mpDisplayConfig->SetVSync(1);
    mpDisplayConfig->SetWindowed(mOptions.windowed ? 1 : 0);
    int width = 1024;
    int height = 768;
    SDL_DisplayMode desktop;
    if (!mOptions.headless && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        width = desktop.w;
        height = desktop.h;
    }
    width = mOptions.width.value_or(width);
    height = mOptions.height.value_or(height);
    // The test comes before the cast because a negative size would turn into a huge unsigned one.
    // Width and height are checked separately, so a width of 0 gives 1024 and leaves the height
    // alone.
    mpDisplayConfig->SetWidth(static_cast<std::uint32_t>(width < 1 ? 1024 : width));
    mpDisplayConfig->SetHeight(static_cast<std::uint32_t>(height < 1 ? 768 : height));
}

// Makes the folder that EndTestRun writes its results to. A failure is printed but does not stop
// start-up; a test run then fails when it finds no device to write to.
void VexaroonApp::MountResultsDevice()
{
    // The device's root is relative to the working folder.
    std::error_code error;
    const std::filesystem::path folder = mOptions.resultsDir.empty() ? "." : mOptions.resultsDir;
    std::filesystem::create_directories(folder, error);
    // With /game as the working folder, /game/out/run1 becomes "out/run1". The working folder
    // itself comes out as ".", which is passed on as an empty root.
    const std::string root = std::filesystem::relative(folder, std::filesystem::current_path(), error).string();
    auto* device = new ResultsFileDevice();
    if (error || !device->SetRoot(root == "." ? "" : root.c_str())) {
        hxCore::Print("ERROR!  Cannot use %s as the results folder\n", folder.c_str());
        delete device;
        return;
    }
    FileManager::GetInstance().AddDevice(device);
    // The application keeps ownership of the device, and UnmountResultsDevice deletes it.
    mpResultsDevice = device;
}

void VexaroonApp::UnmountResultsDevice()
{
    if (!mpResultsDevice)
        return;
    // Taken off the file manager before the delete, so that the manager is not left with a
    // dangling pointer. Clearing the member makes a second call harmless.
    FileManager::GetInstance().RemoveDevice(mpResultsDevice);
    delete mpResultsDevice;
    mpResultsDevice = nullptr;
}

// The order matters: the file devices come first so later steps can open files, the display
// settings before the device made from them, and the renderer before its viewport. CreateInput
// must have run by the time OnInitialise binds the input mapper to its devices.
void VexaroonApp::CreateDevice()
{
    FileManager::GetInstance().SetDeviceRoot("host", "DATA/PC");
    MountResultsDevice();
    CreateSystemServices();
    CreateDisplaySettings();
    CreateDisplayDevice(mOptions.headless);
    // The handle can be null, in which case there is nothing to centre.
    if (SDL_Window* window = *static_cast<PCDisplayDevice*>(mpDisplayDevice)->GetWindowHandle())
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    // Drops a suspension left by a focus message that arrived while the window was being made;
    // otherwise Update would skip its frames from the start.
    mSuspended = 0;
    CreateRenderer();
    mpOverlayViewport = mpRenderer->CreateViewport(50, kViewportLights, kViewportQueue);
    mpOverlayViewport->SetClearDepth(1);
    mpOverlayViewport->SetCamera(mpOrthoCamera);
    // The overlay is laid out in fixed units of kScreenWidth by kScreenHeight, whatever the real
    // window size.
    mpOrthoCamera->SetOrthographic(0.0f, kScreenWidth, 0.0f, kScreenHeight, 0.0f, 10.0f);
    mpPerspectiveCamera->SetPerspective(kCameraFov, kScreenWidth / kScreenHeight, kCameraNear, kCameraFar);
    CreateInput();
}

void VexaroonApp::RegisterResourceHandlers()
{
    hxAudio::RegisterResourceHandlers();
    RegisterFlashResourceHandler();
    hxGame::GameApp::RegisterResourceHandlers();
    RegisterStaticResourceHandlers();
    const EmbeddedImage fonts = hxRender::GetFontPackImage();
    std::unique_ptr<PackFile> pack = PackFile::Create(fonts.data, fonts.size, PackFile::kResident, 0);
    // Taken before release() empties the unique_ptr. This pointer does not own the pack; it is
    // kept so UnregisterResourceHandlers can name the pack to release, and it stays null if the
    // pack could not be made.
    mFontPack = pack.get();
    if (pack)
        ResourceManager::GetInstance().MountPackFile(pack.release()); // the file manager owns it now
    else
        hxCore::Print("ERROR!  The built-in font pack is damaged\n");
}

// Picks one of three set-ups. Normal play gets a plain mapper, a recording gets a plain mapper
// with a recorder built on it, and a harness run without recording gets a replay mapper, which
// Update finds by dynamic_cast and steps. The harness and record settings must be set before this
// is called.
vxInputActionMapper* VexaroonApp::CreateInputMapper()
{
    vxInputActionMapper* mapper = nullptr;
    if (!mSettings.IsHarness()) {
        mapper = new vxInputActionMapper();
    } else if (mSettings.IsRecordInput()) {
        mapper = new vxInputActionMapper();
        mSettings.SetInputRecorder(std::make_unique<vxHarnessInputRecorder>(*mapper));
    } else {
        auto* replay = new vxHarnessInputMapper();
        // The settings get a plain pointer to the replay mapper, while the application deletes it
        // through mpInputMapper.
        mSettings.SetHarnessInputMapper(replay);
        mapper = replay;
    }
    // Group 1 is the keyboard, the same group that UpdateHotKeys reads.
    mapper->BindDefaults(mpInputManager->GetDevice(0, 0), mpInputManager->GetDevice(0, 1));
    return mapper;
}

hxSound::OutputType VexaroonApp::GetSoundOutput() const
{
    return mOptions.headless ? hxSound::OutputType::NoSound : hxSound::OutputType::Auto;
}

void VexaroonApp::DestroyInputMapper()
{
    // The recorder was built on the mapper and the settings may point to it, so both are let go
    // before the mapper is deleted.
    mSettings.SetInputRecorder(nullptr);
    mSettings.SetHarnessInputMapper(nullptr);
    delete mpInputMapper;
    mpInputMapper = nullptr;
}

// Registers the states under the names that ChangeState and RunSaveOperation are given, so a
// renamed state has to be changed in both places. The level state is made before the loading state
// because the latter takes a pointer to it.
void VexaroonApp::CreateStates()
{
    hxGame::StateMachine<VexaroonApp>::Initialise(this);
    mpFrontEndState = new FrontEndState();
    AddState("FrontEndState", mpFrontEndState);
    auto* levelState = new LevelState();
    AddState("LevelState", levelState);
    AddState("DebugLevelSelect", new DebugLevelSelectState());
    AddState("ShopState", new ShopState());
    mpSaveGameState = new SaveGameState();
    AddState("SaveGameState", mpSaveGameState);
    AddState("InitialLoadingState", new InitialLoadingState());
    AddState("CutsceneState", new CutsceneState());
    AddState("LevelLoadState", new LevelLoadState(levelState));
}

void VexaroonApp::CreateAnalytics()
{
    const hxPlatform::UserFolder folder(mOptions.userDir);
    // An address given in the options replaces the built-in one.
    const std::string endpoint =
        mOptions.analyticsUrl.empty() ? PCAnalytics::GetBuiltInEndpoint() : mOptions.analyticsUrl;
    // Without an endpoint nothing is sent, so no install id is made either.
    mpAnalytics = std::make_unique<PCAnalytics>(endpoint, endpoint.empty() ? std::string() : folder.GetInstallId());
}

// Builds the game on top of the device and input made earlier, in order of need. The settings come
// first because the input mapper depends on them, and the mapper comes before the services that
// are handed it. The cameras precede the level services that point to them, and the states are
// registered before the first one is chosen. Much of OnShutdown undoes these steps, so a new step
// here usually needs its counterpart there.
int VexaroonApp::OnInitialise()
{
    // 1-2: a fixed seed, so runs at a fixed frame time repeat.
    Random::SeedAndWarm(812734682);
    mFrameTime = mFreezeTime = mFlashTimeBoost = 0.0f;
    mPaused = mLetterbox = mPendingCutscene = 0;
    mMenuRepeatUp = mMenuRepeatDown = mMenuRepeatLeft = mMenuRepeatRight = 0.0f;
    // Must come before CreateInputMapper, which reads the harness and record flags to choose the
    // mapper, and before the first state is chosen by the test flag.
    mSettings.SetTestRun(mOptions.testRun ? 1 : 0);
    mSettings.SetHarness(mOptions.harness ? 1 : 0);
    mSettings.SetRecordInput(mOptions.record ? 1 : 0);
    mSettings.SetTestRunDuration(mOptions.duration);
    mSettings.SetAutoSave(mOptions.noAutoSave ? 0 : 1);

    // 3-4: input, dialogs and saves.
    mpInputMapper = CreateInputMapper();
    SetInputFocus(kFocusGameplay);
    // A level named on the command line is played in its world, with its music and story movie; a
    // test run plays the test level, of no world.
    if (mOptions.startInLevel && !mSettings.IsTestRun())
        mSettings.SetLevelFromName(mOptions.levelName.c_str());
    // Kept as given; in a replay run this also loads the level's recording.
    mSettings.SetCurrentLevelName(mOptions.levelName.c_str());
    mpRumble = std::make_unique<RumbleController>(mSettings, *mpInputManager);
    SystemUtils::GetInstance().Initialise(mpDisplayDevice, mpRenderer, mpInputMapper);
    SaveGameManager::GetInstance().Initialise(mpDisplayDevice, mpRenderer, mpInputMapper);
    mSaveData.SetAutoSaveEnabled(mSettings.IsAutoSave() != 0);
    SaveGameManager::GetInstance().SetSaveGameData(&mSaveData);

    // 5-7: the "global" pak pair, the Flash UI and the objects.
    mpGlobalPaks = LoadPakPair("global", nullptr);
    CreateFlashUI();
    auto* objects = new hxGame::ObjectManager();
    // Hands the manager over; its Shutdown deletes it, so the local pointer must not be deleted.
    hxGame::ObjectManager::Initialise(objects);
    mpExplodableObjects = objects->CreateList(kExplodableObjects);
    mpPhysicsWorld = nullptr;

    // 8-10: cameras and audio.
    const float aspect = mpDisplayConfig->GetAspectRatio();
    mpGameCamera = new OrbitCamera(aspect);
    mpGameCamera->SetPerspective(kGameFov, aspect, kCameraNear, kCameraFar);
    // UpdateCameraBoxes adds this distance to the target's z to work out how much of the scene is
    // in view.
    mpGameCamera->SetDistance(600.0f);
    mpGameCamera->SetYaw(0.0f);
    mpGameCamera->SetPitch(0.47f);
    mpFreeCamera = new FreeCamera(aspect);
    mpFreeCamera->SetPerspective(kGameFov, aspect, kCameraNear, kCameraFar);
    mFreeCameraActive = 0;
    mpSceneViewport->SetCamera(mpGameCamera);
    // Lends the level code the application's objects. The pointers do not own anything, and
    // OnShutdown resets the whole structure.
    LevelServices& level = GetLevelServices();
    level.mpDisplayDevice = mpDisplayDevice;
    level.mpSceneViewport = mpSceneViewport;
    level.mpGameCamera = mpGameCamera;
    level.mpRenderer = mpRenderer;
    // Looks the application up at each call, so callers get the current frame time and not the
    // value at start-up.
    level.mpRealFrameTime = [] { return VexaroonApp::GetInstance()->GetFrameTime(); };
    hxAudio::AudioManager& audio = hxAudio::AudioManager::GetInstance();
    audio.Initialise(GetSoundOutput());
    audio.Set3DSettings(1.0f, 1.0f, 1.0f);
    const Vector3 origin(0.0f, 0.0f, 0.0f);
    const Vector3 forward(1.0f, 0.0f, 0.0f);
    const Vector3 up(0.0f, 1.0f, 0.0f);
    // The origin serves as both position and velocity. The direction vectors are the ones
    // UpdateAudio sends on each frame.
    audio.SetListener(0, &origin, &origin, &forward, &up);

    // 11-12: debug font and strings.
    mpDebugFont = new TextRenderable(mpDisplayDevice, kDebugFontName, 2000);
    StringManager& strings = StringManager::GetInstance();
    strings.LoadResidentSystemTables();
    hxCore::PCSystemInfo& info = hxCore::PCSystemInfo::GetInstance();
    strings.SetCurrentLanguage(info.GetCurrentLanguage());
    std::uint32_t markupBytes = 0;
    strings.InitMarkup(400, &markupBytes);
    // Loads the table of each configured language, not just the current one.
    for (int i = 0; i < info.GetNumLanguages(); ++i) {
        char path[64];
        std::snprintf(path, sizeof(path), "strings/%s.str", info.GetLanguageName(i));
        // A missing table leaves that language's strings unresolved.
        if (FileManager::GetInstance().FileExists(path))
            strings.LoadStringFile(path, info.GetLanguageId(i));
        else
            hxCore::Print("Warning: no string table %s\n", path);
    }

    // 13: debug aids.
    mpDebugFragment = new vxDebugFragment(mpDisplayDevice);
    GetLevelServices().mpDebugFragment = mpDebugFragment;
    // Tied to the scene viewport, so OnShutdown releases it with that same viewport.
    mDebugPostEffect.Create(mpSceneViewport);
    CreateAnalytics();

    // 14-15: the states.
    PrepareStateChange();
    CreateStates();

    // 16: the trophies, kept for the whole run.
    objects->CreateObjectByName(TrophyManager::sClassName, TrophyManager::kObjectName, 0);

    // 17: the first state. A level named on the command line is reached as the front end's choice
    // would reach it: through its opening movie when one is due, and the loading screen.
    if (mSettings.IsTestRun())
        ChangeState("LevelState");
    else if (mOptions.startInLevel)
        StartLevelLoad();
    else if (mSettings.IsDebugLevelList())
        ChangeState("DebugLevelSelect");
    else if (IsAutoSaveEnabled())
        RunSaveOperation(eSaveGameOp_CheckExistingSave, "InitialLoadingState");
    else
        ChangeState("InitialLoadingState");

    // 18.
    mpTimer = Timer::Create();
    mpCuller = std::make_unique<ObjectCuller>();
    // A borrowed pointer: mpCuller owns the culler, so this one has to be cleared before the
    // culler is destroyed.
    GetLevelServices().mpObjectCuller = mpCuller.get();
    GetLevelServices().mpDebrisManager = &mDebris;
    mpFader = new Fader();
    mpFader->Initialise();
    return 0;
}

// Takes the game down so that users go before what they use: the states before the input mapper,
// the shards before the object manager, the cameras after the viewport has let go of them, and the
// global paks after the display has drained. Several steps test or clear their pointers, since
// later steps and DestroyDevice still run after them.
void VexaroonApp::OnShutdown()
{
    // A recording run ended by the frame cap, a quit or a closed window still keeps its recording.
    SaveRecording();
    delete mpFader;
    mpFader = nullptr;
    Timer::Destroy(mpTimer);
    mpTimer = nullptr;
    UnloadGuidanceArrows();
    // Comes before the two pointers below are cleared, and while the mapper, the objects and the
    // audio that a state may use on leaving still exist.
    hxGame::StateMachine<VexaroonApp>::Shutdown();
    mpFrontEndState = nullptr;
    mpSaveGameState = nullptr;
    DestroyInputMapper();
    mpRumble.reset();
    // Cleared first, so that level code cannot reach a culler that is already destroyed.
    GetLevelServices().mpObjectCuller = nullptr;
    mpCuller.reset();
    // The shards are objects: they go while their manager is still there.
    mDebris.Clear();
    DestroyPhysicsWorld();
    if (hxGame::ObjectManager* objects = hxGame::ObjectManager::GetInstance()) {
        // The list and the trophies are removed by name through the manager, so this has to happen
        // before its Shutdown.
        objects->DeleteList(kExplodableObjects);
        mpExplodableObjects = nullptr;
        objects->DestroyObjectByName(TrophyManager::kObjectName);
        // Removes objects that were only marked as dead, while the manager is still there to do
        // it.
        objects->PurgeDeadObjects();
        hxGame::ObjectManager::Shutdown(); // deletes it
    }
    delete mpDebugFont;
    mpDebugFont = nullptr;
    // The viewport still points to the game camera, which is deleted just below, so it is given
    // one that outlives this function.
    if (mpSceneViewport)
        mpSceneViewport->SetCamera(mpPerspectiveCamera);
    delete mpFreeCamera;
    mpFreeCamera = nullptr;
    delete mpGameCamera;
    mpGameCamera = nullptr;
    delete mpDebugFragment;
    mpDebugFragment = nullptr;
    mDebugPostEffect.Release(mpSceneViewport);
    DestroyFlashUI();
    hxAudio::AudioManager::GetInstance().Shutdown();
    // Drained before the paks are unloaded, so that drawing still in progress does not use
    // resources that are being freed.
    DrainDisplayDevice();
    UnloadPakPair(mpGlobalPaks);
    mpGlobalPaks = nullptr;
    // A fresh structure puts every lent pointer and the frame time callback back to its initial
    // value in one step.
    GetLevelServices() = LevelServices();
    SaveGameManager::GetInstance().Shutdown();
    SystemUtils::GetInstance().Shutdown();
    StringManager::GetInstance().Shutdown();
    mpAnalytics.reset();
    MessageHub& hub = MessageHub::GetInstance();
    // Must match the subscriptions made in OnPreInitialise; one left behind would call into this
    // object after it is gone.
    hub.Unsubscribe(CRC32String("WindowLostFocus"), this, &VexaroonApp::OnWindowLostFocus);
    hub.Unsubscribe(CRC32String("WindowGotFocus"), this, &VexaroonApp::OnWindowGotFocus);
    hub.Unsubscribe(CRC32String("ChangeDisplaySettings"), this, &VexaroonApp::OnChangeDisplaySettings);
    // Start-up configured the languages.
    hxCore::PCSystemInfo::GetInstance().FreeLanguageList();
}

void VexaroonApp::DestroyDevice()
{
    // The overlay viewport belongs to the renderer, so it is removed before the base class takes
    // the device down. The results device is unmounted last.
    if (mpRenderer) {
        mpRenderer->RemoveViewport(mpOverlayViewport);
        mpOverlayViewport = nullptr;
    }
    hxGame::GameApp::DestroyDevice();
    UnmountResultsDevice();
}

// Undoes RegisterResourceHandlers. The font pack is released while the base class handlers are
// still registered, since its resources may need them to be freed.
void VexaroonApp::UnregisterResourceHandlers()
{
    UnregisterStaticResourceHandlers();
    if (mFontPack)
        ResourceManager::GetInstance().ReleasePackFile(mFontPack);
    mFontPack = nullptr;
    hxGame::GameApp::UnregisterResourceHandlers();
    UnregisterFlashResourceHandler();
    hxAudio::UnregisterResourceHandlers();
}

// Sets a flag and nothing more; the next Update sees it, mutes the sound and skips the frame's
// work.
int VexaroonApp::OnWindowLostFocus(std::uint32_t, std::uintptr_t, std::uintptr_t)
{
    // No player character exists yet to open its pause screen.
    mSuspended = 1;
    return 0;
}

int VexaroonApp::OnWindowGotFocus(std::uint32_t, std::uintptr_t, std::uintptr_t)
{
    mSuspended = 0;
    return 0;
}

int VexaroonApp::OnChangeDisplaySettings(std::uint32_t, std::uintptr_t, std::uintptr_t)
{
    // A value that cannot equal kDisplayGamma, so the next Update passes the gamma to the device
    // again.
    mAppliedGamma = -1.0f;
    return 0;
}
