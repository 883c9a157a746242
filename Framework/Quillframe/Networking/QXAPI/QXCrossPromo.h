// Stand-in: keeps the platform key; reads no cross-promotion documents yet.
#pragma once

#include <string>

class CBaseFileIO;
class CTextureManager;
class QXManager;

// The cross-promotion reader (main thread only).
class QXCrossPromo
{
public:
    QXCrossPromo(QXManager * /*manager*/, CBaseFileIO * /*fileIO*/, CTextureManager * /*textureManager*/,
                 std::string platformKey)
        : m_platformKey(std::move(platformKey))
    {
    }

    const std::string &GetPlatformKey() const { return m_platformKey; }

private:
    std::string m_platformKey;
};
