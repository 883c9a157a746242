// The invitation answers another player's game fills: the input is read as an invite-get answer whose
// invitations' metadata texts are read, kept or skipped, de-duplicated and announced; the first kept one is
// accepted. Each kept invitation with an account id has its metadata written again and must read back the same.
#include "Events/EventManager.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/CheckForInvitesState.h"
#include "Game/Online/Matchmaking/States/InvitePlayerState.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    QXResponseMatchmakingInviteGet answer;
    if (json_spirit::read(text, value) && value.type() == json_spirit::obj_type)
        QXJSON::TryParse(answer, value.get_obj());

    static CEventManager events;
    CMatchmakingBlueprint wish;
    QXModuleMatchMaker module;
    tRemovedInvites removed;
    if (size % 3 == 0)
        removed.push_back("m-1");
    CCheckForInvitesState state(&module, &events, &wish, nullptr, nullptr, [](const std::string &) {}, &removed);
    state.RequestCallback(nullptr, answer);
    events.SendEvent(new MatchmakingEvents::CNotifyInvitedPrivateGamesEvent());
    events.SendEvent(new CPlayerStatsReceivedEvent((size & 1) != 0, "", SPlayerStats(), ""));
    events.SendEvent(new MatchmakingEvents::CNotifyInvitedPrivateGamesEvent());

    for (const auto &[matchID, invite] : state.GetInvites())
    {
        // The writer leaves an empty account id out, which a reader refuses.
        if (invite.inviterIDs.QXID.empty())
            continue;
        QXResponseMatchmakingInviteData again;
        again.memberData.matchID = matchID;
        again.memberData.metadata = CInvitePlayerState::BuildMetadata(invite);
        CPrivateMatchInvite read;
        if (!state.BuildInviteFromVeLOResponse(read, again) || read.roomCRC != invite.roomCRC ||
            !(read.inviterIDs == invite.inviterIDs) || read.matchmakingVersion != invite.matchmakingVersion)
            std::abort();
    }
    if (!state.GetInvites().empty())
    {
        const CPrivateMatchInvite chosen = state.GetInvites().begin()->second;
        state.AcceptInvite(chosen);
        CMatchmakingManager::eState id = CMatchmakingManager::eNone;
        CMatchmakingState *next = nullptr;
        if (state.GetNextState(id, next))
            delete next;
    }
    return 0;
}
