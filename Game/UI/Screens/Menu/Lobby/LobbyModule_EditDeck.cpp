/*
 * Runs the lobby step in which the player looks over the deck and powers, adding a deck screen and
 * its buttons to what the loadout base class does. The constructor makes the button holders and
 * then opens the deck screen, which takes them into its layout; the destructor closes that screen
 * before deleting them. While Active, Process updates the countdown and map name, keeps the
 * holders in view until the local player is ready, and deals a forced deck once. The lobby data's
 * loadoutDeclared flag marks that deal as done, and SkipMap resets it for a new one.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_EditDeck.h"

#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Screens/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModuleParts.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyRandomDeck.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr const char *kSharedSheet = "shared_sheet";
constexpr float kSlotSpacing = 45.0f;
constexpr float kRecessScale = 0.75f;
constexpr float kIconScale = 0.84f;
constexpr float kPadlockX = 8.0f;
constexpr float kPadlockY = -9.0f;
// Above the bottom edge of the bottom layer, where the deck step's buttons sit.
constexpr float kHolderRise = 70.0f;

// Null when the texture manager or the named sprite is missing, so callers test the result before
// adding it as a child.
CSprite *SharedSprite(CGameSystemPointers *pointers, const std::string &name, float scale)
{
    CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    SSpriteInfo *info = textures != nullptr ? textures->GetSpriteInfoPtr(kSharedSheet, name) : nullptr;
    if (info == nullptr)
        return nullptr;
    auto *sprite = new CSprite(info);
    sprite->SetScale(scale, scale);
    return sprite;
}
} // namespace

CLobbyModule_EditDeck::CLobbyModule_EditDeck(eLobbyState lobbyState, eLobbyState nextLobbyState,
                                             const SLobbyModuleData &data)
    : CLobbyModule_Loadout(lobbyState, nextLobbyState, data)
{
    const SLobbyRulesInfo *rules = m_data.lobbyRules != nullptr ? &m_data.lobbyRules->m_values : nullptr;
    if (rules != nullptr && rules->allowEditDeck)
        m_editDeckHolder = MakeHolder("EditDeck", "EDIT DECK");
    // At most one of the two power displays is built: locked slots when both players get the same
    // random powers, else the button if powers are enabled and no more than two are forced. With
    // three forced powers there is neither. Without rules no holder is made at all.
    if (rules != nullptr && rules->forceRandomisePowersSame)
        BuildLockedPowerSlots();
    else if (rules != nullptr && rules->forcedPowers.size() <= 2 && !rules->disablePowers)
        m_editPowersHolder = MakeHolder("EditPowers", "POWERS");
    // Both holders are made at the bottom centre, so they are moved apart only when both exist; a
    // single one stays centred.
    if (m_editDeckHolder != nullptr && m_editPowersHolder != nullptr)
    {
        m_editDeckHolder->SetX(m_editDeckHolder->GetPosition().x - kHolderSpread);
        m_editPowersHolder->SetX(m_editPowersHolder->GetPosition().x + kHolderSpread);
    }
    // This has to come last, because the deck screen is given the holders made above.
    OpenDeckScreen();
}

CLobbyModule_EditDeck::~CLobbyModule_EditDeck()
{
    if (m_data.lobbyScreen != nullptr)
    {
        // The deck screen has the holders in its layout, so it is closed before they are deleted.
        // The buttons are then taken off the lobby screen's list while they still exist, since
        // they die with their holders.
        m_data.lobbyScreen->CloseDeckScreen(m_deckScreen);
        for (CBaseButton *button : m_buttons)
            m_data.lobbyScreen->RemoveModuleButton(button);
    }
    LobbyModuleParts::DeleteWidget(m_editDeckHolder);
    LobbyModuleParts::DeleteWidget(m_editPowersHolder);
    for (CPoppingObject *holder : m_powerSlotHolders)
        LobbyModuleParts::DeleteWidget(holder);
    m_powerSlotHolders.clear();
}

// The holder starts hidden and is popped in by Process. Without pointers or a lobby screen it is
// returned empty, so it can still be positioned, popped and deleted like a full one.
CPoppingObject *CLobbyModule_EditDeck::MakeHolder(const std::string &buttonName, const std::string &label)
{
    auto *holder = new CPoppingObject(m_data.pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                      kPopSeconds);
    // The bottom layer's origin is the screen's top left: the holders sit above the bottom centre.
    holder->SetPosition(LobbyModuleParts::ScreenWidth() * 0.5f, LobbyModuleParts::ScreenHeight() - kHolderRise);
    if (m_data.bottomLayer != nullptr)
        m_data.bottomLayer->AddChild(holder);
    CGameSystemPointers *pointers = m_data.pointers;
    if (pointers == nullptr || m_data.lobbyScreen == nullptr)
        return holder;
    CFlashingButton *button = PopupParts::MakeFlashingButton(pointers->m_pInput, pointers->m_pTextureManager,
                                                             kLayoutFolder, kButtonLayout, buttonName,
                                                             m_data.lobbyScreen->GetButtonDelegate());
    holder->AddChild(button);
    // Kept so that the destructor can unregister the button; every button added to the lobby
    // screen here needs an entry.
    m_buttons.push_back(button);
    button->AddChild(PopupParts::MakeText(pointers->m_pFontManager, PopupParts::kTitleFont, label,
                                          SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE));
    m_data.lobbyScreen->AddModuleButton(button);
    return holder;
}

// Shows the imposed powers of the local player as greyed icons with a padlock. These buttons are
// not registered with the lobby screen, unlike those of MakeHolder, so the destructor only has to
// delete their holders.
void CLobbyModule_EditDeck::BuildLockedPowerSlots()
{
    CGameSystemPointers *pointers = m_data.pointers;
    CPowerFactory *powers = pointers != nullptr ? pointers->m_pPowerFactory : nullptr;
    const std::int32_t local = m_data.lobbyData != nullptr ? m_data.lobbyData->LocalIndex() : 0;
    for (std::size_t slot = 0; slot < kLockedPowerSlots; ++slot)
    {
        auto *holder = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                          kPopSeconds);
        // Slot 1 sits in the centre and its neighbours 45 units away: on a screen 480 wide, slot 0
        // is at x = 195 and slot 1 at 240.
        holder->SetPosition(CVec2(LobbyModuleParts::ScreenWidth() * 0.5f + (static_cast<float>(slot) - 1.0f) * kSlotSpacing,
                                  LobbyModuleParts::ScreenHeight() - kHolderRise));
        if (m_data.bottomLayer != nullptr)
            m_data.bottomLayer->AddChild(holder);
        m_powerSlotHolders.push_back(holder);
        if (CSprite *recess = SharedSprite(pointers, "powers_recess", kRecessScale))
            holder->AddChild(recess);
        // The slot's button covers the recess, hidden and disabled: an imposed power cannot be changed.
        char name[32] = {};
        std::snprintf(name, sizeof(name), "SetPowerSlot_%u", static_cast<unsigned>(slot));
        CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
        auto *button = new CSpriteChangeButton(pointers != nullptr ? pointers->m_pInput : nullptr, name,
                                               textures != nullptr ? textures->GetSpriteInfoPtr(kSharedSheet,
                                                                                                 "powers_recess")
                                                                   : nullptr,
                                               PopupParts::kClickSound, false, 0.0f, 0.0f);
        button->SetScale(kRecessScale, kRecessScale);
        button->SetInvisibleAndDisabled();
        holder->AddChild(button);
        m_powerSlotButtons.push_back(button);
        // Power 0 stands for an empty slot, which keeps its recess and padlock but gets no icon.
        const std::uint64_t power =
            m_data.lobbyData != nullptr ? m_data.lobbyData->GetPlayerPower(local, static_cast<std::int32_t>(slot)) : 0;
        const SPowerInfo *info = powers != nullptr && power != 0 ? powers->GetInfoForType(power) : nullptr;
        if (info != nullptr && !info->icon.empty())
            if (CSprite *icon = SharedSprite(pointers, info->icon + "_greyed", kIconScale))
                holder->AddChild(icon);
        if (CSprite *padlock = SharedSprite(pointers, "padlock", kRecessScale))
        {
            padlock->SetPosition(CVec2(kPadlockX, kPadlockY));
            holder->AddChild(padlock);
        }
    }
}

void CLobbyModule_EditDeck::OpenDeckScreen()
{
    if (m_data.lobbyScreen == nullptr)
        return;
    const SLobbyRulesInfo *rules = m_data.lobbyRules != nullptr ? &m_data.lobbyRules->m_values : nullptr;
    SBattleCardDeckScreenData deckData;
    deckData.returnScreen = "LobbyScreen";
    deckData.mapName = m_data.lobbyData != nullptr ? m_data.lobbyData->mapName : std::string();
    deckData.countdown = rules != nullptr ? static_cast<float>(rules->countdown) : 0.0f;
    deckData.makeCurrentOnSwitch = true;
    deckData.lobbyMode = true;
    // Without rules the tabs are shown, whereas the edit button needs rules that allow it.
    deckData.showDeckTabs = rules == nullptr || rules->allowEditDeck;
    deckData.lockedPlaceholders = ForcedDeck();
    // The lobby's widgets that the deck screen takes into its layout, in the lobby's order.
    // A corner button's group carries it (never a layer of the lobby).
    const auto carrier = [this](CBaseButton *button) {
        auto *object = dynamic_cast<CBasePositionableObject *>(button);
        CBasePositionableObject *parent = object != nullptr ? object->GetParent() : nullptr;
        const bool layer = parent == m_data.topLayer || parent == m_data.bottomLayer || parent == m_data.leftLayer ||
                           parent == m_data.rightLayer;
        return parent != nullptr && !layer ? parent : object;
    };
    for (CBasePositionableObject *object :
         {carrier(GetReadyButton()), static_cast<CBasePositionableObject *>(m_editDeckHolder),
          static_cast<CBasePositionableObject *>(m_editPowersHolder), carrier(GetBackButton()), carrier(GetQuitButton()),
          static_cast<CBasePositionableObject *>(GetRecordingHolder()),
          static_cast<CBasePositionableObject *>(GetChatPicker())})
        if (object != nullptr)
            deckData.lobbyObjects.push_back(object);
    for (CPoppingObject *holder : m_powerSlotHolders)
        deckData.lobbyObjects.push_back(holder);
    // The lobby screen holds the deck screen; this pointer is only a handle to be checked through
    // GetDeckScreen.
    m_deckScreen = m_data.lobbyScreen->OpenDeckScreen(deckData);
}

// The lobby screen may have let go of the deck screen in the meantime, so the stored pointer is
// used only after asking whether it is still held. Other methods should come through here and
// handle null rather than read m_deckScreen.
CBattleCardDeckScreen *CLobbyModule_EditDeck::GetDeckScreen() const
{
    return m_data.lobbyScreen != nullptr && m_data.lobbyScreen->HoldsDeckScreen(m_deckScreen) ? m_deckScreen : nullptr;
}

// True for both kinds of random deck: one drawn by each player and one shared by both.
// DealForcedDeck tells them apart.
bool CLobbyModule_EditDeck::ForcedDeck() const
{
    const SLobbyRulesInfo *rules = m_data.lobbyRules != nullptr ? &m_data.lobbyRules->m_values : nullptr;
    return rules != nullptr && (rules->forceRandomiseTowers || rules->forceRandomiseTowersSame);
}

bool CLobbyModule_EditDeck::LocalReady() const
{
    return m_data.lobbyData != nullptr && m_data.lobbyData->GetPlayerReady(m_data.lobbyData->LocalIndex());
}

// Process calls this with true every frame, which lets PopInUntilShown finish a holder that cannot
// animate.
void CLobbyModule_EditDeck::PopHolders(bool in)
{
    for (CPoppingObject *holder : {m_editDeckHolder, m_editPowersHolder})
    {
        if (holder == nullptr)
            continue;
        if (in)
            LobbyModuleParts::PopInUntilShown(holder);
        else
            LobbyModuleParts::PopOut(holder);
    }
    for (CPoppingObject *holder : m_powerSlotHolders)
    {
        if (in)
            LobbyModuleParts::PopInUntilShown(holder);
        else
            LobbyModuleParts::PopOut(holder);
    }
}

// Called every active frame and does nothing once loadoutDeclared is set. Player 0, or either
// player when the decks are not shared, draws a deck and sends the cards event. With a shared
// deck, player 1 draws nothing and sends nothing, but copies opponentCards as soon as they are
// there.
void CLobbyModule_EditDeck::DealForcedDeck()
{
    SLobbyData *lobby = m_data.lobbyData;
    const SLobbyRulesInfo *rules = m_data.lobbyRules != nullptr ? &m_data.lobbyRules->m_values : nullptr;
    if (lobby == nullptr || rules == nullptr || !ForcedDeck() || lobby->loadoutDeclared)
        return;
    const std::int32_t local = lobby->LocalIndex();
    SPlayerMatchInfo &player = lobby->players[static_cast<std::size_t>(local)];
    // The guest of a shared deck waits for the host's.
    if (local == 1 && rules->forceRandomiseTowersSame)
    {
        // No cards yet: loadoutDeclared stays false, so the next frame tries again.
        if (lobby->opponentCards.empty())
            return;
        player.deck = lobby->opponentCards;
        if (CBattleCardDeckScreen *deck = GetDeckScreen())
            deck->SetForcedDeck(player.deck);
        lobby->loadoutDeclared = true;
        return;
    }
    const CBattleCardDataList *cards = m_data.pointers != nullptr ? m_data.pointers->m_pBattleCardList : nullptr;
    if (cards == nullptr || m_data.random == nullptr)
    {
        // The deal is retried every frame, so the message is limited to one per module.
        if (!m_dealRefusalLogged)
            QX_PRINT("Lobby card step: no card list or generator for the forced deck");
        m_dealRefusalLogged = true;
        return;
    }
    player.deck = LobbyRandomDeck::Draw(*cards, *m_data.random);
    if (CBattleCardDeckScreen *deck = GetDeckScreen())
        deck->SetForcedDeck(player.deck);
    // The deck is stored in the lobby data before the event is sent, so the data already holds the
    // new cards at that moment.
    if (m_data.netHandler != nullptr)
        m_data.netHandler->SendNetEvent(eNET_OpponentSelectedCards);
    lobby->loadoutDeclared = true;
}

void CLobbyModule_EditDeck::Process(const GameTime &time)
{
    CLobbyModule_Loadout::Process(time);
    // Tested after the base class has run, because its Process may have changed the status in this
    // same frame.
    if (m_status != eLobbyModuleStatus_Active ||
        (m_data.lobbyScreen != nullptr && m_data.lobbyScreen->IsLobbyEnding()))
        return;
    const SLobbyRulesInfo *rules = m_data.lobbyRules != nullptr ? &m_data.lobbyRules->m_values : nullptr;
    m_activeSeconds += time.elapsed;
    if (CBattleCardDeckScreen *deck = GetDeckScreen(); deck != nullptr && rules != nullptr)
    {
        // Rounded up, so the last second shows 1 and 0 appears only when the time is over: with a
        // countdown of 30, 0.4 s leaves 29.6 and shows 30, and 30.5 s is held at 0. The number is
        // only displayed here; it ends nothing.
        const float left = std::max(0.0f, static_cast<float>(rules->countdown) - m_activeSeconds);
        deck->SetCountdown(static_cast<std::int32_t>(std::ceil(left)));
    }
    // A skipped map shows in the deck screen's bar too.
    if (CBattleCardDeckScreen *deck = GetDeckScreen(); deck != nullptr && m_data.lobbyData != nullptr)
        deck->SetMapName(m_data.lobbyData->mapName);
    // Asked anew each frame, so the holders come back if the player's ready flag is taken away
    // again.
    if (!LocalReady())
        PopHolders(true);
    DealForcedDeck();
}

std::string CLobbyModule_EditDeck::IncompleteDeckText(const CLoc *loc, std::uint32_t currentDeckIndex)
{
    // Deck indices start at 0 but the text counts from 1, so index 2 is shown as deck 3.
    const std::vector<LocFormat::SArgument> args = {LocFormat::SArgument(static_cast<std::int32_t>(currentDeckIndex) + 1)};
    if (loc == nullptr)
        return LocFormat::FormatArguments(kIncompleteText, args);
    const std::string localized = loc->GetText(kIncompleteText);
    // A text without a translation comes back empty, and the built-in text takes its place.
    return loc->FormatChecked(kIncompleteText, localized.empty() ? std::string(kIncompleteText) : localized, args);
}

// Adds this step's part to a press and then passes it to the loadout class, which also gets the
// names handled here. The one exception is a Ready press that ends in the deck warning.
void CLobbyModule_EditDeck::HandleButton(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    if (name == "Ready")
    {
        const CPlayerProfileV1 *profile = m_data.pointers != nullptr ? m_data.pointers->m_pProfile : nullptr;
        const std::uint32_t current = profile != nullptr ? profile->GetCurrentDeckIndex() : 0;
        CBattleCardDeckScreen *deck = GetDeckScreen();
        // Without a deck screen there is nothing to compare, so the shown deck counts as the
        // current one and no warning is given.
        const bool shownIsCurrent =
            deck == nullptr || deck->GetShownDeckIndex() == static_cast<std::int32_t>(current);
        // A forced deck is the match's deck once dealt.
        const bool forcedDealt = ForcedDeck() && m_data.lobbyData != nullptr && m_data.lobbyData->loadoutDeclared;
        // The player is looking at a deck other than the current one. With current deck 1 and deck
        // 3 on show, the first press raises the alert and the second is accepted, because the
        // warning is given once per module. A dealt forced deck skips it, since the profile's
        // current deck does not matter then.
        if (!shownIsCurrent && !forcedDealt && !m_deckWarningGiven)
        {
            m_deckWarningGiven = true;
            if (m_data.lobbyScreen != nullptr)
                m_data.lobbyScreen->ShowInfoAlert(kIncompleteTitle,
                                                  IncompleteDeckText(m_data.pointers != nullptr ? m_data.pointers->m_pLoc
                                                                                                : nullptr,
                                                                     current),
                                                  "_Deck");
            // Returning here keeps the press from the loadout class, so the first press does not
            // count as Ready.
            return;
        }
        m_readyAccepted = true;
        if (deck != nullptr)
            deck->HideDeckTabs();
        PopHolders(false);
    }
    else if (name == "EditDeck")
    {
        // Once the local player is ready the deck can no longer be opened for editing.
        if (CBattleCardDeckScreen *deck = GetDeckScreen(); deck != nullptr && !LocalReady())
            deck->SetMode(CBattleCardDeckScreen::kModeEdit);
    }
    else if (name == "EditPowers")
    {
        const SLobbyData *lobby = m_data.lobbyData;
        const std::int32_t local = lobby != nullptr ? lobby->LocalIndex() : 0;
        CPowerFactory *powers = m_data.pointers != nullptr ? m_data.pointers->m_pPowerFactory : nullptr;
        // Powers can be changed only before the player is ready and only if the loadout has
        // entries.
        if (!LocalReady() && lobby != nullptr && !lobby->players[static_cast<std::size_t>(local)].powerLoadout.empty())
        {
            const std::uint64_t first = lobby->GetPlayerPower(local, 0);
            const SPowerInfo *info = powers != nullptr && first != 0 ? powers->GetInfoForType(first) : nullptr;
            // The popup opens on the category of the power in slot 0, or on category 0 if that
            // slot is empty or its power is unknown.
            if (m_data.lobbyScreen != nullptr)
                m_data.lobbyScreen->ShowPowerSelectPopup(info != nullptr ? info->category : 0);
        }
    }
    CLobbyModule_Loadout::HandleButton(button);
}

// While the deck screen is in a mode other than the lobby one, the press is reported as not
// handled and the loadout class does not see it, so leaving the editor does not also start
// quitting the lobby.
bool CLobbyModule_EditDeck::HandleBackButton()
{
    if (const CBattleCardDeckScreen *deck = GetDeckScreen();
        deck != nullptr && deck->GetMode() != CBattleCardDeckScreen::kModeLobby)
        return false;
    return CLobbyModule_Loadout::HandleBackButton();
}

void CLobbyModule_EditDeck::Exit()
{
    // Only an Active step can leave, so a call before it is fully entered, or while it is already
    // exiting, changes nothing.
    if (m_status != eLobbyModuleStatus_Active)
        return;
    CLobbyModule_Loadout::Exit();
    if (CBattleCardDeckScreen *deck = GetDeckScreen())
        deck->BeginClosing();
    PopHolders(false);
}

// A new map calls for a new forced deck, so the next active Process deals again. The opponent's
// cards have to be cleared along with the flag: otherwise player 1 of a shared deck would at once
// take the old cards instead of waiting for the new ones. Decks the players chose themselves are
// left as they are.
void CLobbyModule_EditDeck::SkipMap(bool localPlayer)
{
    CLobbyModule_Loadout::SkipMap(localPlayer);
    if (!ForcedDeck() || m_data.lobbyData == nullptr)
        return;
    m_data.lobbyData->opponentCards.clear();
    m_data.lobbyData->loadoutDeclared = false;
}
