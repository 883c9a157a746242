/*
 * Turns a connection's bytes into one request, or into a refusal with the status to answer. Feed
 * gathers bytes in m_head until the blank line that ends the headers; ReadHead then checks the
 * limits, has ParseHead fill m_request and works out the body's length. Later Feed calls append to
 * the body until it has that length. Done and Refused are final: Feed then only returns the state,
 * so TakeExtra holds nothing fed after Done.
 */
#include "servers/HTTP/LoopbackRequestReader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace
{
// Content-Length digits: more than this many would not fit a size.
constexpr size_t kMaxLengthDigits = 18;

// Upper-case letters only: "GET" passes, while "get", "M-SEARCH" and an empty text fail.
bool IsToken(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isupper(c); });
}

// Stricter than strtoull, which would also take leading spaces and a sign: "+5" and "-1" fail
// here.
bool IsDigits(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Splits "METHOD /target HTTP/x.y" and the header lines; false when they are not that.
bool ParseHead(const std::string &head, SLoopbackRequest &request)
{
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t space = first.find(' ');
    const size_t lastSpace = first.rfind(' ');
    if (space == std::string::npos || lastSpace == space)
        return false;
    request.method = first.substr(0, space);
    request.target = first.substr(space + 1, lastSpace - space - 1);
    request.version = first.substr(lastSpace + 1);
    // A path, or a whole URL as a proxy is asked.
    const bool target = (!request.target.empty() && request.target[0] == '/') ||
                        request.target.rfind("http://", 0) == 0 || request.target.rfind("https://", 0) == 0;
    // The target runs from the first space to the last, so a third space lands inside it: "GET /a
    // b HTTP/1.1" gives the target "/a b" and is refused.
    if (!IsToken(request.method) || !target ||
        request.target.find(' ') != std::string::npos || first.compare(lastSpace + 1, 5, "HTTP/") != 0)
        return false;
    while (lineEnd != std::string::npos)
    {
        const size_t lineStart = lineEnd + 2;
        lineEnd = head.find("\r\n", lineStart);
        std::string line = head.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
        const size_t colon = line.find(':');
        if (colon == 0 || colon == std::string::npos)
            return false;
        request.headerLines.push_back(std::move(line));
    }
    return true;
}
}

std::string SLoopbackRequest::GetHeader(const std::string &name) const
{
    for (const std::string &line : headerLines)
    {
        const size_t colon = line.find(':');
        if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0)
        {
            // Only leading spaces go; a tab or a trailing space stays in the value. A value of
            // nothing but spaces reads like a missing header.
            const size_t start = line.find_first_not_of(' ', colon + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
}

bool SLoopbackRequest::KeepsConnection() const
{
    if (version != "HTTP/1.1")
        return false;
    // A list of options, any of which may be "close".
    const std::string options = GetHeader("Connection") + ",";
    // The comma added above ends the last option too, so each is handled alike. For "keep-alive,
    // Close" the second round has first 12 and end 17, five characters that match "close" whatever
    // their case.
    size_t start = 0;
    for (size_t comma = options.find(','); comma != std::string::npos; comma = options.find(',', start))
    {
        const size_t first = options.find_first_not_of(" \t", start);
        size_t end = comma;
        while (end > first && (options[end - 1] == ' ' || options[end - 1] == '\t'))
            --end;
        if (first < comma && end - first == 5 && strncasecmp(options.c_str() + first, "close", 5) == 0)
            return false;
        start = comma + 1;
    }
    return true;
}

CLoopbackRequestReader::eState CLoopbackRequestReader::Refuse(int status, const char *reason, const std::string &why)
{
    m_status = status;
    m_reason = reason;
    m_why = why;
    std::string().swap(m_head);
    m_request = SLoopbackRequest();
    m_state = eState::Refused;
    return m_state;
}

CLoopbackRequestReader::eState CLoopbackRequestReader::Feed(const char *bytes, size_t count)
{
    if (m_state != eState::More)
        return m_state;
    if (m_headRead)
    {
        // The body never exceeds m_bodyLength, so the subtraction cannot wrap.
        const size_t taken = std::min(count, m_bodyLength - m_request.body.size());
        m_request.body.append(bytes, taken);
        if (m_request.body.size() == m_bodyLength)
        {
            m_extra.assign(bytes + taken, count - taken);
            m_state = eState::Done;
        }
        return m_state;
    }
    m_head.append(bytes, count);
    const size_t headEnd = m_head.find("\r\n\r\n", m_searched);
    if (headEnd == std::string::npos)
    {
        // A head still without its end at the limit can only end past it, hence >=.
        if (m_head.size() >= m_limits.headerBytes)
            return Refuse(431, "Request Header Fields Too Large",
                          "headers past " + std::to_string(m_limits.headerBytes) + " bytes");
        // A line end split between two pieces is found next time.
        m_searched = m_head.size() >= 3 ? m_head.size() - 3 : 0;
        return m_state;
    }
    return ReadHead(headEnd);
}

CLoopbackRequestReader::eState CLoopbackRequestReader::ReadHead(size_t headEnd)
{
    // Feed checks the size only while the end is missing, so a long head that arrives whole is
    // caught here. The four bytes of the blank line count.
    if (headEnd + 4 > m_limits.headerBytes)
        return Refuse(431, "Request Header Fields Too Large",
                      "headers past " + std::to_string(m_limits.headerBytes) + " bytes");
    if (!ParseHead(m_head.substr(0, headEnd), m_request))
        return Refuse(400, "Bad Request", "not a request line and header lines");
    if (!m_request.GetHeader("Transfer-Encoding").empty())
        return Refuse(411, "Length Required", "a body without a Content-Length");
    const std::string lengthText = m_request.GetHeader("Content-Length");
    // Eighteen digits stay below 10^18, well within 64 bits, so strtoull below cannot overflow.
    if (!lengthText.empty() && (!IsDigits(lengthText) || lengthText.size() > kMaxLengthDigits))
        return Refuse(400, "Bad Request", "a Content-Length that is not a number");
    m_bodyLength = lengthText.empty() ? 0 : std::strtoull(lengthText.c_str(), nullptr, 10);
    if (m_bodyLength > m_limits.bodyBytes)
        return Refuse(413, "Content Too Large",
                      "a body of " + lengthText + " bytes, past " + std::to_string(m_limits.bodyBytes));
    m_expectsContinue = m_request.GetHeader("Expect") == "100-continue";
    m_headRead = true;
    // Takes what has arrived of the body, as substr stops at the end of m_head. For a length of 5
    // with 8 bytes behind the head, 3 go to m_extra and the request is Done; with 2 bytes the
    // state is More.
    m_request.body = m_head.substr(headEnd + 4, m_bodyLength);
    if (m_request.body.size() == m_bodyLength)
        m_extra = m_head.substr(headEnd + 4 + m_bodyLength);
    std::string().swap(m_head);
    m_state = m_request.body.size() == m_bodyLength ? eState::Done : eState::More;
    return m_state;
}
