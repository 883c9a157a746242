#pragma once

#include "Graphics/Management/TextureLoaderListener.h"
#include "Graphics/Management/TextureTypes.h"

#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CBaseFileIO;
class CPNGBandReader;
class CTextureManager;
class CFilePolicy;
class CTexture;

// Decodes image files into pixel data, normally on its own thread "Tex
// Loader", and tells its listeners when textures are loaded, fail, are
// unloaded or get new pixels. The thread exists only while the queue holds
// textures and hands over at most one decoded texture per render pass: it
// decodes the head of the queue and waits until Process has taken it out.
// A large PNG is decoded a band of rows at a time, each band handed over (and
// uploaded and freed) before the next is decoded: the image is never whole in
// memory beside its uploaded copy. Its last band comes as the loaded event.
//
// Lock order: an asset bag's lock, the texture manager's registry lock, the
// queue lock, the listener lock; a listener takes only a lock of its own last
// (an asset bag notes events under its event lock).
class CTextureLoader
{
public:
    explicit CTextureLoader(CBaseFileIO *fileIO);
    // Stop.
    virtual ~CTextureLoader();

    CTextureLoader(const CTextureLoader &) = delete;
    CTextureLoader &operator=(const CTextureLoader &) = delete;

    // Owns the platform's texture uploader and registers it in front of every other listener.
    void SetPlatformLoader(std::unique_ptr<ITextureLoaderListener> loader);
    ITextureLoaderListener *GetPlatformLoader() const { return m_platformLoader.get(); }

    // Stops the thread (after the decode it may be in) and waits for it; no thread starts after it.
    // Called once nothing queues textures any more; the textures it decodes must outlive the call.
    void Stop();

    // Queued state, appended to the queue; the texture (null for null).
    virtual CTexture *AddToQueue(CTexture *texture);
    // AddToQueue, then starts the loader thread when none runs.
    virtual void QueueTexture(CTexture *texture);
    // Finished state; the listeners do the upload.
    virtual void FinishTexture(CTexture *texture);
    virtual void OnThreadStart() {}
    virtual void OnThreadEnd() {}

    // Decodes one texture with the policy; false (failed state) when it cannot.
    // Loader thread, or the caller's thread for immediate loads.
    bool LoadTexture(CTexture *texture, const CFilePolicy &policy);
    // LoadTexture with the "Asset" policy, whatever the texture's location.
    bool LoadTextureNow(CTexture *texture);

    // Render thread, in its texture pass: hands decoded textures to the
    // listeners and drops finished, failed and unloaded ones from the queue.
    void Process();
    bool HasQueuedTextures();
    // A texture's load state, read and written under the queue lock.
    eTextureState GetTextureState(CTexture *texture);
    void SetTextureState(CTexture *texture, eTextureState state);
    size_t GetQueueLength();
    bool IsThreadRunning();

    // FinishTexture, then the loaded event: textures without a file or whose
    // pixels were supplied in memory.
    void CompleteTexture(CTexture *texture);
    // The pixels changed: listeners upload the whole image again.
    void TexturePixelsChanged(CTexture *texture);
    // Drops every queued entry of the texture except the head (the thread may
    // be decoding it; its unloaded state makes Process drop it), then sends
    // the unloaded event.
    void RemoveTexture(CTexture *texture);

    // Decoded PNG images of at least imageBytes come in bands of about bandBytes (at least a row); 0 decodes
    // every image whole. Set before textures are queued.
    void SetBandedDecoding(size_t imageBytes, size_t bandBytes);

    // Drops every queued entry of the textures without reading them or telling the listeners, after waiting
    // for a decode of one of them to end: their owner is about to destroy them. The thread runs on for others.
    void DetachTextures(const std::vector<const CTexture *> &textures);

    // Managers that use this loader, main thread only: a loader destroyed first tells each to forget it, so a
    // manager's own destruction never reaches a freed loader, whichever its owner destroys first.
    void AttachManager(CTextureManager *manager);
    void DetachManager(CTextureManager *manager);

    // Listeners are not owned; the same one may be added twice.
    void AddListener(ITextureLoaderListener *listener);
    // Removes every registration of the listener.
    void RemoveListener(ITextureLoaderListener *listener);
    void NotifyListeners(eTextureLoaderEvent event, CTexture *texture);

private:
    static constexpr size_t kBandedImageBytes = 8u << 20;
    static constexpr size_t kBandBytes = 4u << 20;

    // With the queue lock held.
    void StartThread();
    // "Tex Loader" thread.
    void ThreadMain();
    // The file access's policy of a storage location, null for one the loader never reads.
    const CFilePolicy *PolicyForLocation(int location) const;
    // With the queue lock held: frees pixels that are not handed over (none decoded, or another decode came
    // first) and fails the texture when it is still queued.
    void DropDecode(CTexture *texture, uint8_t *pixels);
    // Loader thread: decodes the texture's next band, or its first when it is a large PNG; false when it is
    // to be decoded whole.
    bool LoadBand(CTexture *texture, const CFilePolicy &policy);

    CBaseFileIO *m_fileIO;
    std::vector<CTextureManager *> m_managers;
    std::unique_ptr<ITextureLoaderListener> m_platformLoader;

    std::mutex m_queueLock;
    // Signalled whenever the queue or a queued texture's state changes.
    std::condition_variable m_queueChanged;
    std::list<CTexture *> m_queue;
    std::thread m_thread;
    // The texture the thread decodes outside the queue lock, or null.
    const CTexture *m_decoding = nullptr;
    // The band decode under way and its texture: the loader thread reads it; it is dropped under the queue
    // lock once its texture leaves the head of the queue.
    std::unique_ptr<CPNGBandReader> m_bands;
    const CTexture *m_bandTexture = nullptr;
    size_t m_bandedImageBytes = kBandedImageBytes;
    size_t m_bandBytes = kBandBytes;
    bool m_threadRunning = false;
    bool m_stopping = false;

    std::mutex m_listenerLock;
    std::vector<ITextureLoaderListener *> m_listeners;
};
