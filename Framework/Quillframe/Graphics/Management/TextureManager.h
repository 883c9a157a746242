#pragma once

#include <cstdint>
#include <mutex>
#include <string>

class CBaseFileIO;
class CTextureLoader;

// Stand-in: holds no textures or sprite sheets yet; only its lock is real.
class CTextureManager
{
public:
    CTextureManager(CTextureLoader *loader, CBaseFileIO *fileIO) : m_loader(loader), m_fileIO(fileIO) {}
    virtual ~CTextureManager() = default;

    // Use counting for the asset bags, by texture name. Use answers -1 for a name it does not hold,
    // otherwise the count after this use (the first use requests the load).
    virtual int StartUsingTexture(const std::string &name)
    {
        (void)name;
        return -1;
    }
    virtual int StopUsingTexture(const std::string &name)
    {
        (void)name;
        return -1;
    }
    virtual bool SuspendTexture(const std::string &name)
    {
        (void)name;
        return false;
    }
    virtual bool ResumeTexture(const std::string &name)
    {
        (void)name;
        return false;
    }
    virtual bool IsTextureLoaded(const std::string &name)
    {
        (void)name;
        return false;
    }

    virtual bool LoadTextureXMLFile(const std::string &path, bool lowMemory)
    {
        (void)path;
        (void)lowMemory;
        return false;
    }

    // Resource requests of the render thread's texture pass. LoadTexture with the default
    // method queues the texture for the loader thread; UnloadTexture answers false while the
    // texture is still decoding (the caller retries).
    virtual void LoadTexture(const std::string &name, uint32_t loadMethod = 0)
    {
        (void)name;
        (void)loadMethod;
    }
    virtual bool UnloadTexture(const std::string &name)
    {
        (void)name;
        return true;
    }
    // Marks the record of a texture made from pixels as loaded; false for an unknown name.
    virtual bool MarkTextureLoaded(const std::string &name)
    {
        (void)name;
        return false;
    }
    // End of the texture pass: hands over what the loader decoded.
    virtual void ProcessLoader() {}

    // The render thread runs the frame's resource requests under this lock.
    std::mutex &GetLock() { return m_lock; }

private:
    CTextureLoader *m_loader;
    CBaseFileIO *m_fileIO;
    std::mutex m_lock;
};
