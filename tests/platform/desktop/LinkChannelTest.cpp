/*
 * Checks the local datagram socket through which a later launch hands links to the game already
 * running. An open channel owns a socket in a folder, Send needs only that folder's path, and Poll
 * returns the links that have arrived. The tests cover order, file permissions, size and count
 * limits, and a folder whose path cannot hold a socket. SendRaw goes past Send's own checks, to
 * reach those on the receiving side.
 */
#include "platform/desktop/LinkChannel.h"

#include "Support/LogCapture.h"
#include "platform/desktop/ShellOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// The process id keeps test runs at the same time apart, and the name keeps the tests of one run
// apart. Whatever an earlier run left is removed first, so the folder comes back empty.
std::filesystem::path FreshLinkFolder(const std::string &name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zg-links-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// One datagram of the given bytes to the channel's socket, as another program could send it.
void SendRaw(const std::filesystem::path &folder, const std::string &bytes)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder / CLinkChannel::kSocketName).string();
    // Strictly less, because copy adds no terminator: the last zero byte of the cleared address
    // has to remain. A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    // A datagram is sent whole or not at all. An empty one is still a message, and sendto then
    // returns 0, which equals its size.
    EXPECT_EQ(
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr *>(&address), sizeof(address)),
        static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}
} // namespace

TEST(LinkChannel, LinksSentToTheFolderArriveInOrderThroughASocketOnlyItsOwnerMayUse)
{
    const std::filesystem::path folder = FreshLinkFolder("order");
    EXPECT_FALSE(CLinkChannel::Send(folder.string(), {"vorntv://watch/a"})) << "no game listens yet";
    // A socket a killed game left behind is replaced.
    {
        CLinkChannel stopped;
        ASSERT_TRUE(stopped.Open(folder.string()));
    }
    // Puts an ordinary file where the socket belongs. Binding to a path that exists fails, so Open
    // has to clear it away first.
    std::ofstream(folder / CLinkChannel::kSocketName) << "left over";
    CLinkChannel channel;
    ASSERT_TRUE(channel.Open(folder.string()));
    EXPECT_TRUE(channel.Poll().empty());
    // The struct keyword is needed, since the function stat has the same name.
    struct stat info
    {
    };
    ASSERT_EQ(::stat((folder / CLinkChannel::kSocketName).c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask drops the file type bits; 0600 leaves read and write to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_TRUE(CLinkChannel::Send(folder.string(), {"vorntv://watch/a", "https://x/watch/b"}));
    EXPECT_TRUE(CLinkChannel::Send(folder.string(), {"vorntv://watch/c"}));
    // One poll gathers the links of both sends, in sending order.
    EXPECT_EQ(channel.Poll(), (std::vector<std::string>{"vorntv://watch/a", "https://x/watch/b", "vorntv://watch/c"}));
    EXPECT_TRUE(channel.Poll().empty());
    // Nothing to send, or a link the option would refuse, is not sent.
    EXPECT_FALSE(CLinkChannel::Send(folder.string(), {}));
    EXPECT_FALSE(CLinkChannel::Send(folder.string(), {std::string(kMaxOpenLinkLength + 1, 'a')}));
    EXPECT_TRUE(channel.Poll().empty());

    channel.Close();
    // symlink_status looks at the entry itself, so even a dangling link left under that name would
    // count as existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / CLinkChannel::kSocketName)));
    EXPECT_FALSE(CLinkChannel::Send(folder.string(), {"vorntv://watch/a"}));
}

TEST(LinkChannel, EmptyAndOverlongDatagramsAreDroppedAndAPollTakesABoundedNumber)
{
    const std::filesystem::path folder = FreshLinkFolder("bounds");
    CLinkChannel channel;
    ASSERT_TRUE(channel.Open(folder.string()));
    // Exactly at the limit and so accepted, while the datagram one byte longer is dropped.
    const std::string longest(kMaxOpenLinkLength, 'l');
    CLogCapture log;
    SendRaw(folder, "");
    SendRaw(folder, std::string(kMaxOpenLinkLength + 1, 'x'));
    SendRaw(folder, longest);
    // The two bad datagrams were queued first, so this also shows that a dropped one does not end
    // the poll.
    EXPECT_EQ(channel.Poll(), std::vector<std::string>{longest});
    EXPECT_TRUE(log.Contains("Link from a later launch dropped: 0 bytes")) << log.Text();
    EXPECT_TRUE(log.Contains("Link from a later launch dropped: " + std::to_string(kMaxOpenLinkLength + 1) + " bytes"))
        << log.Text();

    std::vector<std::string> many;
    // Two more than one poll takes: the first poll returns the limit, and the last two wait for
    // the second.
    for (std::size_t i = 0; i < CLinkChannel::kMaxLinksPerPoll + 2; ++i)
        many.push_back("vorntv://watch/m" + std::to_string(i));
    ASSERT_TRUE(CLinkChannel::Send(folder.string(), many));
    const std::vector<std::string> first = channel.Poll();
    const std::vector<std::string> rest = channel.Poll();
    EXPECT_EQ(first, std::vector<std::string>(many.begin(), many.begin() + CLinkChannel::kMaxLinksPerPoll));
    EXPECT_EQ(rest, std::vector<std::string>(many.begin() + CLinkChannel::kMaxLinksPerPoll, many.end()));
}

TEST(LinkChannel, AFolderWhosePathIsTooLongForASocketHasNoChannel)
{
    // 120 characters are fine for a folder name but already more than the 108 bytes Linux gives a
    // socket path.
    const std::filesystem::path folder = FreshLinkFolder(std::string(120, 'd'));
    CLinkChannel channel;
    CLogCapture log;
    EXPECT_FALSE(channel.Open(folder.string()));
    EXPECT_FALSE(channel.IsOpen());
    // Polling a channel that never opened gives an empty list.
    EXPECT_TRUE(channel.Poll().empty());
    EXPECT_TRUE(log.Contains("Links from later launches cannot reach this game: the path")) << log.Text();
    EXPECT_FALSE(CLinkChannel::Send(folder.string(), {"vorntv://watch/a"}));
}
