#include "platform/desktop/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CDataFolderLock::~CDataFolderLock()
{
    Release();
}

bool CDataFolderLock::Take(const std::string &folder)
{
    Release();
    m_message.clear();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (std::filesystem::path(folder) / kLockFileName).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        m_message = "The data folder " + folder + " cannot be locked (" + std::strerror(errno) + ")";
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int reason = errno;
        ::close(fd);
        m_message = reason == EWOULDBLOCK
                        ? "The data folder " + folder + " is in use by another instance of the game"
                        : "The data folder " + folder + " cannot be locked (" + std::strerror(reason) + ")";
        return false;
    }
    m_fd = fd;
    return true;
}

void CDataFolderLock::Release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
