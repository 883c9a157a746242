#pragma once

#include <string>

// An advisory lock on the program's data folder, held while the program runs: a second instance on the same
// folder cannot take it, so it never overwrites the first one's saves. The lock is a file in the folder
// (".lock", locked with flock); it goes with the process, also when the process is killed. Taking it also
// writes and removes a small file there, so a folder the program could not save in is found before any screen.
// Main thread only.
class CDataFolderLock
{
public:
    static constexpr const char *kLockFileName = ".lock";
    static constexpr const char *kWriteCheckName = ".write-check";

    enum class eRefusal
    {
        None,
        InUse,         // another process holds the lock
        CannotBeWritten, // the folder cannot be made, locked or written in
    };

    CDataFolderLock() = default;
    ~CDataFolderLock();
    CDataFolderLock(const CDataFolderLock &) = delete;
    CDataFolderLock &operator=(const CDataFolderLock &) = delete;

    // Creates the folder when missing, locks it and checks that a file can be written in it; false, with the
    // refusal and the folder and reason in GetMessage, otherwise.
    bool Take(const std::string &folder);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    eRefusal GetRefusal() const { return m_refusal; }
    const std::string &GetMessage() const { return m_message; }

private:
    bool Refuse(eRefusal refusal, const std::string &message);

    int m_fd = -1;
    eRefusal m_refusal = eRefusal::None;
    std::string m_message;
};
