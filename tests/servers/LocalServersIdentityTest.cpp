// The local servers' identity kept beside their database (ports, secret, salt, certificate authority) and their
// certificates renewed on the clock the servers are given.
#include "servers/HTTP/TestCertificateAuthority.h"
#include "servers/LocalServers.h"
#include "servers/ServersIdentity.h"
#include "servers/WebAPI/LoopbackChat.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace
{
constexpr int64_t kDay = CTestCertificateAuthority::kDaySeconds;

// A file that can't be opened gives an empty string, not an error, so a comparison of two contents
// is meaningful only where the files are known to exist.
std::string ReadKeptFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What a client that trusts the CA file and whose clock reads `at` makes of the TLS server on the port.
struct SHandshake
{
    // Covers the chain up to the CA file and the dates at the given time; no host name is set on
    // the connection, so none is compared.
    bool verified = false;
    // The certificate's notAfter in seconds since the epoch; stays 0 when no peer certificate was
    // obtained.
    int64_t certificateEnd = 0;
    // Filled on failure only. A handshake that fails for a reason other than the certificate can
    // leave the text for X509_V_OK here, which reads "ok".
    std::string why;
};

SHandshake Handshake(uint16_t port, const std::string &caFile, int64_t at)
{
    SHandshake result;
    SSL_CTX *context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    // Replaces the system clock for the date checks, which lets one run play through a year. It
    // has to come before SSL_new, since a connection copies the context's parameters when it is
    // created.
    X509_VERIFY_PARAM_set_time(SSL_CTX_get0_param(context), static_cast<time_t>(at));
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    SSL *ssl = nullptr;
    if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0)
    {
        ssl = SSL_new(context);
        // The descriptor is not handed over: SSL_free leaves it open, and the close further down
        // ends it on both branches.
        SSL_set_fd(ssl, socket);
        result.verified = SSL_connect(ssl) == 1 && SSL_get_verify_result(ssl) == X509_V_OK;
        if (!result.verified)
            result.why = X509_verify_cert_error_string(SSL_get_verify_result(ssl));
        // get1 returns a reference of our own, hence the X509_free below.
        if (X509 *peer = SSL_get1_peer_certificate(ssl))
        {
            struct tm end {};
            // The broken-down time is in UTC, so timegm converts it; mktime would shift the end by
            // the local time zone and break the exact comparison with the start time.
            if (ASN1_TIME_to_tm(X509_get0_notAfter(peer), &end) == 1)
                result.certificateEnd = static_cast<int64_t>(timegm(&end));
            X509_free(peer);
        }
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    else
    {
        result.why = "no connection";
    }
    ::close(socket);
    SSL_CTX_free(context);
    // OpenSSL's error queue belongs to the thread. Entries left by a refused handshake could be
    // taken for the failure of a later call on it.
    ERR_clear_error();
    return result;
}

uint16_t PortOf(const std::string &url)
{
    return static_cast<uint16_t>(std::stoul(url.substr(url.rfind(':') + 1)));
}

// The KEY=VALUE lines of the servers' environment.
std::map<std::string, std::string> Environment(CLocalServers &servers)
{
    std::map<std::string, std::string> values;
    const std::string text = servers.GetEnvironment();
    for (size_t at = 0; at < text.size();)
    {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        // Splits at the first '=', so a value may itself contain that sign: "A=b=c" gives "A" and
        // "b=c". Lines without one are skipped, and a repeated key keeps its last value.
        if (const size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
        // When the last line has no newline, end is npos; adding 1 would wrap to 0 and start the
        // text over without end.
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return values;
}

SLocalServersOptions KeptOptions(const std::string &stem, int64_t now = 0)
{
    SLocalServersOptions options;
    options.identityStem = stem;
    // The tests count in seconds and the servers in milliseconds; the cast comes first so the
    // product is formed in 64 unsigned bits.
    options.nowMS = static_cast<uint64_t>(now) * 1000;
    return options;
}
} // namespace

// Servers started on a day and ticked on later days: a certificate is renewed while it still holds, half its
// life before its end, and a client whose clock reads each of those days trusts the web API and the clan chat.
TEST(LocalServersIdentity, CertificatesAreRenewedBeforeTheyEndSoTheServersStayTrustedForMonths)
{
    CTempFolder folder("zg_identity_renewal");
    // Whole seconds, the resolution of a certificate's dates, which is what allows the exact check
    // of the first end below.
    const int64_t start = static_cast<int64_t>(std::time(nullptr));
    CLocalServers servers(KeptOptions(folder / "servers.sqlite", start));
    ASSERT_TRUE(servers.IsReady()) << servers.GetError();
    const std::string ca = servers.GetTrustedCAFile();
    // Read once and used for every later day, so a renewal has to reach clients on the same ports,
    // without the servers moving.
    const uint16_t ports[] = {PortOf(servers.GetAPI().GetBaseURL()), PortOf(servers.GetChat().GetBaseURL())};
    std::map<uint16_t, int64_t> ends;
    for (const uint16_t port : ports)
    {
        const SHandshake first = Handshake(port, ca, start);
        EXPECT_TRUE(first.verified) << first.why;
        EXPECT_EQ(first.certificateEnd, start + CTestCertificateAuthority::kLifetimeSeconds);
        ends[port] = first.certificateEnd;
    }
    struct Step
    {
        int64_t day;
        bool renewed; // since the step before
    };
    // Each certificate holds 30 days and is renewed once fewer than 15 are left.
    const Step steps[] = {{1, false}, {14, false}, {16, true}, {30, false}, {31, true}, {32, false},
                          {60, true}, {61, false}, {365, true}, {366, false}};
    // Traced in days: the first certificate ends on 30, so day 14 leaves 16 and day 16 leaves 14,
    // which renews it until 46. Day 30 leaves 16 again; day 31 leaves exactly 15 and is expected
    // to renew, until 61. Day 60 renews until 90. Day 365 lies far past that end, so the tick
    // alone must bring back a valid certificate before the handshake.
    for (const Step &step : steps)
    {
        SCOPED_TRACE("day " + std::to_string(step.day));
        const int64_t now = start + step.day * kDay;
        // Must precede the handshakes: the tick moves the servers' clock to the day the client is
        // about to assume.
        servers.Tick(static_cast<uint64_t>(now) * 1000);
        for (const uint16_t port : ports)
        {
            const SHandshake later = Handshake(port, ca, now);
            EXPECT_TRUE(later.verified) << later.why;
            EXPECT_EQ(later.certificateEnd != ends[port], step.renewed) << later.certificateEnd - now;
            // Renewed before the end: what is served holds well past the day.
            EXPECT_GE(later.certificateEnd - now, CTestCertificateAuthority::kRenewBeforeSeconds - kDay);
            // The next step compares with this end, so "renewed" means since the previous step,
            // not since the start.
            ends[port] = later.certificateEnd;
        }
    }
}

// The servers come back with the identity they kept; one that is lost or damaged is made anew, the damaged file
// kept aside as it was.
TEST(LocalServersIdentity, AKeptIdentityBringsTheSameServersBackAndALostOrDamagedOneIsMadeAnew)
{
    CTempFolder folder("zg_identity_kept");
    const std::string stem = folder / "servers.sqlite";
    const std::string file = stem + ".identity";
    std::map<std::string, std::string> first;
    std::string authority;
    {
        // The inner scope destroys these servers before the next ones start, which frees the ports
        // that the kept identity asks for again.
        CLocalServers servers(KeptOptions(stem));
        ASSERT_TRUE(servers.IsReady()) << servers.GetError();
        EXPECT_EQ(servers.GetIdentityNotice(), "there was none");
        first = Environment(servers);
        authority = ReadKeptFile(servers.GetTrustedCAFile());
    }
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the secret is the user's alone";
    ASSERT_EQ(::stat((stem + ".ca.pem").c_str(), &status), 0);
    {
        CLocalServers again(KeptOptions(stem));
        ASSERT_TRUE(again.IsReady()) << again.GetError();
        EXPECT_EQ(again.GetIdentityNotice(), "");
        EXPECT_EQ(Environment(again), first) << "the same address, secret, salt and trusted file";
        EXPECT_EQ(ReadKeptFile(again.GetTrustedCAFile()), authority);
    }

    // Every altered file below is built from this first identity, not from the one the preceding
    // case left behind, so the cases don't build on each other.
    const std::string kept = ReadKeptFile(file);
    struct Case
    {
        const char *name;
        std::function<void()> damage;
        const char *reason;
    };
    // Removing first puts the bytes in a new file instead of truncating the old one in place. The
    // temporary stream closes at the end of its statement, so everything is on disk before servers
    // read it.
    const auto write = [&file](const std::string &bytes) {
        std::filesystem::remove(file);
        std::ofstream(file, std::ios::binary) << bytes;
    };
    const Case cases[] = {
        {"bytes that are no JSON", [&] { write(std::string("\x01\x02garbage", 9)); }, "holds no JSON object"},
        {"cut short", [&] { write(kept.substr(0, kept.size() / 2)); }, "holds no JSON object"},
        {"a secret of another form",
         [&] {
             std::string changed = kept;
             // 12 is the length of the searched text, so the index lands on the secret's first
             // character; the JSON stays well formed and only the value is wrong.
             const size_t at = changed.find("\"secret\" : \"") + 12;
             changed[at] = 'z';
             write(changed);
         },
         "the secret or the salt is malformed"},
        {"another authority's key",
         [&] {
             std::string changed = kept;
             const size_t at = changed.find("\"authorityKey\" : \"") + 18;
             const size_t end = changed.find('"', at);
             // A sound key from a fresh authority: it parses by itself, so the refusal has to come
             // from comparing it with the kept certificate.
             std::string key = CTestCertificateAuthority().GetIdentity().keyPem;
             std::string escaped;
             // A JSON string can't hold a raw line break, so each one in the PEM text becomes a
             // backslash and an n. Otherwise the file would be refused as no JSON before the key
             // was looked at.
             for (const char c : key)
                 escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
             changed.replace(at, end - at, escaped);
             write(changed);
         },
         "its key is not its certificate's"},
        {"too large", [&] { write(std::string(CServersIdentityFile::kMaxFileBytes + 1, '{')); }, "larger than"},
        {"a link", [&] {
             std::filesystem::remove(file);
             std::filesystem::create_symlink(folder / "elsewhere", file);
         },
         "it is no file"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        c.damage();
        // Noted before the servers start, because they rename the file. The link's target is not
        // created here, so there are no contents to compare in that case.
        const bool link = std::filesystem::is_symlink(file);
        const std::string damaged = link ? std::string() : ReadKeptFile(file);
        // Clears what the preceding case set aside, so the checks below see this case's file; a
        // missing one is no error.
        std::filesystem::remove(file + ".damaged");
        CLocalServers servers(KeptOptions(stem));
        ASSERT_TRUE(servers.IsReady()) << servers.GetError();
        EXPECT_NE(servers.GetIdentityNotice().find(c.reason), std::string::npos) << servers.GetIdentityNotice();
        EXPECT_NE(servers.GetIdentityNotice().find("moved aside as servers.sqlite.identity.damaged"), std::string::npos)
            << servers.GetIdentityNotice();
        // Kept aside as it was, renamed; a new identity in its place.
        EXPECT_EQ(std::filesystem::is_symlink(file + ".damaged"), link);
        if (!link)
        {
            EXPECT_EQ(ReadKeptFile(file + ".damaged"), damaged);
        }
        EXPECT_NE(Environment(servers).at("QF_WEBAPI_APP_SECRET"), first.at("QF_WEBAPI_APP_SECRET"));
        EXPECT_NE(ReadKeptFile(servers.GetTrustedCAFile()), authority);
        // After the link case this shows that the new identity replaced the link and was not
        // written through it.
        EXPECT_FALSE(std::filesystem::is_symlink(file));
    }
    // A new one is kept in turn.
    std::map<std::string, std::string> last;
    {
        // Starts from the identity made after the last damaged case; the servers after this scope
        // must report no notice and the same environment.
        CLocalServers servers(KeptOptions(stem));
        last = Environment(servers);
    }
    CLocalServers servers(KeptOptions(stem));
    EXPECT_EQ(servers.GetIdentityNotice(), "");
    EXPECT_EQ(Environment(servers), last);
}
