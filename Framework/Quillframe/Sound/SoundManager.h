#pragma once

#include <cstdint>
#include <vector>

class CBaseFileIO;

// Stand-in: opens no audio device and plays nothing yet.
class CSoundManager
{
public:
    explicit CSoundManager(CBaseFileIO *fileIO) : m_fileIO(fileIO) {}
    virtual ~CSoundManager() = default;

    virtual void Update() {}
    virtual bool InitAudio() { return true; }
    virtual void PauseAllSounds() {}
    virtual void ResumeAllSounds() {}
    void ClearSecondSourceList() { m_secondSources.clear(); }

private:
    CBaseFileIO *m_fileIO;
    std::vector<uint32_t> m_secondSources;
};
