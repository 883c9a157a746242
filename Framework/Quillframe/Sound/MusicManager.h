#pragma once

class CBaseFileIO;

// Stand-in: loads and plays no music yet.
class CMusicManager
{
public:
    explicit CMusicManager(CBaseFileIO *fileIO) : m_fileIO(fileIO) {}
    virtual ~CMusicManager() = default;

    virtual void Init() {}
    virtual void PauseMusic() {}
    virtual void ResumeMusic() {}

private:
    CBaseFileIO *m_fileIO;
};
