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

    // The value of the first header of that name (case-insensitive), or "".
    std::string GetHeader(const std::string &name) const;
};

// The bounds of a CLoopbackHttpServer.
struct SLoopbackHttpLimits
{
    // Connections served at once, each on a worker thread of its own; more wait in the listen queue.
    size_t workers = 128;
    // The request line and headers, with their line ends; past it the answer is 431.
    size_t headerBytes = 64 * 1024;
    // A Content-Length past it is answered 413 before any of the body is read.
    size_t bodyBytes = 16 * 1024 * 1024;
    // Reading one request, from its connection on; a client still sending after it is dropped.
    std::chrono::milliseconds readTime {30000};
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

    // Takes the next bytes (those past the request's end are dropped).
    eState Feed(const char *bytes, size_t count);
    eState GetState() const { return m_state; }
    // The request line and headers are read, and the client waits to be told to send its body.
    bool WantsContinue() const { return m_headRead && m_state == eState::More && m_expectsContinue; }
    // Once Done.
    SLoopbackRequest TakeRequest() { return std::move(m_request); }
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
    int m_status = 0;
    std::string m_reason;
    std::string m_why;
};
