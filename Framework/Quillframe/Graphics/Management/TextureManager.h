#pragma once

#include "Graphics/Management/AnimationInfo.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureTypes.h"

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

class CBaseFileIO;
class CFilePolicy;
class CTexture;
class CTextureLoader;
struct SCompoundSprite;

namespace ticpp
{
class Document;
class Element;
}

// Texture commands the manager asks the render thread to run in its texture
// pass (use counting decides when a texture is needed).
enum eTextureCommand
{
    eTextureCommand_Load = 0,
    eTextureCommand_Unload = 1,
};

// The registry of textures and of the sprite frames and frame animations cut
// out of them. Sprite sheets fill it at start-up; screens ask it for frames by
// texture and sprite name, and their asset bags count texture uses so that a
// texture is decoded and uploaded only while some screen needs it. Names that
// are not registered yield the placeholder frames of the "error" sheet.
//
// Registration, use counts and sheet loading run on the main thread. The
// registry lock (recursive) guards textures, their loaded flags and the loaded
// set; the render thread holds it for its whole texture pass. An asset bag's
// lock is taken before it, the loader's locks after it (see CTextureLoader).
// The sprite lock guards the sprite and animation maps: look-ups share it, so
// other threads (the tower warm-up) read frame metadata while the main thread
// registers frames, which takes it alone. It is taken after the registry lock,
// never before it, and never twice on one thread. A registered record
// is never freed before the manager; re-registering a name rewrites its record
// in place, which a reader on another thread must not overlap.
class CTextureManager
{
public:
    typedef boost::unordered_map<std::string, SSpriteInfo *> tMapStringSpriteInfo;
    typedef boost::unordered_map<std::string, SAnimationInfo *> tMapStringAnimationInfo;
    // Carries a texture command to the render thread. Without one, commands run at once.
    typedef std::function<void(eTextureCommand, const std::string &)> tTextureCommandSink;

    // Neither is owned.
    CTextureManager(CTextureLoader *loader, CBaseFileIO *fileIO);
    virtual ~CTextureManager();

    CTextureManager(const CTextureManager &) = delete;
    CTextureManager &operator=(const CTextureManager &) = delete;

    // From the screen metrics' texture quality: Low, High, Tablet or Ultra.
    static eTextureSize GetTextureSizeForDevice();
    // Texture pixels to logical units: 1.0, 0.5, 0.5, 0.25 for Low to Ultra.
    static float GetSpriteScale(eTextureSize size);

    // A sprite missing from its texture is searched in related textures (see
    // GetSpriteInfoPtr). Process-wide; the game turns it on at content load.
    static void SetLegacySpriteFallback(bool enabled);
    static bool IsLegacySpriteFallback();

    void SetTextureCommandSink(tTextureCommandSink sink);
    // Every texture created later takes its id while it has none of its own.
    void SetFallbackTexture(CTexture *texture);

    // Resolves the image in the size-class folders (device class downwards,
    // then the folder itself) and registers it under key; null when no such
    // file exists. Folders end with "/".
    CTexture *AddTexture(const std::string &folder, const std::string &key, const std::string &file,
                         const eTextureType &type, bool premultiply, const CFilePolicy &policy);
    // The file name is the key; the first form uses the "Asset" policy.
    CTexture *AddTexture(const std::string &folder, const std::string &file, const eTextureType &type,
                         bool premultiply);
    CTexture *AddTexture(const std::string &folder, const std::string &file, const eTextureType &type,
                         bool premultiply, const CFilePolicy &policy);
    // Registers a texture read from path through policy, which must be one of the file access's four
    // policies (the loader finds the file again by that location). A registered name returns its texture
    // unchanged; null for any other policy.
    CTexture *AddFileTexture(const std::string &name, const std::string &path, const CFilePolicy &policy,
                             eTextureType type, eTextureSize sizeClass);
    // Registers a texture by name; a registered name returns its texture unchanged.
    CTexture *CreateTexture(const std::string &name, const std::string &path, eTextureType type,
                            eTextureSize sizeClass, bool premultiply);

    CTexture *GetTexture(const std::string &name);
    bool HasTexture(const std::string &name);
    // Whether a load was requested (and not undone by an unload).
    virtual bool IsTextureLoaded(const std::string &name);
    // -1 for a name that is not registered.
    int32_t GetTextureUseCount(const std::string &name);

    // Requests decoding and upload; loadMethod is an eTextureLoadMethod.
    virtual void LoadTexture(const std::string &name, uint32_t loadMethod = eTextureLoadMethod_Thread);
    // False while the texture is still queued or decoding: the caller retries later.
    virtual bool UnloadTexture(const std::string &name);
    // Sets the loaded flag of a texture whose pixels were supplied in memory; false for an unknown name.
    virtual bool MarkTextureLoaded(const std::string &name);
    // Render thread, end of its texture pass: hands over what the loader decoded.
    virtual void ProcessLoader();

    // Use counting for the asset bags, by texture name. Start answers -1 for a
    // name that is not registered, otherwise the count after this use; the
    // first use requests the load and the last release the unload.
    virtual int StartUsingTexture(const std::string &name);
    virtual int StopUsingTexture(const std::string &name);
    // Unload a loaded texture / reload one that still has users, counts unchanged.
    virtual bool SuspendTexture(const std::string &name);
    virtual bool ResumeTexture(const std::string &name);

    // Never null while the "error" sheet with "sprite_not_found" and
    // "texture_not_found" is registered.
    SSpriteInfo *GetSpriteInfoPtr(const std::string &texture, const std::string &sprite);
    // Exact lookup: no fallback, no log.
    bool HasSprite(const std::string &texture, const std::string &sprite);
    tMapStringSpriteInfo GetSpritesInTexture(const std::string &texture);
    // Registers the frame (the manager owns it from now on) and returns the
    // registered record. A name registered before keeps its record, which takes
    // the new definition, so pointers handed out stay valid. Null (frame
    // dropped) when the texture is not registered.
    SSpriteInfo *AddSpriteInfoStruct(const std::string &texture, const std::string &sprite,
                                     std::unique_ptr<SSpriteInfo> info);
    // The first registration of a name is kept.
    void AddAnimationStruct(const std::string &texture, const std::string &animation,
                            std::unique_ptr<SAnimationInfo> info);
    SAnimationInfo *GetAnimationInfoPtr(const std::string &texture, const std::string &animation);

    // Sprite sheets. True when the document was parsed; the first form reads
    // from the "Asset" policy. reduce asks for smaller pixel formats.
    virtual bool LoadTextureXMLFile(const std::string &path, bool reduce);
    bool LoadTextureXMLFile(const std::string &path, const CFilePolicy &policy, bool reduce);
    // folder is shared by the whole walk: a "location" attribute changes it.
    void ParseSpriteXmlDoc(std::string &folder, ticpp::Document &document, bool reduce);
    void PrepareTextures(const std::string &folder, ticpp::Element *textures);
    void PrepareSpriteInfo(const std::string &folder, ticpp::Element *frames);
    // Null when the element is not a "Cell".
    std::unique_ptr<SSpriteInfo> ParseCell(ticpp::Element *cell, eTextureSize sizeClass);
    // False when the element is not a "Cell".
    bool ParseAnimationCell(ticpp::Element *cell, eTextureSize sizeClass, float *length,
                            std::unique_ptr<SSpriteInfo> *sprite);
    std::unique_ptr<SAnimationInfo> ParseAnimation(ticpp::Element *animation, CTexture *texture);

    // Compound sprites from stage files, cached under folder + name and read on
    // first use. Null when the file cannot be read (unless keepOnFailure: an
    // empty definition is cached instead) and for a stage that includes itself.
    // Defined beside the stage reader (Graphics/Animation, qf_animation).
    SCompoundSprite *LoadCompound(const std::string &folder, const std::string &name, bool keepOnFailure = false);
    // The cached definition under key (its use count +1); null when there is none, logged when asked.
    SCompoundSprite *GetCompoundPtr(const std::string &key, bool logMissing);
    // Caches a definition made elsewhere under key, its name becoming the key. A taken key keeps the cached
    // one (logged when asked) and the given one is released. Returns the definition cached under key.
    SCompoundSprite *AddCompoundStruct(const std::string &key, std::shared_ptr<SCompoundSprite> definition,
                                       bool logDuplicates);

    // The registry lock; the render thread holds it through its texture pass.
    std::recursive_mutex &GetLock() { return m_lock; }

    // Called by a loader destroyed before this manager: nothing reaches it afterwards.
    void ForgetLoader() { m_loader = nullptr; }

private:
    struct STextureEntry
    {
        eTextureSize sizeClass = eTextureSize_None;
        std::unique_ptr<CTexture> texture;
        bool loaded = false;
    };

    // With the registry lock held.
    STextureEntry *FindEntry(const std::string &name);
    void SendCommand(eTextureCommand command, const std::string &name);
    // The first size class (device class downwards) whose folder holds the file.
    eTextureSize FindTextureSizeClass(const std::string &folder, const std::string &file,
                                      const std::string &extension, const CFilePolicy &policy);
    eTextureSize FindXmlSizeClass(const std::string &folder, const std::string &name);
    // Reads and walks one more sheet document; false when it could not be read
    // or parsed (logged with the file's name and the reason).
    bool ParseNestedXmlFile(std::string &folder, const std::string &path);
    void ApplyTargetFormat(CTexture *texture, const std::string &format);
    SSpriteInfo *FollowReplacements(SSpriteInfo *info) const;
    // Exact look-up under the sprite lock; sheetFound tells whether the texture has a sprite map.
    SSpriteInfo *FindSprite(const std::string &texture, const std::string &sprite, bool &sheetFound);
    bool HasErrorSheet();
    // True the first time a look-up of this sprite of this sheet misses: each miss is logged once.
    bool FirstMiss(const std::string &texture, const std::string &sprite);

    CTextureLoader *m_loader;
    CBaseFileIO *m_fileIO;
    CTexture *m_fallbackTexture = nullptr;
    tTextureCommandSink m_commandSink;

    std::recursive_mutex m_lock;
    boost::unordered_map<std::string, std::unique_ptr<STextureEntry>> m_textures;
    boost::unordered_map<std::string, STextureEntry *> m_loadedTextures;

    std::shared_mutex m_spriteLock; // the four members below
    boost::unordered_map<std::string, tMapStringSpriteInfo> m_sprites;
    boost::unordered_map<std::string, tMapStringAnimationInfo> m_animations;
    std::vector<std::unique_ptr<SSpriteInfo>> m_ownedSprites;
    std::vector<std::unique_ptr<SAnimationInfo>> m_ownedAnimations;

    std::mutex m_missLock; // taken alone, never with another lock
    std::set<std::pair<std::string, std::string>> m_reportedMisses;

    // Sheet defaults while a "FrameInformation" is parsed.
    int32_t m_defaultCellWidth = 0;
    int32_t m_defaultCellHeight = 0;
    int32_t m_defaultFlipX = 0;
    int32_t m_defaultFlipY = 0;
    // Sheet documents being read, outermost first: a sheet that includes one
    // of them again is refused instead of recursing forever.
    std::vector<std::string> m_openSheets;

    std::recursive_mutex m_compoundLock;
    // Shared pointers only so that the deleter is made by the stage code: this
    // library can then destroy the cache without linking it.
    std::map<std::string, std::shared_ptr<SCompoundSprite>> m_compounds;
    // Stage files being read, outermost first, each with whether it was found
    // to include itself (directly or through another stage).
    std::vector<std::pair<std::string, bool>> m_openStages;
};
