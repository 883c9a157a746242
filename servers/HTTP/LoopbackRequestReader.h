#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct SLoopbackRequest
{
    std::string method;
    std::string target;
    std::vector<std::string> headerLines; // as received, without the line ends
    std::string body;
    std::string version; // "HTTP/1.1", as the request line ends
    // The client's address ("127.0.0.1"), "" when unknown; set by the server, never read from the request.
    std::string peer;

    // The value of the first header of that name (case-insensitive), or "".
    std::string GetHeader(const std::string &name) const;
    // Whether the client asks to keep its connection for another request: HTTP/1.1 without "Connection: close".
    bool KeepsConnection() const;
};

// The bounds of a CLoopbackHttpServer.
struct SLoopbackHttpLimits
{
    // Requests answered at once, each on a worker thread; a whole request waits for a free one. Connections being
    // read, written or kept between requests hold no worker.
    size_t workers = 128;
    // Connections open at once; past it the one waiting longest for its client (in its handshake, its request or
    // between requests) is closed for the new one.
    size_t connections = 1024;
    // The request line and headers, with their line ends; past it the answer is 431.
    size_t headerBytes = 64 * 1024;
    // A Content-Length past it is answered 413 before any of the body is read.
    size_t bodyBytes = 16 * 1024 * 1024;
    // The TLS handshake and the first request's line and headers, from the connection on; a later request's line
    // and headers from its first byte on. A client still sending them after it is dropped.
    std::chrono::milliseconds headTime {10000};
    // Reading one whole request (the first from its connection on), and writing its answer; a client still sending
    // (or not yet reading) after it is dropped.
    std::chrono::milliseconds readTime {30000};
    // A connection kept after an answer waits this long for the next request before it is closed.
    std::chrono::milliseconds idleTime {30000};
    // Requests answered on one connection; the last answer closes it.
    size_t requestsPerConnection = 1000;
};

// Reads one HTTP/1.1 request (request line, header lines, a body of its Content-Length) from a connection's
// bytes as they arrive, in any pieces. The header block and the body are bounded as they are read: past the
// limits, or malformed, the request is refused with the status to answer (400, 411, 413, 431) and a reason.
class CLoopbackRequestReader
{
public:
    enum class eState
    {
        More,
        Done,
        Refused,
    };

    explicit CLoopbackRequestReader(const SLoopbackHttpLimits &limits) : m_limits(limits) {}

    // Takes the next bytes; those past the request's end are kept for TakeExtra.
    eState Feed(const char *bytes, size_t count);
    eState GetState() const { return m_state; }
    // The request line and headers are read.
    bool HasHead() const { return m_headRead; }
    // The request line and headers are read, and the client waits to be told to send its body.
    bool WantsContinue() const { return m_headRead && m_state == eState::More && m_expectsContinue; }
    // Once Done.
    SLoopbackRequest TakeRequest() { return std::move(m_request); }
    // Once Done: the bytes fed past the request's end (the start of the next request on the connection).
    std::string TakeExtra() { return std::move(m_extra); }
    // Once Refused: the status and reason to answer, and why, for the log.
    int GetStatus() const { return m_status; }
    const std::string &GetReason() const { return m_reason; }
    const std::string &GetWhy() const { return m_why; }

private:
    eState Refuse(int status, const char *reason, const std::string &why);
    eState ReadHead(size_t headEnd);

    const SLoopbackHttpLimits m_limits;
    eState m_state = eState::More;
    bool m_headRead = false;
    bool m_expectsContinue = false;
    // The bytes of the head so far, and how far they hold no end of the head.
    std::string m_head;
    size_t m_searched = 0;
    size_t m_bodyLength = 0;
    SLoopbackRequest m_request;
    std::string m_extra;
    int m_status = 0;
    std::string m_reason;
    std::string m_why;
};
