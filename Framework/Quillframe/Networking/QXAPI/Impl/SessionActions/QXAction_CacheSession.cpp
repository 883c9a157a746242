#include "Networking/QXAPI/Impl/SessionActions/QXAction_CacheSession.h"

#include "IO/File/BaseFileIO.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Utilities/JSON/QFDataContainer.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <memory>

namespace
{
constexpr const char *kTemporarySuffix = ".tmp";

// Writes the whole text to a fresh file; true when every byte went out and the file closed.
bool WriteWhole(CBaseFileIO &fileIO, const std::string &name, std::string &bytes)
{
    IFile *file = fileIO.OpenFile(name, fileIO.m_documentPolicy, Write);
    if (file == nullptr)
        return false;
    const SFileIOResult result =
        file->WriteBytesWithResult(reinterpret_cast<uint8_t *>(bytes.data()), bytes.size(), IFile::Sync);
    file->Close(IFile::Sync);
    delete file;
    return result.code == 0 && result.bytesTransferred == bytes.size();
}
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
        std::string container = QFDataContainer::Wrap(json_spirit::write(json_spirit::mValue(object)));

        const std::string name = QXEndpoints::GetSessionFileName(session->m_Environment);
        const std::string temporary = name + kTemporarySuffix;
        if (WriteWhole(*m_FileIO, temporary, container) &&
            m_FileIO->FileRename(temporary, name, m_FileIO->m_documentPolicy))
            m_state = BehaviourTree::Success;
        else if (m_FileIO->FileExists(temporary, m_FileIO->m_documentPolicy))
            m_FileIO->FileDelete(temporary, m_FileIO->m_documentPolicy);
    }
    session->m_Log.push_back(m_state == BehaviourTree::Success ? "Success" : "Failure");
}

std::unique_ptr<BehaviourTree::Action> BA_CacheSession::Clone() const
{
    return std::make_unique<BA_CacheSession>(*this);
}
