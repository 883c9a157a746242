/*
 * Builds the training page, a column of mode buttons with an optional sandbox entry on top, and
 * carries a press through to the menu or matchmaking. ButtonPressed stops non-members who choose
 * the sandbox with a club offer and also receives that popup's answers, since the page passes
 * itself to it; other presses are held for the slide-out. ActOnTarget then either lets the main
 * menu carry out the target or prepares a private match with a fitting room.
 */
#include "Game/UI/Screens/Menu/TrainingScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"

namespace
{
namespace Parts = MenuSubScreenParts;

// The name becomes the target tested in ActOnTarget, so a new entry also needs a branch or a place
// in kMenuTargets there.
struct STrainingButton
{
    const char *name;
    const char *label;
    const char *icon;
};

// After the sandbox button, in order; the columns alternate from the one after the last used.
constexpr STrainingButton kTrainingButtons[] = {
    {"Tutorial", "TUTORIAL", "icon_tutorial"},
    {"Practice", "PRACTICE", "practice_icon"},
    {"CardBattleTutorial", "CARD BATTLE HELP", "icon_cards_help"},
};

// Targets the menu carries out itself.
constexpr const char *kMenuTargets[] = {"Tutorial",  "CustomClub",  "CardBattleMode", "CardBattleTutorial",
                                        "ArenaMode", "AssaultMode", "DefenseMode",    "TrainingScreen"};
}

CTrainingScreen::CTrainingScreen(CGameSystemPointers *bundle) : CMenuSlidingPage(kName, bundle) {}

void CTrainingScreen::Init(IScreenData *data)
{
    CMenuSlidingPage::Init(data);
    m_iRowStep = Parts::RowStep();
    const int width = Parts::ScreenWidth();
    const float y0 = static_cast<float>(Parts::ScreenHeight() / 2 - 5);
    const float leftX = static_cast<float>(width / 2) - Parts::kColumnOffset;
    const float rightX = static_cast<float>(width / 2) + Parts::kColumnOffset;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;

    // Row and side advance together. With the sandbox on row 0 left, Tutorial follows on row 1
    // right, Practice on row 2 left and the card help on row 3 right; without it Tutorial moves up
    // to row 0 left and the rest follow.
    int row = 0;
    bool left = true;
    // The sandbox appears only while the room list has a visible room for its mode; without a room
    // list it is left out.
    if (rooms != nullptr && rooms->HasVisibleRoomForGameMode(kSandboxMode))
    {
        CFlashingButton *sandbox = CreateButton("SandboxMode", "SANDBOX", Parts::kLeftButton, false, std::string(), leftX, y0);
        // The members badge needs a known profile without club access. With no profile the badge
        // is missing, yet ButtonPressed still treats the player as a non-member.
        if (profile != nullptr && !profile->HasClubRoomEntryPremium() && m_pTextureManager != nullptr)
        {
            auto *badge = new CSprite(m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "club_members_only"));
            badge->SetPosition(-38.0f, -8.0f);
            sandbox->AddChild(badge);
        }
        Parts::AddButtonIcon(m_pTextureManager, sandbox, "shared_sheet", "sandbox_icon", true);
        // The animated badge marks the sandbox as new until the profile has recorded it as seen.
        if (profile != nullptr && !profile->HasSeenFeature(kSandboxFeature) && m_pTextureManager != nullptr)
        {
            if (SCompoundSprite *definition =
                    m_pTextureManager->LoadCompound(CMainMenuScreen::kBadgeFolder, "notification_animation.json"))
            {
                auto *badge = new CCompoundSprite(CVec2(), definition, nullptr);
                badge->SetScale(0.85f, 0.85f);
                if (CAnimationSystem *animation = badge->GetAnimation())
                    animation->Play(false);
                sandbox->AddChild(badge);
                // Added to the button as a child; the page keeps just a plain pointer, which
                // Uninit clears.
                m_pSandboxBadge = badge;
            }
            // Recorded as soon as the page is built, whether or not the button is pressed or the
            // badge could be loaded, so the next visit shows no badge.
            profile->SetFeatureSeen(kSandboxFeature, 1);
        }
        row = 1;
        left = false;
    }
    for (const STrainingButton &entry : kTrainingButtons)
    {
        // Rows are counted from the sandbox's height: with a row step of 60, row 2 stands at y0 +
        // 120.
        const float y = y0 + static_cast<float>(row * m_iRowStep);
        CFlashingButton *button = CreateButton(entry.name, entry.label, left ? Parts::kLeftButton : Parts::kRightButton,
                                               false, std::string(), left ? leftX : rightX, y);
        Parts::AddButtonIcon(m_pTextureManager, button, "lobby_screen", entry.icon, left);
        ++row;
        left = !left;
    }

    CreateBackButton();
    FinishInit();
}

void CTrainingScreen::Uninit()
{
    CMenuSlidingPage::Uninit();
    m_pSandboxBadge = nullptr;
}

void CTrainingScreen::ActOnTarget()
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr)
        return;
    // For these targets the menu itself does the work: it is given the button's name first and
    // then the state change, so the name is in place when the new state begins. Tutorial and
    // CardBattleTutorial are the ones this page's own buttons produce.
    for (const char *target : kMenuTargets)
    {
        if (m_sTarget != target)
            continue;
        menu->m_sHitButton = m_sTarget;
        menu->ChangeState(CMainMenuScreen::eDarkenToSubScreen);
        return;
    }
    // Both modes start as private matches that lead back to this page; they differ in the game
    // mode and in the room searched for.
    if (m_sTarget == "Practice" || m_sTarget == "SandboxMode")
    {
        const bool sandbox = m_sTarget == "SandboxMode";
        auto data = std::make_unique<SMatchMakingScreenData>();
        data->iGameMode = sandbox ? kSandboxMode : kPracticeMode;
        data->bPrivate = true;
        data->sBackScreen = kName;
        CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        if (rooms != nullptr)
        {
            const bool club = profile != nullptr && profile->HasClubRoomEntryPremium();
            // The room index is a position in this filtered list, so it only has meaning for a
            // list fetched with the same mode, club access and flag.
            const std::vector<RoomInfo *> listed = rooms->GetRooms(data->iGameMode, club, true);
            const std::string wanted = sandbox ? "Sandbox" : "Practice";
            // The first room whose name contains the word wins, matched with case. For "Arena",
            // "Practice 1" and "Practice 2" a search for "Practice" gives 1. Null entries are
            // passed over but still count as positions, and without a match the index keeps its
            // default.
            for (std::size_t i = 0; i < listed.size(); ++i)
                if (listed[i] != nullptr && listed[i]->name.find(wanted) != std::string::npos)
                {
                    data->iRoomIndex = static_cast<std::int32_t>(i);
                    break;
                }
        }
        MenuShortcuts::OpenSubScreen("VeLOMatchmakingScreen", CMainMenuScreen::eDarkenToSubScreen, std::move(data));
    }
    else if (m_sTarget == "Store")
        MenuShortcuts::OpenSubScreen("Store", CMainMenuScreen::eDarkenToSubScreen, std::move(m_pNextScreenData));
    else if (m_sTarget == "Back")
        menu->OpenSubScreen("SelectPlayScreen", std::make_unique<SSelectPlayScreenData>(false));
}

void CTrainingScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    const std::string &name = button->GetName();
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Without a profile club access cannot be shown, so the offer opens in that case as well.
    if (name == "SandboxMode" && (profile == nullptr || !profile->HasClubRoomEntryPremium()))
    {
        // The page passes itself as the receiver, which brings the popup's buttons back into this
        // method.
        SConfirmationScreenData confirm(this, nullptr, "Sandbox Mode",
                                        "Sandbox mode is only available to Club members.\nIf you want to get "
                                        "access, then join the Club!");
        confirm.eTextAlignment = 0;
        confirm.fTextWidth = 0.85f;
        if (m_pTextureManager != nullptr)
            confirm.pHeaderObject =
                std::make_unique<CSprite>(m_pTextureManager->GetSpriteInfoPtr("shop_currency", "join_club_graphic"));
        confirm.fScale = 1.1f;
        confirm.sYesText = "OK";
        confirm.sNoText = "CANCEL";
        // The suffix sets this popup's answers apart: they arrive as "ConfirmYes_ClubInfo" and
        // "ConfirmNo_ClubInfo", the names tested below, so it has to change in both places.
        confirm.sButtonNameSuffix = "_ClubInfo";
        if (CZorbsBaseScreen *popup = GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(),
                                                           m_pSystemPointers);
            popup != nullptr && m_pScreenManager != nullptr)
            m_pScreenManager->AddScreen(popup, &confirm, 0, -10.0f);
        // The press ends here; with the pending button and target cleared, nothing is left over
        // that could start a slide-out behind the popup.
        m_pPendingButton = nullptr;
        m_sTarget.clear();
        return;
    }
    if (name == "ConfirmYes_ClubInfo")
    {
        // Agreeing leads to the store, filled with the club access products. Without an items
        // manager the product list stays at its default and the store still opens.
        std::unique_ptr<IScreenData> store;
        auto data = std::make_unique<SStoreScreenData>();
        CPremiumItemsManager *items = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPremiumItemsManager : nullptr;
        if (items != nullptr)
            data->vProducts = items->GetProductsForCategory("Category_club_access");
        data->mask = {true, false, false};
        store = std::move(data);
        CloseToScreen("StoreScreen", store);
        return;
    }
    if (name == "ConfirmNo_ClubInfo")
    {
        // Declining clears the held press again and leaves the page where it was.
        m_pPendingButton = nullptr;
        m_sTarget.clear();
        return;
    }
    HoldPress(button);
}

// Leaves the decision to CloseToStore and names this page as the one to return to. ActOnTarget
// later opens the store with the data parked for it.
bool CTrainingScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    return CloseToStore(screenName, data, kName);
}
