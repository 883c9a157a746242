#pragma once

#include "Graphics/Management/TextureLoader.h"

#include <map>
#include <mutex>
#include <string>

class CFontManager;
class CTextureManager;
class IBasePointers;

// The textures and fonts one screen uses, with the loading state of each. It
// asks the texture and font managers to load, release, suspend and resume them
// and follows the loader's events, so the screen knows when all is loaded.
//
// Operations run on the main thread. Texture events arrive on the render
// thread with the texture registry and loader locks held, so they are only
// noted; every operation first applies the events noted since the one before.
// Lock order: bag -> texture registry -> loader queue -> loader listeners -> bag events.
class CAssetBag : public ITextureLoaderListener
{
public:
    enum eAssetType : int
    {
        eAssetType_Texture = 0,
        eAssetType_Font = 1,
    };

    enum eAssetState : int
    {
        eAssetState_Unloaded = 0, // also: suspended
        eAssetState_Loading = 1,
        eAssetState_Loaded = 2,
        eAssetState_Failed = 3,
    };

    // Registers with the record's texture loader.
    CAssetBag(const IBasePointers *pointers, const std::string &ownerName);
    ~CAssetBag() override;
    CAssetBag(const CAssetBag &) = delete;
    CAssetBag &operator=(const CAssetBag &) = delete;

    // A second use of the same name does nothing; an unknown name is logged and not recorded.
    void StartUsing(const eAssetType &type, const std::string &name);
    void StopUsing(const eAssetType &type, const std::string &name, bool erase);
    // Releases every used asset, resumes every suspended one and empties the bag.
    void StopUsingAll();
    void Suspend(const eAssetType &type, const std::string &name);
    void Resume(const eAssetType &type, const std::string &name);
    // Nothing is still loading (failed assets count as done).
    bool AreAllLoaded();

    // -1 when the bag does not hold the name.
    int GetUsedState(const eAssetType &type, const std::string &name);
    int GetSuspendedState(const eAssetType &type, const std::string &name);
    const std::string &GetOwnerName() const { return m_ownerName; }

    // Any thread: notes the event for the next operation.
    void TextureEvent(eTextureLoaderEvent event, CTexture *texture) override;

private:
    typedef std::map<eAssetType, std::map<std::string, int>> tAssetMap;

    // What the events noted for one texture do when applied in order: the used
    // state takes the last result, a resumed (loading) suspended one the first.
    struct SNotedEvents
    {
        int used = -1;     // eAssetState, -1: unchanged
        int resumed = -1;  // eAssetState, -1: unchanged
    };

    bool IsTextureLoaded(const std::string &textureName) const;
    // With the bag lock held: applies the noted events.
    void ApplyNotedEvents();
    void ApplyNotedEvents(const std::string &textureName, const SNotedEvents &noted);

    CTextureManager *m_textureManager;
    CTextureLoader *m_textureLoader;
    CFontManager *m_fontManager;
    tAssetMap m_used;
    std::string m_ownerName;
    tAssetMap m_suspended;
    // Recursive because StopUsingAll runs the other operations.
    std::recursive_mutex m_lock;
    // Guards m_noted only; nothing else is taken while it is held.
    std::mutex m_eventLock;
    // By texture name.
    std::map<std::string, SNotedEvents> m_noted;
};
