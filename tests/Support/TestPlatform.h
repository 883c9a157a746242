#pragma once

#include "BaseApplication/Platform.h"
#include "IAP/StoreInterface.h"
#include "Input/GameController.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/SilentAudio.h"

#include <memory>
#include <string>
#include <utility>

// The platform tests hand to an application: the desktop file access (over assetFolder, or the default
// roots), silent sound and music, no texture uploader (tests draw nothing), the game controller the test
// put in (none by default), the stand-in store and a clipboard in memory.
class CTestPlatform : public IPlatform
{
public:
    explicit CTestPlatform(std::string assetFolder = "") : m_assetFolder(std::move(assetFolder)) {}

    std::unique_ptr<CBaseFileIO> CreateFileIO(const std::string &applicationName) override
    {
        return std::make_unique<CDesktopFileIO>(applicationName, m_assetFolder);
    }
    std::unique_ptr<CSoundManager> CreateSoundManager(CBaseFileIO *fileIO) override
    {
        return std::make_unique<CSilentSoundManager>(fileIO);
    }
    std::unique_ptr<CMusicManager> CreateMusicManager(CBaseFileIO *fileIO) override
    {
        return std::make_unique<CSilentMusicManager>(fileIO);
    }
    std::unique_ptr<ITextureLoaderListener> CreateTextureUploader() override { return nullptr; }
    std::unique_ptr<IGameController> CreateGameController() override { return std::move(gameController); }
    std::unique_ptr<CStoreInterface> CreateStore(CApp &app) override { return std::make_unique<CStoreInterface>(&app); }
    std::unique_ptr<IClipboard> CreateClipboard() override { return std::make_unique<CMemoryClipboard>(); }

    // Handed to the application's input state by Init.
    std::unique_ptr<IGameController> gameController;

private:
    std::string m_assetFolder;
};
