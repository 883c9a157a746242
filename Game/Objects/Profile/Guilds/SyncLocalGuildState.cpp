/*
 * Settles a clan-state question in one synchronous step: the constructor or Start fills the result
 * and marks the task done, and Update merely reports that.
 */
#include "Game/Objects/Profile/Guilds/SyncLocalGuildState.h"

#include <utility>

namespace NGuild
{
namespace
{
// The function-local static is built on first use, so an answerer can be set even during static
// initialisation.
CSyncLocalGuildState::tAnswerer &Answerer()
{
    static CSyncLocalGuildState::tAnswerer answerer;
    return answerer;
}
} // namespace

CSyncLocalGuildState::CSyncLocalGuildState(CGameSystemPointers *pointers, std::string userID)
    : m_pointers(pointers), m_userID(std::move(userID))
{
    if (m_userID.empty())
    {
        m_result.statusError = EError::ERR_GUILD_INTERNAL_NO_GUILD;
        m_done = true;
    }
}

void CSyncLocalGuildState::Start()
{
    // Keeps the constructor's empty-id error and makes a repeated Start ask nothing.
    if (m_done)
        return;
    if (Answerer())
        m_result = Answerer()(m_userID);
    else
        m_result.statusError = EError::ERR_FEATURE_UNAVAILABLE;
    m_done = true;
}

void CSyncLocalGuildState::SetAnswerer(tAnswerer answerer)
{
    Answerer() = std::move(answerer);
}
} // namespace NGuild
