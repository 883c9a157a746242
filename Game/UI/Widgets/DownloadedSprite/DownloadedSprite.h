#pragma once

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Sprites/Sprite.h"
#include "Networking/QXAPI/QXFileClient.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CAssetBag;
class IBasePointers;

// A sprite whose picture is a file fetched at run time through the web API's file client, at the device's
// resolution ("{{RES}}" in the name becomes "low" or "high"). It shows an optional placeholder until the
// picture has been fetched, checked and loaded. The name comes from event or advert data: only a plain png or
// jpg base name, or an https address on an allowed host, is ever requested; the fetched file is read from the
// cache by its own path and must decode before its texture is registered. An answer that arrives after the
// sprite has gone is dropped. Main thread only.
class CDownloadedSprite : public CSprite
{
public:
    enum eState : std::int32_t
    {
        eState_Downloading = 1,
        eState_Fetched = 2,
        eState_Shown = 3,
        eState_Failed = 4,
    };

    // Starts a download of the name; true when the request was sent. The program's is the file client's.
    using tDownload = std::function<bool(const std::string &fileName, QXFileClientCallback_t callback)>;

    static constexpr const char *kRequestFailedReason = "Failed to send http request for events panel image file";

    // The pointers (not owned) give the texture manager and the file access; the placeholder may be null.
    CDownloadedSprite(const std::string &fileTemplate, IBasePointers *pointers, SSpriteInfo *placeholder,
                      tDownload download = tDownload());
    ~CDownloadedSprite() override;

    void Process(const float &dt) override;
    void ImageDownloadCallback(const bool success, const std::string &folder, const std::string &fileName,
                               const QXError *error);

    std::int32_t GetState() const { return m_state; }
    const std::string &GetFileName() const { return m_fileName; }
    const std::string &GetTextureName() const { return m_textureName; }

private:
    // Reads the picture from the cache and decodes it; false for a file that is not a picture.
    bool Decodes(const std::string &path, const std::string &extension) const;
    void Fail(const std::string &fileName, const QXError *error);

    IBasePointers *m_pointers;
    std::int32_t m_state = eState_Downloading;
    std::string m_fileName;
    std::string m_textureName;
    SSpriteInfo m_frame;
    boost::shared_ptr<CAssetBag> m_assets;
    // Lets a late answer see that the sprite has gone.
    std::shared_ptr<char> m_lifeToken = std::make_shared<char>();
};
