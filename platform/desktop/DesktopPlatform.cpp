/*
 * Makes the application's platform services, each a new object owned by the caller. The
 * constructor's two flags decide what varies: whether there is a texture uploader and a system
 * clipboard, and whether the store keeps a ledger file. In CreateStore the order matters: the
 * ledger is loaded first, and the store gets a writer only if Load allows it, so a ledger that
 * could not be read is not overwritten.
 */
#include "platform/desktop/DesktopPlatform.h"

#include "BaseApplication/AppClass.h"
#include "IAP/StoreInterface.h"
#include "IO/File/FileReplacer.h"
#include "IO/File/IFile.h"
#include "Platform/Desktop/Audio/DesktopMusicManager.h"
#include "Platform/Desktop/Audio/DesktopSoundManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/OpenGL/GLTextureLoader.h"
#include "Platform/Shared/DebugStream.h"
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
    // The one service here that can be absent, so callers must expect null.
    if (!m_withGraphics)
        return nullptr;
    return std::make_unique<GLTextureLoader>();
}

std::unique_ptr<IGameController> CDesktopPlatform::CreateGameController()
{
    return std::make_unique<CDesktopGameController>();
}

namespace DesktopStoreLedger
{
// Reads the ledger into the store; a file that does not read is moved aside (never written over) and the store
// starts without it. False when a damaged file stays in its place: nothing may write over it then.
bool Load(CStoreInterface &store, CBaseFileIO &fileIO)
{
    CFilePolicy &policy = fileIO.m_documentPolicy;
    // No file is the normal first run: true lets the writer create it later.
    if (!fileIO.FileExists(CDesktopPlatform::kStoreLedgerName, policy))
        return true;
    std::string text;
    // Stays false both when the file does not open and when its text cannot be read. The inner
    // block closes the file before any rename below.
    bool read = false;
    {
        const std::unique_ptr<IFile> file(fileIO.OpenFile(CDesktopPlatform::kStoreLedgerName, policy, Read));
        if (file)
        {
            read = file->ReadString(text);
            file->Close(IFile::NoSync);
        }
    }
    if (!read)
    {
        // Unreadable now is not damaged: left as it is, and this run keeps no ledger.
        QX_PRINT("The offline store's ledger could not be read; the store keeps no ledger this run");
        return false;
    }
    if (store.LoadLedger(text))
        return true;
    std::string aside = CDesktopPlatform::kStoreLedgerDamagedName;
    // Finds a free name so that earlier damaged ledgers are kept: with ".bad" and ".bad.1" taken
    // it settles on ".bad.2", and it gives up after ".bad.999".
    for (int number = 1; fileIO.FileExists(aside, policy) && number < 1000; ++number)
        aside = std::string(CDesktopPlatform::kStoreLedgerDamagedName) + "." + std::to_string(number);
    // Checked again because the loop may also end at its limit with the last name taken; then
    // nothing is renamed.
    if (!fileIO.FileExists(aside, policy) && fileIO.FileRename(CDesktopPlatform::kStoreLedgerName, aside, policy))
    {
        fileIO.SyncFolderOf(aside, policy);
        QX_PRINT("The offline store's ledger did not read; it was moved aside as %s", aside.c_str());
        return true;
    }
    QX_PRINT("The offline store's ledger did not read and could not be moved aside; the store keeps no ledger");
    return false;
}
} // namespace DesktopStoreLedger

std::unique_ptr<CStoreInterface> CDesktopPlatform::CreateStore(CApp &app)
{
    auto store = std::make_unique<CStoreInterface>(&app);
    CBaseFileIO *fileIO = app.m_pFileIO;
    // A store returned without a writer still works, but its ledger is not saved.
    if (!m_keepStoreLedger || fileIO == nullptr)
        return store;
    if (!DesktopStoreLedger::Load(*store, *fileIO))
        return store;
    // The writer captures only the file access pointer, so that object must outlive the store's
    // last write; the platform object need not.
    store->SetLedgerWriter(
        [fileIO](const std::string &text)
        {
            const SFileIOResult result = ReplaceFileContent(*fileIO, kStoreLedgerName, kStoreLedgerTemporaryName,
                                                            fileIO->m_documentPolicy, text);
            if (result.code != 0)
                QX_PRINT("The offline store's ledger could not be written (%d); it is written at the next change",
                         result.code);
            // Tells the store whether this text was written.
            return result.code == 0;
        });
    return store;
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
