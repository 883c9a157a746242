// Stand-in: downloads nothing; holds a settings document that code sets, and posts no events itself.
#pragma once

#include "Events/EventManager.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <string>
#include <utility>

// Posted on the main thread whenever the settings document changes.
class QXSKUSettingsUpdatedEvent : public IEvent
{
};

// The server's settings document (main thread only).
class QXSKUSettings
{
public:
    static QXSKUSettings &Instance()
    {
        static QXSKUSettings s_instance;
        return s_instance;
    }

    // The top-level value of that name, or null when absent.
    json_spirit::mValue GetSetting(const std::string &name, bool unused) const
    {
        (void)unused;
        const auto found = m_document.find(name);
        return found == m_document.end() ? json_spirit::mValue() : found->second;
    }

    bool IsDownloadComplete() const { return m_downloadComplete; }
    // The name of the settings branch the document came from; empty until one is set.
    const std::string &GetBranch() const { return m_branch; }
    void SetBranch(std::string branch) { m_branch = std::move(branch); }

    // Replaces the document and marks it downloaded.
    void SetDocument(json_spirit::mObject document)
    {
        m_document = std::move(document);
        m_downloadComplete = true;
    }

    // Back to the start-of-run state: nothing downloaded.
    void Reset()
    {
        m_document.clear();
        m_downloadComplete = false;
    }

private:
    json_spirit::mObject m_document;
    std::string m_branch;
    bool m_downloadComplete = false;
};
