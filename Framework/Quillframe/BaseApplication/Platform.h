#pragma once

#include "Input/Keyboard.h"
#include "Platform/Shared/Clipboard.h"

#include <memory>
#include <string>

class CApp;
class CBaseFileIO;
class CMusicManager;
class CSoundManager;
class CStoreInterface;
class IGameController;
class ITextureLoaderListener;

// What the application takes from the platform it runs on. The platform's shell creates one and hands it
// to CApp before PreInit; engine code reaches the platform only through it and never names a platform's
// own classes. Main thread.
class IPlatform
{
public:
    virtual ~IPlatform() = default;

    // The file access with the platform's storage roots.
    virtual std::unique_ptr<CBaseFileIO> CreateFileIO(const std::string &applicationName) = 0;
    virtual std::unique_ptr<CSoundManager> CreateSoundManager(CBaseFileIO *fileIO) = 0;
    virtual std::unique_ptr<CMusicManager> CreateMusicManager(CBaseFileIO *fileIO) = 0;
    // Turns decoded textures into the renderer's; told of texture events on the render thread. Null when
    // nothing is drawn.
    virtual std::unique_ptr<ITextureLoaderListener> CreateTextureUploader() = 0;
    // Null when the platform has none.
    virtual std::unique_ptr<IGameController> CreateGameController() = 0;
    virtual std::unique_ptr<CStoreInterface> CreateStore(CApp &app) = 0;
    // The system clipboard; null keeps CCore's own, in memory.
    virtual std::unique_ptr<IClipboard> CreateClipboard() { return nullptr; }
    // A keyboard for one text entry, hidden until shown; null when the platform has none.
    virtual std::unique_ptr<IKeyboard> CreateKeyboard() { return nullptr; }
};
