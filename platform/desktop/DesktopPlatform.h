#pragma once

#include "BaseApplication/Platform.h"

// The Linux desktop as the application sees it: the desktop file access, OpenAL sound and music, the OpenGL
// ES texture uploader (only when something is drawn), the first SDL game controller, the stand-in store, SDL's
// clipboard (in memory when nothing is drawn) and the physical keyboard for text entries.
class CDesktopPlatform : public IPlatform
{
public:
    // withGraphics: false when the shell draws nothing (no texture uploader then).
    explicit CDesktopPlatform(bool withGraphics) : m_withGraphics(withGraphics) {}

    std::unique_ptr<CBaseFileIO> CreateFileIO(const std::string &applicationName) override;
    std::unique_ptr<CSoundManager> CreateSoundManager(CBaseFileIO *fileIO) override;
    std::unique_ptr<CMusicManager> CreateMusicManager(CBaseFileIO *fileIO) override;
    std::unique_ptr<ITextureLoaderListener> CreateTextureUploader() override;
    std::unique_ptr<IGameController> CreateGameController() override;
    std::unique_ptr<CStoreInterface> CreateStore(CApp &app) override;
    std::unique_ptr<IClipboard> CreateClipboard() override;
    std::unique_ptr<IKeyboard> CreateKeyboard() override;

private:
    bool m_withGraphics;
};
