#include "VexaroonApp.h"

#include "hxcore/Random.h"
#include "hxcore/platform/CommandLine.h"
#include "hxcore/platform/PCSystemInfo.h"
#include "hxcore/platform/SystemServices.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxrender/Font/BMFontData.h"
#include "hxrender/Font/BuiltInFonts.h"

namespace {

const int32_t kGameLanguages[] = {0, 2, 3, 4}; // ENGLISH, FRENCH, GERMAN, SPANISH
constexpr const char* kTitleId = "VEXAROON";
constexpr const char* kFont = "syntax16.bmf";

} // namespace

void VexaroonApp::OnPreInitialise()
{
    if (CommandLine::GetInstance().HasArgument("-log"))
        mLog.EnableFile();
    hxCore::PCSystemInfo& info = hxCore::PCSystemInfo::GetInstance();
    info.Configure(4, kGameLanguages, 0, kTitleId);
    info.PrintInfo();
}

void VexaroonApp::CreateDevice()
{
    mpSystemServices = SystemServices::Create();
    if (mpSystemServices)
        mpSystemServices->Initialise();
    DisplayConfig config;
    config.SetDefaults();
    mpDisplayDevice = CreatePCDisplayDevice();
    mpDisplayDevice->Initialise(mpSystemServices, &config);
    RegisterTextureResourceHandler(mpDisplayDevice);
    // Without a window there is nothing to close, so the game would never end.
    mQuit = *static_cast<PCDisplayDevice*>(mpDisplayDevice)->GetWindowHandle() == nullptr;
}

void VexaroonApp::RegisterResourceHandlers()
{
    RegisterFontResourceHandler();
    const EmbeddedImage fonts = hxRender::GetFontPackImage();
    std::unique_ptr<PackFile> pack = PackFile::Create(fonts.data, fonts.size, PackFile::kResident, 0);
    mFontPack = pack.get();
    if (pack)
        ResourceManager::GetInstance().MountPackFile(pack.release()); // the file manager owns it now
    else
        hxCore::Print("ERROR!  The built-in font pack is damaged\n");
}

int VexaroonApp::OnInitialise()
{
    Random::SeedAndWarm(812734682);
    mpFont = static_cast<hxBMFont::BMFontData*>(ResourceManager::GetInstance().Load("font", kFont));
    if (!mpFont)
        hxCore::Print("ERROR!  Font %s did not load\n", kFont);
    return 0;
}

void VexaroonApp::OnShutdown()
{
    ResourceManager::GetInstance().Release(mpFont);
    mpFont = nullptr;
}

void VexaroonApp::DestroyDevice()
{
    if (mpDisplayDevice)
        mpDisplayDevice->Shutdown();
    DeleteDisplayDevice(mpDisplayDevice);
    mpDisplayDevice = nullptr;
    if (mpSystemServices)
        mpSystemServices->Shutdown();
    SystemServices::Destroy(mpSystemServices);
    mpSystemServices = nullptr;
}

void VexaroonApp::UnregisterResourceHandlers()
{
    if (mFontPack)
        ResourceManager::GetInstance().ReleasePackFile(mFontPack);
    mFontPack = nullptr;
    UnregisterFontResourceHandler();
    UnregisterTextureResourceHandler();
}

int VexaroonApp::Update(float) { return mQuit ? 0 : 1; }

void VexaroonApp::Render()
{
    if (mpDisplayDevice && mpDisplayDevice->BeginFrame(1))
        mpDisplayDevice->EndFrame();
    if (mpSystemServices)
        mpSystemServices->Update();
}

void VexaroonApp::VPrint(const char* format, va_list args) { mLog.Write(format, args); }
