/*
 * Runs the servers program as a child process on a database file in a temporary folder and judges
 * it by its exit status, its output and log, and the files it leaves. The cases are two processes
 * racing for one file, a database that is damaged or read-only, and a damaged identity file beside
 * the database. Where a refusal is expected, the program starts with waitUntilReady off and the
 * test polls for its end. Outside the race, one program's life ends, by a kill or by its scope,
 * before the next starts on the same database.
 */
#include "servers/Database/ServerDatabase.h"
#include "servers/loopback_servers/HostileClient.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
// Two different statuses, so a test can tell a database held by another process (4) from one that
// would not open (1).
constexpr int kExitDatabaseInUse = 4;
constexpr int kExitRefused = 1;
// The user id that Linux systems by convention give to nobody; used only when the test itself runs
// as root.
constexpr int kNobody = 65534;

// Reads in binary, so the bytes compare exactly; a file that cannot be opened gives an empty
// string.
std::string ReadBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A database the servers made, with enough rows to span many pages, closed again.
void MakeDatabase(const std::string &path)
{
    CServerDatabase database;
    std::string error;
    ASSERT_TRUE(database.Open(path, error)) << error;
    // All the rows go into one transaction instead of a commit for each. The callback returns
    // false at the first insert that fails; row 7 pairs "device:7" with "user-7".
    ASSERT_TRUE(database.Transaction([&database] {
        for (int i = 0; i < 2000; ++i)
            if (!database.Execute("INSERT INTO accounts (provider_key, user_id) VALUES (?, ?)",
                                  {SServerDatabaseValue::Str("device:" + std::to_string(i)),
                                   SServerDatabaseValue::Str("user-" + std::to_string(i))}))
                return false;
        return true;
    }));
}

// The program's end within the start deadline, nullopt when it ran on.
std::optional<int> WaitForExit(CServersProgram &servers)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60); // a safety net
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (const std::optional<int> status = servers.ExitStatusIfEnded())
            return status;
        // A sleep that ends early: poll returns on output or when the other end closes, and after
        // 100 ms at the latest, so an end without output is noticed too.
        pollfd output {servers.GetOutputFd(), POLLIN, 0};
        ::poll(&output, 1, 100);
    }
    return std::nullopt;
}

// What the program wrote to its standard output and error.
std::string Said(const CServersProgram &servers)
{
    // Joined, so a search for a message does not depend on which of the two the program wrote it
    // to.
    return servers.GetOutput() + servers.ReadLog();
}

// Overwrites a page past the first with other bytes.
void DamagePastTheFirstPage(const std::string &path)
{
    // Changes bytes 8192 to 12287, the third block of 4096. The start of the file stays whole, so
    // it still looks like a database. XOR with a value other than zero changes each byte it
    // touches, whatever it held.
    std::string bytes = ReadBytes(path);
    // Without more than 8192 bytes the loop would change nothing and the case would test a sound
    // database.
    ASSERT_GT(bytes.size(), 8192u);
    for (size_t i = 4096 * 2; i < 4096 * 3 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    // The temporary stream closes at the end of this statement, so the damage is in the file
    // before the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
} // namespace

// Either process may win the race, so the checks go through winner and loser and never assume an
// order.
TEST(ServersProgramDatabase, ASecondServersProcessOnOneDatabaseRefusesAndNamesTheFirst)
{
    // Each program gets a folder of its own; the database is all that the two share.
    CTempFolder first("zg_db_first");
    CTempFolder second("zg_db_second");
    CTempFolder data("zg_db_data");
    const std::string database = data / "servers.sqlite";
    // Started at once: neither waits for the other before taking the database.
    CServersProgram one(first.Path().string(), {.database = database, .waitUntilReady = false});
    CServersProgram two(second.Path().string(), {.database = database, .waitUntilReady = false});
    ASSERT_GT(one.GetPid(), 0);
    ASSERT_GT(two.GetPid(), 0);

    // The one that lost the lock ends at once; the other serves.
    CServersProgram *winner = nullptr;
    CServersProgram *loser = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60); // a safety net
    while (loser == nullptr && std::chrono::steady_clock::now() < deadline)
    {
        // Each round asks both programs, and the first one found ended is the loser. Its status
        // must be the one for a database in use, so a crash does not pass for a refusal.
        if (const std::optional<int> status = two.ExitStatusIfEnded())
        {
            EXPECT_EQ(*status, kExitDatabaseInUse) << Said(two);
            winner = &one;
            loser = &two;
        }
        else if (const std::optional<int> other = one.ExitStatusIfEnded())
        {
            EXPECT_EQ(*other, kExitDatabaseInUse) << Said(one);
            winner = &two;
            loser = &one;
        }
        else
        {
            // Woken by either program's output (its end closes it).
            pollfd outputs[2] = {{one.GetOutputFd(), POLLIN, 0}, {two.GetOutputFd(), POLLIN, 0}};
            ::poll(outputs, 2, 100);
        }
    }
    ASSERT_NE(loser, nullptr) << "neither servers process refused the database";
    // The race must leave one process standing: an end of both would also have produced a loser.
    ASSERT_TRUE(winner->ExitStatusIfEnded() == std::nullopt) << Said(*winner);
    // The winner was started without waiting, so its readiness is awaited here, before its
    // environment is read below.
    ASSERT_TRUE(winner->WaitUntilReady()) << Said(*winner);
    // The refusal must name the winner's process and, in the next check, its environment file, so
    // whoever reads it can find the servers that already run.
    EXPECT_NE(Said(*loser).find("the database " + database + " is in use by the servers' process " +
                                      std::to_string(winner->GetPid())),
              std::string::npos)
        << Said(*loser);
    EXPECT_NE(Said(*loser).find("in-use pid=" + std::to_string(winner->GetPid()) +
                                      " env=" + winner->GetEnvFile()),
              std::string::npos)
        << Said(*loser);
    EXPECT_EQ(winner->GetEnvironment().count("QF_WEBAPI_BASE_URL_3"), 1u);

    // Once the first is gone, the database is free again.
    winner->Kill();
    CServersProgram again(second.Path().string(), {.database = database});
    EXPECT_TRUE(again.IsReady()) << Said(again);
}

TEST(ServersProgramDatabase, ADamagedOrReadOnlyDatabaseIsRefusedAndKeptAsItIs)
{
    struct Case
    {
        const char *name;
        bool damage;
        bool readOnly;
        // Words that the program's output must contain in this case, so that a refusal for another
        // reason fails the test.
        const char *reason;
    };
    const Case cases[] = {
        {"damaged past its first page", true, false, "is damaged"},
        {"read-only", false, true, "read-only"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        CTempFolder folder("zg_db_refused");
        const std::string database = folder / "servers.sqlite";
        MakeDatabase(database);
        if (test.damage)
            DamagePastTheFirstPage(database);
        CServersProgram::SOptions options {.database = database, .waitUntilReady = false};
        if (test.readOnly)
        {
            // Takes the write permission from everyone and leaves the file readable.
            ASSERT_EQ(::chmod(database.c_str(), 0444), 0);
            // Root writes any file: the program then runs as a user the permissions hold for.
            if (::geteuid() == 0)
            {
                // The other user must be able to work in the folder; otherwise the program could
                // fail over the folder and not over the read-only file.
                ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
                options.userId = kNobody;
            }
        }
        // Taken after the damage and before the start: the program must leave even a damaged file
        // byte for byte as it found it.
        const std::string before = ReadBytes(database);

        CServersProgram servers(folder.Path().string(), options);
        const std::optional<int> status = WaitForExit(servers);
        ASSERT_TRUE(status.has_value()) << Said(servers);
        EXPECT_EQ(*status, kExitRefused) << Said(servers);
        EXPECT_NE(Said(servers).find("the database " + database + " did not open"), std::string::npos)
            << Said(servers);
        EXPECT_NE(Said(servers).find(test.reason), std::string::npos) << Said(servers);
        // A refused start must never have announced itself as ready on the way.
        EXPECT_EQ(Said(servers).find("ready "), std::string::npos);
        // Compared inside EXPECT_TRUE, so a failure does not print the whole database.
        EXPECT_TRUE(ReadBytes(database) == before) << "the refused database was changed";
    }
}

// The shipped program says when it starts as new servers because the identity it kept is damaged: the games that
// knew the servers before cannot reach these.
TEST(ServersProgramDatabase, ADamagedIdentityIsKeptAsideAndTheNewServersSaySo)
{
    CTempFolder folder("zg_db_identity");
    const std::string database = folder / "servers.sqlite";
    std::string secret;
    {
        // The block ends this program's life before the next start needs the same database.
        CServersProgram first(folder.Path().string(), {.database = database});
        ASSERT_TRUE(first.IsReady()) << Said(first);
        secret = first.GetSecret();
        EXPECT_EQ(first.ReadLog().find("new servers"), std::string::npos) << "a first start has nothing to tell";
    }
    {
        CServersProgram again(folder.Path().string(), {.database = database});
        ASSERT_TRUE(again.IsReady()) << Said(again);
        // The same secret after a restart shows that the identity was read back, not made anew.
        EXPECT_EQ(again.GetSecret(), secret);
        EXPECT_EQ(again.ReadLog().find("new servers"), std::string::npos) << Said(again);
    }
    // Cuts the JSON off after a key, so the file is there but holds no complete object.
    std::ofstream(database + ".identity", std::ios::binary | std::ios::trunc) << "{\"version\":1,\"webPort\":";
    CServersProgram renewed(folder.Path().string(), {.database = database});
    ASSERT_TRUE(renewed.IsReady()) << Said(renewed);
    EXPECT_NE(renewed.GetSecret(), secret);
    EXPECT_NE(Said(renewed).find("new servers (their address, secret and certificate authority): the one kept was "
                                 "damaged (it holds no JSON object) and is moved aside as servers.sqlite.identity"
                                 ".damaged; games started before cannot reach them and must be started again"),
              std::string::npos)
        << Said(renewed);
    // The damaged file must be moved with its bytes unchanged, not rewritten or emptied.
    EXPECT_EQ(ReadBytes(database + ".identity.damaged"), "{\"version\":1,\"webPort\":");
}
