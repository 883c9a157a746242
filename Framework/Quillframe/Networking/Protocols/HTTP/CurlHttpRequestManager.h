#pragma once

#include <memory>
#include <string>

// Stand-in: sends no requests yet; the frame still asks it to deliver finished ones.
class CCurlHttpRequestManager
{
public:
    static std::unique_ptr<CCurlHttpRequestManager> Create()
    {
        return std::unique_ptr<CCurlHttpRequestManager>(new CCurlHttpRequestManager());
    }
    virtual ~CCurlHttpRequestManager() = default;

    void SetUserAgent(const std::string &userAgent) { m_userAgent = userAgent; }
    const std::string &GetUserAgent() const { return m_userAgent; }
    // Main thread, once per frame.
    void Update() {}

private:
    CCurlHttpRequestManager() = default;
    std::string m_userAgent;
};
