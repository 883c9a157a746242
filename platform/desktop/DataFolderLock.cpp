/*
 * Claims a folder for one process by keeping a locked file open in it. Take makes the folder,
 * locks the file without waiting and then tries a write; the first step to fail ends it through
 * Refuse, which records the cause. m_fd alone tells whether the lock is held: it is set once flock
 * succeeds and goes back to -1 in Release.
 */
#include "platform/desktop/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
std::string CannotBeWritten(const std::string &folder, const std::string &reason)
{
    return "The data folder " + folder + " cannot be written (" + reason + ")";
}

// A file written, synced and removed: a read-only, full or foreign folder fails here rather than at a save.
int WriteCheck(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    const char byte = 0;
    int reason = ::write(fd, &byte, 1) == 1 && ::fsync(fd) == 0 ? 0 : errno;
    // The first failure is the one reported, yet close and unlink are still tried, so a failed
    // check does not skip its own cleanup.
    if (::close(fd) != 0 && reason == 0)
        reason = errno;
    if (::unlink(path.c_str()) != 0 && reason == 0)
        reason = errno;
    return reason;
}
} // namespace

CDataFolderLock::~CDataFolderLock()
{
    Release();
}

bool CDataFolderLock::Refuse(eRefusal refusal, const std::string &message)
{
    m_refusal = refusal;
    m_message = message;
    return false;
}

bool CDataFolderLock::Take(const std::string &given)
{
    // Named in the messages as a person would write it.
    std::string folder = given;
    // "/data//" becomes "/data", while the root "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // A lock still held from an earlier Take would block the new one even within this process, as
    // flock treats each open separately.
    Release();
    m_refusal = eRefusal::None;
    m_message.clear();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return Refuse(eRefusal::CannotBeWritten, CannotBeWritten(folder, error.message()));
    const std::string path = (std::filesystem::path(folder) / kLockFileName).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Refuse(eRefusal::CannotBeWritten, CannotBeWritten(folder, std::strerror(errno)));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Saved first, because close may change errno.
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK)
            return Refuse(eRefusal::InUse, "The data folder " + folder + " is in use by another instance of the game");
        return Refuse(eRefusal::CannotBeWritten, CannotBeWritten(folder, std::strerror(reason)));
    }
    m_fd = fd;
    const int written = WriteCheck((std::filesystem::path(folder) / kWriteCheckName).string());
    if (written != 0)
    {
        // m_fd is already set here, so without this a refused Take would still count as held.
        Release();
        return Refuse(eRefusal::CannotBeWritten, CannotBeWritten(folder, std::strerror(written)));
    }
    return true;
}

// The file itself stays: if it were removed, two processes could each lock a different file of the
// same name.
void CDataFolderLock::Release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
