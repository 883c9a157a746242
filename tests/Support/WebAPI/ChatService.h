#pragma once

#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "servers/WebAPI/LoopbackChat.h"

#include <memory>
#include <string>

// A loopback chat service that chat clients made while this lives reach: the web API's settings trust its
// certificate and allow its host, and the server settings' "chat" section points at it (the rest of the
// document is kept; both are put back after). Polls hold for at most pollingInterval and a failed request is asked again at once.
class CChatService
{
public:
    // Made-up key for tests only.
    static constexpr const char *kKey = "chat-key-for-tests";

    explicit CChatService(double pollingInterval = 0.05) : chat(std::make_unique<CLoopbackChat>(kKey))
    {
        m_oldSettings = QXEndpoints::GetSettings();
        SQXWebAPISettings settings = m_oldSettings;
        settings.extraCAFile = chat->GetCAFile();
        settings.chatHosts = "127.0.0.1";
        QXEndpoints::SetSettings(settings);
        m_oldDocument = QXSKUSettings::Instance().GetSettings();
        json_spirit::mObject document = m_oldDocument;
        json_spirit::mObject section;
        const auto found = document.find("settings");
        if (found != document.end() && found->second.type() == json_spirit::obj_type)
            section = found->second.get_obj();
        section["chat"] = chat->MakeSettings(true, pollingInterval, 0.0);
        document["settings"] = section;
        QXSKUSettings::Instance().SetDocument(document);
    }
    ~CChatService()
    {
        QXEndpoints::SetSettings(m_oldSettings);
        QXSKUSettings::Instance().SetDocument(m_oldDocument);
        chat.reset();
    }
    CChatService(const CChatService &) = delete;
    CChatService &operator=(const CChatService &) = delete;

    std::unique_ptr<CLoopbackChat> chat;

private:
    SQXWebAPISettings m_oldSettings;
    json_spirit::mObject m_oldDocument;
};
