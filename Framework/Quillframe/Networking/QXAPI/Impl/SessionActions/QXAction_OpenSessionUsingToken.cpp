#include "Networking/QXAPI/Impl/SessionActions/QXAction_OpenSessionUsingToken.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/QFDataContainer.h"

#include <memory>

namespace
{
constexpr int64_t kMillisecondsPerSecond = 1000;
}

BA_OpenSessionUsingToken::BA_OpenSessionUsingToken(CBaseFileIO *fileIO, tClock clock)
      : m_FileIO(fileIO), m_Clock(clock ? std::move(clock) : tClock(GetCurrentTimeMS))
{
}

void BA_OpenSessionUsingToken::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Failure;
    auto *session = dynamic_cast<QXSessionBlackboard *>(blackboard);
    if (session == nullptr)
        return;
    if (m_FileIO != nullptr)
    {
        const std::string name = QXEndpoints::GetSessionFileName(session->m_Environment);
        if (TryLocation(name, m_FileIO->m_cachePolicy, session))
            m_FileIO->FileDelete(name, m_FileIO->m_cachePolicy);
        else
            TryLocation(name, m_FileIO->m_documentPolicy, session);
    }
    session->m_Log.push_back(std::string("Checking existing access token is valid and not expired..") +
                             (m_state == BehaviourTree::Success ? "True" : "False"));
}

bool BA_OpenSessionUsingToken::TryLocation(const std::string &name, const CFilePolicy &policy,
                                           QXSessionBlackboard *blackboard)
{
    if (!m_FileIO->FileExists(name, policy))
        return false;
    std::unique_ptr<IFile, SFileCloser> file(m_FileIO->OpenFile(name, policy, Read));
    return file && ReadTokenFile(file.get(), blackboard);
}

bool BA_OpenSessionUsingToken::ReadTokenFile(IFile *const file, QXSessionBlackboard *blackboard)
{
    std::string text;
    if (file == nullptr || !file->ReadString(text))
        return false;
    return ReadTokenText(std::move(text), blackboard);
}

bool BA_OpenSessionUsingToken::ReadTokenText(std::string text, QXSessionBlackboard *blackboard)
{
    if (blackboard == nullptr)
        return false;
    auto *bytes = reinterpret_cast<std::uint8_t *>(text.data());
    switch (QFDataContainer::Unwrap(bytes, text.size(), true))
    {
    case QFDataContainer::eUnwrapResult::Valid:
        break;
    case QFDataContainer::eUnwrapResult::Invalid:
        QX_PRINT("Invalid File");
        return false;
    case QFDataContainer::eUnwrapResult::Plain:
        // Only this program writes the file, always as a container: plain text was put there by someone else.
        QX_PRINT("Session token file refused: not a QFDATA container");
        return false;
    }

    QXResponseLogin login;
    if (!QXJSON::TryParse(login, text.substr(QFDataContainer::kHeaderLength)) || login.session.sessionID.empty())
        return false;
    const int64_t now = m_Clock() / kMillisecondsPerSecond;
    const uint64_t limit = login.session.expires / kMillisecondsPerSecond;
    if (now >= 0 && static_cast<uint64_t>(now) > limit)
        return false;

    blackboard->m_Session = login.session;
    blackboard->m_User = login.user;
    blackboard->m_SessionService = eQXLoginService_Cache;
    m_state = BehaviourTree::Success;
    return true;
}

std::unique_ptr<BehaviourTree::Action> BA_OpenSessionUsingToken::Clone() const
{
    return std::make_unique<BA_OpenSessionUsingToken>(*this);
}

void BA_ClearSession::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Success;
    auto *session = dynamic_cast<QXSessionBlackboard *>(blackboard);
    if (session == nullptr)
        return;
    session->m_Session = QXMessageSession();
    session->m_User = QXResponseUser();
    if (m_FileIO != nullptr)
    {
        const std::string name = QXEndpoints::GetSessionFileName(session->m_Environment);
        for (CFilePolicy *policy : {&m_FileIO->m_documentPolicy, &m_FileIO->m_cachePolicy})
        {
            if (m_FileIO->FileExists(name, *policy))
                m_FileIO->FileDelete(name, *policy);
        }
    }
    session->m_Log.push_back("Clearing access token and user details");
}

std::unique_ptr<BehaviourTree::Action> BA_ClearSession::Clone() const
{
    return std::make_unique<BA_ClearSession>(*this);
}
