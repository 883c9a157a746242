#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Links that a later launch on the same data folder (--open-link while the game runs) hands to the running
// game: a datagram socket in the data folder, readable and writable by its owner only, one link per datagram.
// The game opens it once it holds the folder's lock. Main thread only.
class CLinkChannel
{
public:
    static constexpr const char *kSocketName = ".links";
    // Links taken per poll; the rest wait for the next one.
    static constexpr std::size_t kMaxLinksPerPoll = 8;

    CLinkChannel() = default;
    ~CLinkChannel();
    CLinkChannel(const CLinkChannel &) = delete;
    CLinkChannel &operator=(const CLinkChannel &) = delete;

    // Opens the channel in the folder, replacing one a stopped game left; false, logged, when it cannot.
    bool Open(const std::string &folder);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The links that arrived since the last poll, oldest first; empty and overlong ones are logged and dropped.
    std::vector<std::string> Poll();

    // Hands the links to the game holding the folder; false when no game listens there.
    static bool Send(const std::string &folder, const std::vector<std::string> &links);

private:
    int m_fd = -1;
    std::string m_path;
};
