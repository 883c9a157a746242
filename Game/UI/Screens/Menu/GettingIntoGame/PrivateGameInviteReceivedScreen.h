#pragma once

#include "Game/Online/Matchmaking/InviteHandler.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"

#include <string>

// A received invitation to a private match, as a question over the menu: who invites and to which room, with
// ACCEPT and DECLINE. Accepting an invitation of another matchmaking version shows "VERSION MISMATCH!" and
// declines it; one to a room whose entry costs more medallions than the player holds opens the medallion popup
// over the question, which stays open and unanswered beneath it; otherwise it sends the acceptance (the menu
// then opens the matchmaking screen for that match).
// DECLINE and the back key decline it. Data of another type is reported and the screen closes. Main thread
// only.
class CPrivateGameInviteReceivedScreen : public CConfirmationScreen
{
public:
    static constexpr const char *kName = "PrivateGameInviteReceivedScreen";
    static constexpr const char *kTitle = "INVITATION";
    static constexpr const char *kMismatchTitle = "VERSION MISMATCH!";
    static constexpr const char *kMismatchText =
        "Your friend plays another version of the game. Update the game to play together.";

    explicit CPrivateGameInviteReceivedScreen(CGameSystemPointers *bundle);

    void Init(IScreenData *data) override;

    const SPrivateGameInviteReceivedData &GetData() const { return m_data; }
    // The question's text: who invites (censored) and the room.
    static std::string InviteText(const std::string &inviter, const std::string &room);

    void Accept();
    void Decline();

    static constexpr float kMedallionOfferPriority = -1.0f;

protected:
    bool HoldsAnswer(CBaseButton *button) override;

private:
    // Opens the medallion popup as this screen's child when the room's entry costs more than the player holds;
    // false otherwise.
    bool OfferMedallions();

    SPrivateGameInviteReceivedData m_data;
    bool m_answered = false;
};
