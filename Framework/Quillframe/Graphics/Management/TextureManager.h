#pragma once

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

    bool LoadTextureXMLFile(const std::string &path, bool lowMemory)
    {
        (void)path;
        (void)lowMemory;
        return false;
    }

    // The render thread runs the frame's resource requests under this lock.
    std::mutex &GetLock() { return m_lock; }

private:
    CTextureLoader *m_loader;
    CBaseFileIO *m_fileIO;
    std::mutex m_lock;
};
