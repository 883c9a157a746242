#pragma once

#include <map>
#include <memory>

class CApp;
class CBaseFileIO;
class CConnectionManager;
class CCurlHttpRequestManager;
class CDebugStream;
class CDebugXml;
class CEventManager;
class CFontManager;
class CGameCenterInterface;
class CInput;
class CLegacyNetConnectionManager;
class CLegacyNetworkQueue;
class CLoc;
class CMusicManager;
class CRecordingInterface;
class CScreenManager;
class CSoundManager;
class CStoreInterface;
class CTextureLoader;
class CTextureManager;
class CTransitions;

// An install-attribution tracker: the game's content loading initialises it when one is set.
class IInstallAttribution
{
public:
    virtual ~IInstallAttribution() = default;
    virtual bool Initialise() = 0;
};

class IPlatformAccountService;

// The platform account services, by key; walked in key order. Not owned.
enum ePlatformObjectKey
{
    ePlatformObject_GameCenter = 1,
    ePlatformObject_Desktop = 4,
};
using tPlatformObjectMap = std::map<int, IPlatformAccountService *>;

// Non-owning pointers to the engine's managers. CApp fills its own copy (it owns the objects); every screen
// carries a copy taken from its parent. Every field is null until set.
class IBasePointers
{
public:
    CTextureManager *m_pTextureManager = nullptr;
    CTextureLoader *m_pTextureLoader = nullptr;
    CInput *m_pInput = nullptr;
    CApp *m_pApp = nullptr;
    CFontManager *m_pFontManager = nullptr;
    CBaseFileIO *m_pFileIO = nullptr;
    CScreenManager *m_pScreenManager = nullptr;
    CSoundManager *m_pSoundManager = nullptr;
    CMusicManager *m_pMusicManager = nullptr;
    CTransitions *m_pTransitions = nullptr;
    CStoreInterface *m_pStoreInterface = nullptr;
    CGameCenterInterface *m_pGameCenterInterface = nullptr;
    CDebugXml *m_pDebugXml = nullptr;
    CLegacyNetworkQueue *m_pNetworkQueue = nullptr;
    CLegacyNetConnectionManager *m_pLegacyConnectionManager = nullptr;
    std::shared_ptr<CConnectionManager> m_pConnectionManager;
    CRecordingInterface *m_pScreenRecorder = nullptr;
    CCurlHttpRequestManager *m_pHttpRequestManager = nullptr;
    tPlatformObjectMap *m_pPlatformObjects = nullptr;
    CDebugStream *m_pDebugStream = nullptr;
    CLoc *m_pLoc = nullptr;
    CEventManager *m_pEventManager = nullptr;
    IInstallAttribution *m_pInstallAttribution = nullptr;
};
