#pragma once

#include "BaseApplication/Platform.h"

// The Linux desktop as the application sees it: the desktop file access, OpenAL sound and music, the OpenGL
// ES texture uploader (only when something is drawn), the first SDL game controller, the stand-in store, SDL's
// clipboard (in memory when nothing is drawn) and the physical keyboard for text entries.
class CDesktopPlatform : public IPlatform
{
public:
    // The offline store's ledger in the Document storage: what a platform store keeps across runs.
    static constexpr const char *kStoreLedgerName = "offline_store.ledger";
    static constexpr const char *kStoreLedgerTemporaryName = "offline_store.ledger.tmp";
    static constexpr const char *kStoreLedgerDamagedName = "offline_store.ledger.bad";

    // withGraphics: false when the shell draws nothing (no texture uploader then). keepStoreLedger: the store
    // keeps its unfinished payments in the ledger file across runs (the program; a driver's runs keep none).
    explicit CDesktopPlatform(bool withGraphics, bool keepStoreLedger = false)
          : m_withGraphics(withGraphics), m_keepStoreLedger(keepStoreLedger)
    {
    }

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
    bool m_keepStoreLedger;
};
