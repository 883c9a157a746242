/*
 * Turns a file template into a request and the answer into the sprite's own frame. The constructor
 * resolves and checks the name and starts the download; the answer arrives in
 * ImageDownloadCallback, which reuses a texture already registered under the base name or else
 * decodes and registers the cached file. Refused names and unsent requests end in the same
 * callback as failed downloads, so there is one failure path. Process finishes a fetched picture
 * whose frame could not be built at once.
 */
#include "Game/UI/Widgets/DownloadedSprite/DownloadedSprite.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/UI/Widgets/DownloadedSprite/PictureName.h"
#include "Game/UI/Widgets/SpriteFromTexture.h"
#include "Graphics/Management/JPEG/JPEGTextures.h"
#include "Graphics/Management/PNG/load_png.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/QXError.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Misc/AssetBag.h"
#include "Utilities/Strings/StringHelper.h"

#include <boost/make_shared.hpp>

#include <cstdlib>

namespace
{
constexpr const char *kResolutionToken = "{{RES}}";

bool DownloadThroughFileClient(const std::string &fileName, QXFileClientCallback_t callback)
{
    // A full address takes the overload with timeout options; a bare name is asked for as a file
    // with public permissions.
    if (fileName.rfind("https://", 0) == 0)
        return QXFileClient::Instance().Download(fileName, std::move(callback), SHttpTimeoutOptions(), false, false);
    return QXFileClient::Instance().Download(fileName, QXFileClientFilePermissionsPublic, std::move(callback));
}

std::string BaseOf(const std::string &fileName)
{
    // Only the last dot counts: "event.low.png" gives "event.low", and a name without a dot comes
    // back whole.
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string ExtensionOf(const std::string &fileName)
{
    const size_t dot = fileName.rfind('.');
    // Lower case lets "A.JPG" match the "jpg" comparisons in Decodes and TypeOf.
    return dot == std::string::npos ? std::string() : StringHelper::ToLower(fileName.substr(dot + 1));
}

eTextureType TypeOf(const std::string &extension)
{
    // Everything but "jpg" counts as PNG; the callback gets here only with names that
    // IsPlainFileName has limited to the two endings.
    return extension == "jpg" ? eTextureType_JPEG : eTextureType_PNG;
}
} // namespace

CDownloadedSprite::CDownloadedSprite(const std::string &fileTemplate, IBasePointers *pointers,
                                     SSpriteInfo *placeholder, tDownload download)
    : CSprite(placeholder, false, 0.0f, 0.0f), m_pointers(pointers),
      m_assets(boost::make_shared<CAssetBag>(pointers, "DownloadSprite"))
{
    // "banner_{{RES}}.png" becomes "banner_low.png" on a low-texture device and "banner_high.png"
    // on any other. The token must be replaced before the name is checked, because braces are not
    // plain characters.
    const std::string token = CTextureManager::GetTextureSizeForDevice() == eTextureSize_Low ? "low" : "high";
    m_fileName = StringHelper::Replace(fileTemplate, kResolutionToken, token);
    const bool accepted = PictureName::IsAcceptedRequest(m_fileName, &CVornSpecialEvents::IsAllowedURL);
    if (!m_fileName.empty() && !accepted)
        QX_PRINT("Refused picture file name '%s'", m_fileName.c_str());
    if (!download)
        download = &DownloadThroughFileClient;
    // The callback holds a weak pointer: a shared copy would keep the token alive after the sprite
    // and the expired test could never succeed. The test has to come before any use of the
    // captured this.
    const std::weak_ptr<char> alive = m_lifeToken;
    const auto callback = [this, alive](bool success, const std::string &folder, const std::string &name,
                                        const QXError *error) {
        if (!alive.expired())
            ImageDownloadCallback(success, folder, name, error);
    };
    // The order matters: a name that was not accepted never reaches the download function.
    if (accepted && download(m_fileName, callback))
        return;
    // The non-zero code makes Fail print the reason instead of its "no or invalid error" message.
    const QXError refused(1, kRequestFailedReason, "", "", -1);
    ImageDownloadCallback(false, "", "", &refused);
}

CDownloadedSprite::~CDownloadedSprite() = default;

bool CDownloadedSprite::Decodes(const std::string &path, const std::string &extension) const
{
    // Without file access or a "Cache" policy nothing can be read, and the picture counts as
    // undecodable.
    CBaseFileIO *fileIO = m_pointers != nullptr ? m_pointers->m_pFileIO : nullptr;
    CFilePolicy *cache = fileIO != nullptr ? fileIO->GetPolicy("Cache") : nullptr;
    if (cache == nullptr)
        return false;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t *pixels = nullptr;
    if (extension == "jpg")
    {
        // This is a trial decode: the pixels are thrown away, and CreateTexture is later given the
        // path, not this buffer.
        uint32_t bytes = 0;
        pixels = LoadJPEGTexture(fileIO, path, *cache, &width, &height, &bytes);
    }
    else
    {
        pixels = load_png(fileIO, path, *cache, &width, &height);
    }
    std::free(pixels);
    return pixels != nullptr && width > 0 && height > 0;
}

void CDownloadedSprite::Fail(const std::string &fileName, const QXError *error)
{
    // One filled field is enough for the detailed message: code 0 with the reason "Not found"
    // still takes this branch, while a null or wholly empty error takes the other.
    if (error != nullptr && (error->code != 0 || !error->reason.empty() || !error->type.empty() || !error->fix.empty()))
    {
        const std::string message =
            StringHelper::Format("File download failed for %s with error.\nReason: %s\nType: %s\nFix: %s\nError Code: %i",
                                 fileName.c_str(), error->reason.c_str(), error->type.c_str(), error->fix.c_str(),
                                 error->code);
        QXAssert(false, message.c_str());
    }
    else
    {
        const std::string message = StringHelper::Format(
            "File download failed for %s with no or invalid error (possible missing file upload)", fileName.c_str());
        QXAssert(false, message.c_str());
    }
    m_state = eState_Failed;
}

void CDownloadedSprite::ImageDownloadCallback(const bool success, const std::string &folder,
                                              const std::string &fileName, const QXError *error)
{
    // An error object counts as a failure even when success is true.
    if (!success || error != nullptr)
    {
        Fail(fileName, error);
        return;
    }
    m_state = eState_Fetched;
    // The texture is registered without its ending, so "promo_high.png" is looked up and created
    // as "promo_high".
    m_textureName = BaseOf(fileName);
    const std::string extension = ExtensionOf(fileName);
    const std::string path = folder + "/" + fileName;
    CTextureManager *textures = m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr;
    CTexture *texture = textures != nullptr ? textures->GetTexture(m_textureName) : nullptr;
    // The answer's own name is checked here because it, not the requested name, goes into the
    // path. Decodes comes last, so the file is read only when no texture exists and the name is
    // plain.
    if (texture == nullptr && textures != nullptr && PictureName::IsPlainFileName(fileName) && Decodes(path, extension))
    {
        // Device sizes other than low are treated as high, matching the token chosen in the
        // constructor.
        const eTextureSize size =
            CTextureManager::GetTextureSizeForDevice() == eTextureSize_Low ? eTextureSize_Low : eTextureSize_High;
        texture = textures->CreateTexture(m_textureName, path, TypeOf(extension), size, false);
        // Read from the cache by its own path: a download never stands in for a shipped texture.
        if (texture != nullptr)
            texture->SetLocation(Cache);
    }
    if (texture == nullptr)
    {
        QX_PRINT("No texture for the picture file '%s'", fileName.c_str());
        m_state = eState_Failed;
        return;
    }
    m_assets->StartUsing(CAssetBag::eAssetType_Texture, m_textureName);
    // When the frame cannot be built yet the state stays fetched, which is what lets Process try
    // again.
    if (BuildWholeTextureFrame(texture, m_frame))
    {
        SetSpriteInfo(&m_frame, true);
        m_state = eState_Shown;
    }
}

void CDownloadedSprite::Process(const float &dt)
{
    CSprite::Process(dt);
    // A null texture in the frame leaves nothing to build from. Once the state is shown or failed
    // this test ends the retries.
    if (m_state != eState_Fetched || m_frame.texture == nullptr)
        return;
    if (BuildWholeTextureFrame(m_frame.texture, m_frame))
    {
        SetSpriteInfo(&m_frame, true);
        m_state = eState_Shown;
    }
}
