#pragma once

#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Loadout.h"

#include <string>
#include <vector>

class CBaseButton;
class CBattleCardDeckScreen;
class CLoc;
class CPoppingObject;
class CSpriteChangeButton;

// The loadout step of a card room: the loadout base's step with the battle-card deck. It opens the deck screen
// inside the lobby, deals a forced deck when the rules impose one (the host's, shared with the guest, or each
// player's own) and sends it, opens the power choice ("EditPowers") or shows the imposed powers locked, and
// refuses Ready once for a deck that is not the player's current deck. Main thread only.
class CLobbyModule_EditDeck : public CLobbyModule_Loadout
{
public:
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Battle Cards/";
    static constexpr const char *kButtonLayout = "cb_ui_edit_deck.json";
    static constexpr const char *kIncompleteTitle = "INCOMPLETE DECK";
    static constexpr const char *kIncompleteText =
        "You must have 15 cards in your deck.\n\nAdd more cards or press Ready to use your most recent valid deck "
        "(Deck %i).";
    static constexpr float kPopSeconds = 0.2f;
    static constexpr float kHolderSpread = 65.0f;
    static constexpr std::size_t kLockedPowerSlots = 3;

    CLobbyModule_EditDeck(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_EditDeck() override;

    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_EditDeck; }
    void Exit() override;
    void Process(const GameTime &time) override;
    void HandleButton(CBaseButton *button) override;
    bool HandleBackButton() override;
    // The loadout step's map skip; a forced deck is then dealt again in the next loadout step.
    void SkipMap(bool localPlayer) override;

    // The "INCOMPLETE DECK" text for the profile's current deck index, through the checked formatter.
    static std::string IncompleteDeckText(const CLoc *loc, std::uint32_t currentDeckIndex);

    // The lobby screen's open deck screen; null once it is closed.
    CBattleCardDeckScreen *GetDeckScreen() const;
    CPoppingObject *GetEditDeckHolder() const { return m_editDeckHolder; }
    CPoppingObject *GetEditPowersHolder() const { return m_editPowersHolder; }
    const std::vector<CPoppingObject *> &GetPowerSlotHolders() const { return m_powerSlotHolders; }
    // The hidden, disabled buttons over the imposed power slots, by slot.
    const std::vector<CSpriteChangeButton *> &GetPowerSlotButtons() const { return m_powerSlotButtons; }
    bool WasDeckWarningGiven() const { return m_deckWarningGiven; }
    // Ready went through the deck check (the base then makes the local player ready).
    bool IsReadyAccepted() const { return m_readyAccepted; }

protected:
    // Deals the forced deck once per loadout step (SLobbyData::loadoutDeclared).
    void DealForcedDeck();

private:
    bool ForcedDeck() const;
    bool LocalReady() const;
    CPoppingObject *MakeHolder(const std::string &buttonName, const std::string &label);
    void BuildLockedPowerSlots();
    void OpenDeckScreen();
    void PopHolders(bool in);

    CBattleCardDeckScreen *m_deckScreen = nullptr; // used only while the lobby screen holds it
    std::vector<CBaseButton *> m_buttons; // registered with the lobby screen
    float m_activeSeconds = 0.0f;
    CPoppingObject *m_editDeckHolder = nullptr;
    CPoppingObject *m_editPowersHolder = nullptr;
    std::vector<CPoppingObject *> m_powerSlotHolders;
    std::vector<CSpriteChangeButton *> m_powerSlotButtons; // children of the slot holders
    bool m_deckWarningGiven = false;
    bool m_readyAccepted = false;
    bool m_dealRefusalLogged = false;
};
