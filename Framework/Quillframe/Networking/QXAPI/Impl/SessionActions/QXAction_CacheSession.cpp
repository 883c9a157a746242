#include "Networking/QXAPI/Impl/SessionActions/QXAction_CacheSession.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileReplacer.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Utilities/JSON/QFDataContainer.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <memory>

namespace
{
constexpr const char *kTemporarySuffix = ".tmp";
}

void BA_CacheSession::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Failure;
    auto *session = dynamic_cast<QXSessionBlackboard *>(blackboard);
    if (session == nullptr)
        return;
    session->m_Log.push_back("Caching session token for future use..");
    if (m_FileIO != nullptr)
    {
        QXResponseLogin login;
        login.session = session->m_Session;
        login.user = session->m_User;
        json_spirit::mObject object;
        QXJSON::Write(login, object);
        const std::string container = QFDataContainer::Wrap(json_spirit::write(json_spirit::mValue(object)));

        const std::string name = QXEndpoints::GetSessionFileName(session->m_Environment);
        if (ReplaceFileContent(*m_FileIO, name, name + kTemporarySuffix, m_FileIO->m_documentPolicy, container)
                .code == 0)
            m_state = BehaviourTree::Success;
    }
    session->m_Log.push_back(m_state == BehaviourTree::Success ? "Success" : "Failure");
}

std::unique_ptr<BehaviourTree::Action> BA_CacheSession::Clone() const
{
    return std::make_unique<BA_CacheSession>(*this);
}
