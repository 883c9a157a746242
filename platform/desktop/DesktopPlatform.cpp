#include "platform/desktop/DesktopPlatform.h"

#include "IAP/StoreInterface.h"
#include "Platform/Desktop/Audio/DesktopMusicManager.h"
#include "Platform/Desktop/Audio/DesktopSoundManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/OpenGL/GLTextureLoader.h"
#include "platform/desktop/DesktopGameController.h"
#include "platform/desktop/DesktopKeyboard.h"
#include "platform/desktop/SdlClipboard.h"

std::unique_ptr<CBaseFileIO> CDesktopPlatform::CreateFileIO(const std::string &applicationName)
{
    return std::make_unique<CDesktopFileIO>(applicationName);
}

std::unique_ptr<CSoundManager> CDesktopPlatform::CreateSoundManager(CBaseFileIO *fileIO)
{
    return std::make_unique<CDesktopSoundManager>(fileIO);
}

std::unique_ptr<CMusicManager> CDesktopPlatform::CreateMusicManager(CBaseFileIO *fileIO)
{
    return std::make_unique<CDesktopMusicManager>(fileIO);
}

std::unique_ptr<ITextureLoaderListener> CDesktopPlatform::CreateTextureUploader()
{
    if (!m_withGraphics)
        return nullptr;
    return std::make_unique<GLTextureLoader>();
}

std::unique_ptr<IGameController> CDesktopPlatform::CreateGameController()
{
    return std::make_unique<CDesktopGameController>();
}

std::unique_ptr<CStoreInterface> CDesktopPlatform::CreateStore(CApp &app)
{
    return std::make_unique<CStoreInterface>(&app);
}

std::unique_ptr<IClipboard> CDesktopPlatform::CreateClipboard()
{
    if (!m_withGraphics)
        return std::make_unique<CMemoryClipboard>();
    return std::make_unique<CSdlClipboard>();
}

std::unique_ptr<IKeyboard> CDesktopPlatform::CreateKeyboard()
{
    return std::make_unique<CDesktopKeyboard>();
}
