// The login web view's page messages: the bytes split into a message URL and the page it came from, handed
// to HandleURL on a headless view with every notification recorded; the navigation decision and the script
// escaping see the same text. Each must end without fault, and escaped text never holds a raw quote,
// line break or "</".
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXLoginWebViewHeadless.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
constexpr int kFuzzEnvironment = 3;

class CCountingListener : public I_QXLoginWebviewListener
{
public:
    void WebviewClosed() override { ++calls; }
    void WebviewLoaded() override { ++calls; }
    void WebviewError() override { ++calls; }
    void WebviewLoginSuccess(const std::string &data, bool, std::string url) override
    {
        calls += data.size() <= url.size() ? 1 : 0;
    }
    void WebviewUserUpdated(const std::string &) override { ++calls; }
    void WebviewServiceRequested(const int &, const int &) override { ++calls; }
    bool WebviewLogout() override { return (++calls % 2) == 0; }

    size_t calls = 0;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool configured = []
    {
        SQXWebAPISettings settings;
        settings.baseURL[kFuzzEnvironment] = "https://acct.test";
        QXEndpoints::SetSettings(settings);
        return true;
    }();
    (void)configured;

    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t split = input.find('\n');
    const std::string url = input.substr(0, split);
    const std::string source = split == std::string::npos ? "https://acct.test/sdk/" : input.substr(split + 1);

    QXMessageSession session;
    session.sessionID = "s";
    session.expires = 1;
    C_QXLoginWebViewHeadless view(2, 5, "0123456789ABCDEF", session, QXResponseUser(), {"gc_1"});
    view.SetEnvironment(kFuzzEnvironment);
    CCountingListener listener;
    view.AddListener(&listener);
    const bool passed = view.HandleURL(url, source);
    if (passed && listener.calls != 0)
        std::abort();
    (void)view.DecideNavigation(url);

    const std::string escaped = C_QXLoginWebView::EscapeScriptString(url);
    for (size_t i = 0; i < escaped.size(); ++i)
    {
        const char c = escaped[i];
        if (c == '\n' || c == '\r' || c == '<' || (c == '"' && (i == 0 || escaped[i - 1] != '\\')))
            std::abort();
    }
    return 0;
}
