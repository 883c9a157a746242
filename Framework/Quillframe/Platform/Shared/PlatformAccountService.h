#pragma once

#include <cstdint>
#include <string>

class CBaseFileIO;
class CBasePositionableObject;
class CGameCenterInterface;
class CTextureManager;

// A platform account service as the game's statistics and avatars see it. Main thread only.
class IPlatformAccountService
{
public:
    // The registry's own numbering of services.
    enum eKind : std::int32_t
    {
        kGameCenter = 1,
        kAltMobile = 3,
        kDesktop = 4,
    };

    virtual ~IPlatformAccountService() = default;
    virtual bool IsSignedIn() const = 0;
    virtual std::int32_t GetKind() const = 0;
    // Put before the user id in stored ids, e.g. "gc_".
    virtual std::string GetIDPrefix() const = 0;
    // Empty while nobody is signed in.
    virtual std::string GetUserID() const = 0;
    // A picture of the user at size x size points, owned by the caller; null when the service has none.
    virtual CBasePositionableObject *CreatePicture(const std::string &userID, std::int32_t size, CBaseFileIO *fileIO,
                                                   CTextureManager *textureManager)
    {
        (void)userID;
        (void)size;
        (void)fileIO;
        (void)textureManager;
        return nullptr;
    }
};

// The Game Center service over the game-service interface; it has no pictures on the desktop.
class CGameCenterAccountService : public IPlatformAccountService
{
public:
    explicit CGameCenterAccountService(const CGameCenterInterface *gameCenter) : m_gameCenter(gameCenter) {}

    bool IsSignedIn() const override;
    std::int32_t GetKind() const override { return kGameCenter; }
    std::string GetIDPrefix() const override { return "gc_"; }
    std::string GetUserID() const override;

private:
    const CGameCenterInterface *m_gameCenter; // not owned; may be null
};

// The device's own login service ("desk_" ids): stays signed out unless a test signs a user in; no pictures.
class CDeviceAccountService : public IPlatformAccountService
{
public:
    bool IsSignedIn() const override { return !m_userID.empty(); }
    std::int32_t GetKind() const override { return kDesktop; }
    std::string GetIDPrefix() const override { return "desk_"; }
    std::string GetUserID() const override { return m_userID; }
    // "" signs out.
    void SetSignedInUser(const std::string &userID) { m_userID = userID; }

private:
    std::string m_userID;
};
