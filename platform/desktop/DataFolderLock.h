#pragma once

#include <string>

// An advisory lock on the program's data folder, held while the program runs: a second instance on the same
// folder cannot take it, so it never overwrites the first one's saves. The lock is a file in the folder
// (".lock", locked with flock); it goes with the process, also when the process is killed. Main thread only.
class CDataFolderLock
{
public:
    static constexpr const char *kLockFileName = ".lock";

    CDataFolderLock() = default;
    ~CDataFolderLock();
    CDataFolderLock(const CDataFolderLock &) = delete;
    CDataFolderLock &operator=(const CDataFolderLock &) = delete;

    // Creates the folder when missing and locks it; false, with the reason in GetMessage, when another process
    // holds the lock or the lock file cannot be opened.
    bool Take(const std::string &folder);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const std::string &GetMessage() const { return m_message; }

private:
    int m_fd = -1;
    std::string m_message;
};
