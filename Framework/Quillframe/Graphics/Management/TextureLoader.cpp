/*
 * Decodes queued textures on a background thread and hands the results to listeners from Process.
 * QueueTexture marks a texture Queued and starts the thread if needed; the thread decodes the
 * head, whole or one band at a time, and marks it Decoded or Failed; Process then sends the event
 * and takes it off the queue, or requeues it for its next band. The queue lock guards texture
 * states, the queue and the flags, and a second lock guards the listeners. Where both are needed
 * the queue lock is taken first, so a listener must not call back into methods that lock.
 */
#include "Graphics/Management/TextureLoader.h"

#include "Graphics/Management/JPEG/JPEGTextures.h"
#include "Graphics/Management/JPNG/JPNGTextures.h"
#include "Graphics/Management/PNG/PNGBandReader.h"
#include "Graphics/Management/PNG/load_png.h"
#include "Graphics/Management/PVR/PVRTextures.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int kRGBABytes = 4;

// Colour times alpha, for images whose pixels are exactly 4 bytes.
void PremultiplyAlpha(uint8_t *pixels, size_t count)
{
    // The division rounds down: colour 200 at alpha 128 becomes 25600 / 255 = 100. Alpha itself is
    // unchanged, 255 leaves the colour as it was and 0 turns it black.
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t *pixel = pixels + i * kRGBABytes;
        const unsigned alpha = pixel[3];
        for (int c = 0; c < 3; ++c)
            pixel[c] = static_cast<uint8_t>(pixel[c] * alpha / 255u);
    }
}
}

CTextureLoader::CTextureLoader(CBaseFileIO *fileIO) : m_fileIO(fileIO)
{
}

// The thread is joined before any member goes away. Managers still attached are then told to
// forget the loader, so a manager has to detach before it is destroyed itself.
CTextureLoader::~CTextureLoader()
{
    Stop();
    for (CTextureManager *manager : m_managers)
        manager->ForgetLoader();
}

void CTextureLoader::AttachManager(CTextureManager *manager)
{
    m_managers.push_back(manager);
}

void CTextureLoader::DetachManager(CTextureManager *manager)
{
    m_managers.erase(std::remove(m_managers.begin(), m_managers.end(), manager), m_managers.end());
}

// The flag is set under the lock so that the thread cannot miss the wake-up between testing it and
// starting to wait. A decode in progress is finished first, as the thread looks at the flag
// between decodes. QueueTexture starts no new thread once the flag is set.
void CTextureLoader::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_stopping = true;
    }
    m_queueChanged.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CTextureLoader::SetPlatformLoader(std::unique_ptr<ITextureLoaderListener> loader)
{
    // The old loader leaves the listener list before the assignment destroys it, and the lock
    // keeps both steps clear of a running notification. The new one goes to the front and so
    // receives each event before the other listeners.
    std::lock_guard<std::mutex> lock(m_listenerLock);
    if (m_platformLoader)
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), m_platformLoader.get()),
                          m_listeners.end());
    m_platformLoader = std::move(loader);
    if (m_platformLoader)
        m_listeners.insert(m_listeners.begin(), m_platformLoader.get());
}

// Unlike QueueTexture this starts no thread: the texture waits for one already running or for a
// later QueueTexture.
CTexture *CTextureLoader::AddToQueue(CTexture *texture)
{
    if (!texture)
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        texture->SetState(eTextureState_Queued);
        m_queue.push_back(texture);
    }
    m_queueChanged.notify_all();
    return texture;
}

void CTextureLoader::QueueTexture(CTexture *texture)
{
    if (!texture)
        return;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        texture->SetState(eTextureState_Queued);
        m_queue.push_back(texture);
        // Tested under the lock that ThreadMain holds from finding the queue empty until it clears
        // the running flag. A new texture is therefore either seen by the old thread or gets a new
        // one.
        if (!m_threadRunning && !m_stopping)
            StartThread();
    }
    m_queueChanged.notify_all();
}

// The caller holds the queue lock.
void CTextureLoader::FinishTexture(CTexture *texture)
{
    texture->SetState(eTextureState_Finished);
}

// Called with the queue lock held. The running flag is set here rather than by the new thread, so
// a second QueueTexture cannot start another before the first has run.
void CTextureLoader::StartThread()
{
    // A previous thread has already given up the lock for good once it cleared
    // the running flag, so this join returns at once.
    if (m_thread.joinable())
        m_thread.join();
    m_threadRunning = true;
    m_thread = std::thread(&CTextureLoader::ThreadMain, this);
}

// Null means the location cannot be read, either without a file access or for a location not
// listed; callers turn that into a failed texture.
const CFilePolicy *CTextureLoader::PolicyForLocation(int location) const
{
    if (!m_fileIO)
        return nullptr;
    switch (location)
    {
    case Document:
        return &m_fileIO->m_documentPolicy;
    case Cache:
        return &m_fileIO->m_cachePolicy;
    case Asset:
        return &m_fileIO->m_assetPolicy;
    case External:
        return &m_fileIO->m_externalPolicy;
    default:
        return nullptr;
    }
}

// "Tex Loader" thread.
void CTextureLoader::ThreadMain()
{
    CCore::SetThreadName("Tex Loader");
    CCore::SetThreadID(THREAD_ID_TEXTURE_LOADER);
    OnThreadStart();

    std::unique_lock<std::mutex> lock(m_queueLock);
    while (!m_queue.empty() && !m_stopping)
    {
        // Work is done on the head alone, so textures are decoded in queue order and the next one
        // waits until Process has removed a finished head. After each wait the loop looks at the
        // head afresh, since it may have changed or gone.
        CTexture *head = m_queue.front();
        if (head->GetState() != eTextureState_Queued)
        {
            // Decoded (or otherwise done): wait for Process to take it out.
            m_queueChanged.wait(lock);
            continue;
        }
        const CFilePolicy *policy = PolicyForLocation(head->GetLocation());
        if (!policy)
        {
            // Nothing could ever decode it; failing it lets Process move the queue on.
            QX_PRINT("Texture '%s' has no readable location (%d)", head->m_name.c_str(),
                     static_cast<int>(head->GetLocation()));
            head->SetState(eTextureState_Failed);
            continue;
        }
        // A band reader belongs to one texture; if the head has changed, its rows would end up in
        // the wrong image. This also lets LoadBand assume that an open reader is for the texture
        // it is given.
        if (m_bandTexture != head)
        {
            m_bands.reset();
            m_bandTexture = nullptr;
        }
        // Published before the lock is released, so that DetachTextures can wait for this decode
        // to end.
        m_decoding = head;
        lock.unlock();
        if (!LoadBand(head, *policy))
            LoadTexture(head, *policy);
        lock.lock();
        m_decoding = nullptr;
        m_queueChanged.notify_all();
    }

    // A band decode left by a texture that went away ends with the thread.
    m_bands.reset();
    m_bandTexture = nullptr;
    const bool stopping = m_stopping;
    // Idle is sent, and OnThreadEnd is run, with the queue lock still held, so neither may take
    // it.
    if (!stopping)
        NotifyListeners(eTextureLoaderEvent_Idle, nullptr);
    CCore::ClearThreadID();
    m_threadRunning = false;
    // The loader is being destroyed when stopping: its derived part may be gone.
    if (!stopping)
        OnThreadEnd();
}

// Decodes without the lock and takes it again to publish the result, so the main work does not
// block Process. Returns false when there were no pixels or the result was dropped.
bool CTextureLoader::LoadTexture(CTexture *texture, const CFilePolicy &policy)
{
    eTextureType type;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        type = texture->GetType();
        path = texture->GetPath();
        // Kept pixels are the image already; they are marked Decoded as they stand.
        if (texture->GetKeepPixels() && texture->GetPixelData())
        {
            texture->SetState(eTextureState_Decoded);
            m_queueChanged.notify_all();
            return true;
        }
    }

    int32_t width = 0;
    int32_t height = 0;
    uint32_t dataSize = 0;
    uint32_t pvrFormat = 0;
    uint8_t *pixels = nullptr;
    if (m_fileIO && m_fileIO->FileExists(path, policy))
    {
        switch (type)
        {
        case eTextureType_PNG:
            pixels = load_png(m_fileIO, path, policy, &width, &height);
            dataSize = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * kRGBABytes;
            break;
        case eTextureType_PVR:
            pixels = LoadPVRTexture(m_fileIO, path, policy, &width, &height, &pvrFormat, &dataSize);
            break;
        case eTextureType_JPEG:
            pixels = LoadJPEGTexture(m_fileIO, path, policy, &width, &height, &dataSize);
            break;
        case eTextureType_JPNG:
            pixels = LoadJPNGTexture(m_fileIO, path, policy, &width, &height, &dataSize);
            break;
        default:
            break;
        }
    }

    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Just buffers of exactly 4 bytes per pixel qualify: 64 x 64 RGBA gives 16384 / 4096 = 4,
    // while RGB data gives 3 and PVRTC data less than 1. The remainder test rejects sizes that
    // merely round down to 4.
    if (pixels && texture->GetPremultiply() && dataSize != 0 && pixelCount != 0 &&
        dataSize / pixelCount == kRGBABytes && dataSize % pixelCount == 0)
        PremultiplyAlpha(pixels, pixelCount);

    std::lock_guard<std::mutex> lock(m_queueLock);
    // Another decode of the same texture (an immediate load racing the
    // thread) may have finished first; keep its result.
    if (!pixels || texture->GetState() != eTextureState_Queued)
    {
        DropDecode(texture, pixels);
        return false;
    }
    texture->SetSize(width, height);
    // The id doubles as carrier of the PVR format until upload. For other types the 0 selects the
    // fallback's id, if there is one.
    texture->SetTextureID(type == eTextureType_PVR ? pvrFormat : 0);
    // Whole, even when an immediate load overtook the thread's band decode of it.
    texture->SetBand(0, 0);
    texture->SetPixelData(pixels, dataSize);
    texture->SetState(eTextureState_Decoded);
    m_queueChanged.notify_all();
    return true;
}

// The caller holds the queue lock. A texture still Queued has no other result and fails; one in
// another state keeps that state and its pixels, and just this decode is thrown away.
void CTextureLoader::DropDecode(CTexture *texture, uint8_t *pixels)
{
    free(pixels);
    if (texture->GetState() == eTextureState_Queued)
        texture->SetState(eTextureState_Failed);
    m_queueChanged.notify_all();
}

// An image size of 0 turns bands off. An image whose reader is already open still finishes in
// bands, using the new band size from its next band on.
void CTextureLoader::SetBandedDecoding(size_t imageBytes, size_t bandBytes)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_bandedImageBytes = imageBytes;
    m_bandBytes = bandBytes;
}

// False means that the texture is not decoded in bands and the caller should load it whole. True
// means the attempt was dealt with here, even if it failed, so no whole decode follows.
bool CTextureLoader::LoadBand(CTexture *texture, const CFilePolicy &policy)
{
    std::string path;
    size_t imageBytes = 0;
    size_t bandBytes = 0;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Kept or converted pixels are needed whole.
        if (!m_bands && (m_bandedImageBytes == 0 || texture->GetType() != eTextureType_PNG ||
                         texture->GetKeepPixels() || texture->GetSourceFormat() != ePixelFormat_RGBA_8888 ||
                         texture->GetTargetFormat() != ePixelFormat_RGBA_8888))
            return false;
        path = texture->GetPath();
        imageBytes = m_bandedImageBytes;
        bandBytes = m_bandBytes;
    }
    if (!m_bands)
    {
        if (!m_fileIO || !m_fileIO->FileExists(path, policy))
            return false;
        std::unique_ptr<CPNGBandReader> reader = CPNGBandReader::Open(m_fileIO, path, policy);
        // Images below the threshold are left to the whole decode; the reader opened to learn
        // their size is discarded.
        if (!reader || static_cast<size_t>(reader->GetWidth()) * reader->GetHeight() * kRGBABytes < imageBytes)
            return false;
        m_bands = std::move(reader);
        m_bandTexture = texture;
    }

    const uint32_t width = m_bands->GetWidth();
    const uint32_t height = m_bands->GetHeight();
    const size_t rowBytes = static_cast<size_t>(width) * kRGBABytes;
    // Taken before ReadRows, since it is the row at which the coming band starts.
    const uint32_t first = m_bands->GetRowsRead();
    uint32_t rows = 0;
    // At a width of 4096 a row takes 16384 bytes, so a band size of 1048576 gives 64 rows. A row
    // larger than the band size is still read, one at a time; a count of 0 would make no progress.
    uint8_t *band = m_bands->ReadRows(static_cast<uint32_t>(std::max<size_t>(1, bandBytes / rowBytes)), &rows);
    if (band && texture->GetPremultiply())
        PremultiplyAlpha(band, static_cast<size_t>(rows) * width);

    std::lock_guard<std::mutex> lock(m_queueLock);
    // The reader closes on an error, after the last row, or when the texture is no longer waiting
    // for this decode. With 1000 rows in bands of 64, the last band starts at row 960 and its 40
    // rows reach the height.
    if (!band || first + rows >= height || texture->GetState() != eTextureState_Queued)
    {
        m_bands.reset();
        m_bandTexture = nullptr;
    }
    if (!band || texture->GetState() != eTextureState_Queued)
    {
        DropDecode(texture, band);
        return true;
    }
    // The size is that of the full image even though the buffer holds one band; HasMoreBands
    // compares the band's end with this height.
    texture->SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    texture->SetBand(first, rows);
    texture->SetPixelData(band, static_cast<uint32_t>(rows * rowBytes));
    texture->SetState(eTextureState_Decoded);
    m_queueChanged.notify_all();
    return true;
}

// Decodes on the calling thread. A texture without kept pixels must be in the Queued state
// beforehand, or LoadTexture drops the result. The queue entry, if there is one, stays for
// Process.
bool CTextureLoader::LoadTextureNow(CTexture *texture)
{
    // The same policy as the loader thread's: the texture's location, not always the assets.
    const CFilePolicy *policy = PolicyForLocation(texture->GetLocation());
    if (!policy)
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        texture->SetState(eTextureState_Failed);
        return false;
    }
    return LoadTexture(texture, *policy);
}

void CTextureLoader::Process()
{
    {
        // Held over the whole pass, listeners included, so the thread cannot alter a texture while
        // its event is being handled.
        std::lock_guard<std::mutex> lock(m_queueLock);
        for (auto it = m_queue.begin(); it != m_queue.end();)
        {
            CTexture *texture = *it;
            switch (texture->GetState())
            {
            case eTextureState_Decoded:
                if (texture->HasMoreBands())
                {
                    // The band goes up; the thread decodes the next one while the texture stays at the head.
                    NotifyListeners(eTextureLoaderEvent_BandDecoded, texture);
                    // Requeued after the event: the next band replaces this pixel data, so
                    // listeners have to be done with it when they return.
                    texture->SetState(eTextureState_Queued);
                    ++it;
                    break;
                }
                // Marked before the event, so listeners already find the texture Finished.
                FinishTexture(texture);
                NotifyListeners(eTextureLoaderEvent_Loaded, texture);
                it = m_queue.erase(it);
                break;
            case eTextureState_Finished:
                NotifyListeners(eTextureLoaderEvent_Loaded, texture);
                it = m_queue.erase(it);
                break;
            case eTextureState_Failed:
                NotifyListeners(eTextureLoaderEvent_Failed, texture);
                it = m_queue.erase(it);
                break;
            // Leaves without an event.
            case eTextureState_Unloaded:
                it = m_queue.erase(it);
                break;
            case eTextureState_Queued:
                ++it;
                break;
            default:
                QX_PRINT("Unhandled texture state, potential memory leaks and thread locks ahoy!");
                ++it;
                break;
            }
        }
    }
    // The thread may be waiting for the head to be taken out or requeued.
    m_queueChanged.notify_all();
}

// Textures already decoded but not yet taken out by Process count as well, here and in
// GetQueueLength.
bool CTextureLoader::HasQueuedTextures()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return !m_queue.empty();
}

eTextureState CTextureLoader::GetTextureState(CTexture *texture)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return texture->GetState();
}

// The wake-up matters when the texture is the head: setting it back to Queued makes a waiting
// thread decode it again.
void CTextureLoader::SetTextureState(CTexture *texture, eTextureState state)
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        texture->SetState(state);
    }
    m_queueChanged.notify_all();
}

size_t CTextureLoader::GetQueueLength()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_queue.size();
}

bool CTextureLoader::IsThreadRunning()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_threadRunning;
}

// Takes the queue lock for the state change alone, so the listeners run without it, unlike in
// Process.
void CTextureLoader::CompleteTexture(CTexture *texture)
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        FinishTexture(texture);
    }
    NotifyListeners(eTextureLoaderEvent_Loaded, texture);
}

void CTextureLoader::TexturePixelsChanged(CTexture *texture)
{
    NotifyListeners(eTextureLoaderEvent_PixelsChanged, texture);
}

void CTextureLoader::RemoveTexture(CTexture *texture)
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_queue.size() > 1)
        {
            // The head is spared because the thread may be decoding it right now; Process removes
            // it once its state is no longer Queued. Every later entry for the texture is erased,
            // duplicates included.
            auto afterHead = std::next(m_queue.begin());
            m_queue.erase(std::remove(afterHead, m_queue.end(), texture), m_queue.end());
        }
    }
    m_queueChanged.notify_all();
    NotifyListeners(eTextureLoaderEvent_Unloaded, texture);
}

// Blocks while one of the textures is being decoded. On return neither the queue, the band reader
// nor the running decode refers to them, and no event has been sent.
void CTextureLoader::DetachTextures(const std::vector<const CTexture *> &textures)
{
    auto detached = [&textures](const CTexture *texture) {
        return std::find(textures.begin(), textures.end(), texture) != textures.end();
    };
    {
        std::unique_lock<std::mutex> lock(m_queueLock);
        m_queueChanged.wait(lock, [&] { return m_decoding == nullptr || !detached(m_decoding); });
        m_queue.remove_if(detached);
        // An open reader holds the position in its image, so it ends together with its texture.
        if (m_bandTexture != nullptr && detached(m_bandTexture))
        {
            m_bands.reset();
            m_bandTexture = nullptr;
        }
    }
    m_queueChanged.notify_all();
}

// Duplicates are not filtered: a listener added twice hears each event twice, and RemoveListener
// takes out both entries.
void CTextureLoader::AddListener(ITextureLoaderListener *listener)
{
    std::lock_guard<std::mutex> lock(m_listenerLock);
    m_listeners.push_back(listener);
}

void CTextureLoader::RemoveListener(ITextureLoaderListener *listener)
{
    std::lock_guard<std::mutex> lock(m_listenerLock);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

// The lock is held during the calls, so once RemoveListener returns, no event is still running in
// that listener. For the same reason a listener must not add or remove listeners or trigger
// another event from TextureEvent. The texture is null for Idle.
void CTextureLoader::NotifyListeners(eTextureLoaderEvent event, CTexture *texture)
{
    std::lock_guard<std::mutex> lock(m_listenerLock);
    for (ITextureLoaderListener *listener : m_listeners)
        listener->TextureEvent(event, texture);
}
