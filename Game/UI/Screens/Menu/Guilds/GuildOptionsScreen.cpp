#include "Game/UI/Screens/Menu/Guilds/GuildOptionsScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Guilds/ClanTitleBanner.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildMembership.h"
#include "Game/UI/Screens/Menu/Guilds/GuildScreenEvents.h"
#include "Game/UI/Screens/Menu/Guilds/PoppingBadgeListItem.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <array>

namespace
{
constexpr const char *kOptSheet = "clans_sheet";
constexpr const char *kOptLobbySheet = "lobby_screen";
constexpr const char *kOptTitleFont = "verodizu_30_black_stroke";
constexpr const char *kOptButtonFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kOptSmallFont = "verodizu_20_black_stroke";
constexpr const char *kOptClansFolder = "Assets/JSON/UILayout/Clans/";
constexpr const char *kOptMenuFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr const char *kOptChampionshipFolder = "Assets/JSON/UILayout/Championship/";
constexpr const char *kOptNoBadge = "no_badge";
constexpr const char *kOptSelectPrefix = "select_badge_";
constexpr const char *kOptStatusPrefix = "Status_";
constexpr const char *kOptStatusConfirm = "ConfirmYes_ChangeStatusTo";
constexpr float kOptBadgeCell = 50.0f;
constexpr float kOptListWidth = 335.0f;
constexpr float kOptListHeight = 80.0f;
constexpr std::array<std::int32_t, 3> kOptStatuses = {NGuild::EStatus::OPEN, NGuild::EStatus::FILTERED,
                                                      NGuild::EStatus::CLOSED};
} // namespace

CGuildOptionsScreen::CGuildOptionsScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = 200.0f;
    AddFlags(eFlag_BlocksInput);
}

CGuildOptionsScreen::~CGuildOptionsScreen()
{
    Detach();
}

void CGuildOptionsScreen::Detach()
{
    CObserver<NGuild::CLeaveGuildResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CUpdateOwnerResultEvent>::Subscribe(nullptr);
    m_pending.Clear();
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    m_menuButtons.clear();
    m_statusButtons.clear();
    m_statusHighlights.clear();
    m_badgeItems.clear();
    m_badgeList = nullptr;
    m_badgeScroller.reset();
    if (m_contentRoot)
        m_contentRoot->DeleteChildren();
    m_panelRoot = nullptr;
    m_menuPopper = m_statusPopper = m_badgePopper = nullptr;
}

std::string CGuildOptionsScreen::LocalUserID() const
{
    QXSession *session = QXSession::Instance();
    return session != nullptr ? session->GetUserID().qxapiID : std::string();
}

bool CGuildOptionsScreen::Online() const
{
    return m_pApp != nullptr && m_pApp->GetConnectivity() != 0;
}

CCompoundSprite *CGuildOptionsScreen::MakeCompound(const std::string &folder, const std::string &file) const
{
    SCompoundSprite *definition = m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, file) : nullptr;
    return new CCompoundSprite(CVec2(), definition, nullptr);
}

CExplodedPoppingObject *CGuildOptionsScreen::MakeGroup(bool shown)
{
    auto *group = new CExplodedPoppingObject(m_pSystemPointers, eExplodeMode_InOrder,
                                             shown ? ePoppingState_Shown : ePoppingState_Hidden, eTransition_BackOut,
                                             eTransition_Linear, 0.2f, 0.2f);
    m_panelRoot->AddChild(group);
    return group;
}

void CGuildOptionsScreen::AddOwnButton(CBaseButton *button)
{
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_buttons.push_back(button);
    AddButton(button);
}

CSpriteChangeButton *CGuildOptionsScreen::MakeOptionButton(const std::string &name, const std::string &label, float x,
                                                           float y)
{
    const auto sprite = [this](const char *file) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kOptSheet, file) : nullptr;
    };
    auto *button = new CSpriteChangeButton(m_pInput, name, sprite("clans_side_button"), sprite("clans_side_button_pressed"),
                                           sprite("clans_side_button_greyed"), PopupParts::kClickSound, false, x, y);
    CTextObject *text = AccountPopupParts::AddText(m_pFontManager, *button, kOptButtonFont, label, SPRITE_ALIGNMENT_CENTRE,
                                                   SPRITE_ALIGNMENT_CENTRE, 0.0f, -5.0f);
    text->SetScale(0.6f, 0.6f);
    RegisterText(name, text);
    AddOwnButton(button);
    return button;
}

void CGuildOptionsScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    auto *info = dynamic_cast<SGuildInfoSubScreenData *>(data);
    if (info == nullptr || info->pGuildInfo == nullptr)
    {
        QXAssert(false, "CGuildOptionsScreen - no screen data provided");
        return;
    }
    for (const char *font : {kOptTitleFont, kOptSmallFont, kOptButtonFont, "verodizu_20"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {kOptLobbySheet, kOptSheet, "reward_badges", "shared_sheet"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    m_hasData = true;
    m_guildInfo = info->pGuildInfo;
    m_migrated = info->pMigrated;
    m_migrationCode = info->pMigrationCode;
    m_overlayObjects = info->vOverlayObjects;
    m_canMigrate = info->bCanMigrate;
    m_panelHeight = m_canMigrate ? 120.0f : 90.0f;
    const float h = m_panelHeight;

    const SScreenMetrics *metrics = GetScreenMetrics();
    const float screenW = metrics != nullptr ? static_cast<float>(metrics->logicalWidth) : 480.0f;
    const float screenH = metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : 320.0f;
    m_panelRoot = new CBasePositionableObject();
    m_contentRoot->AddChild(m_panelRoot);
    m_panelRoot->AddChild(CreateCornerFrame(m_pTextureManager, "shared_sheet", "notes_", 0.0f, -8.0f, 356.0f, h + 32.0f));
    m_panelRoot->AddChild(CreateNineSliceFrame(m_pTextureManager, kOptLobbySheet, "recess_blue", 0.0f, 0.0f, 340.0f, h));
    auto *banner = new CClanTitleBanner(m_pTextureManager, m_pFontManager, kOptTitleFont, "OPTIONS");
    banner->SetY(-8.0f - (h + 32.0f) * 0.5f);
    m_panelRoot->AddChild(banner);
    RegisterText("title", banner->GetTitle());

    m_menuPopper = MakeGroup(true);
    m_statusPopper = MakeGroup(false);
    m_badgePopper = MakeGroup(false);

    const std::string user = LocalUserID();
    const bool admin = (NGuild::MemberPermissions(user, *m_guildInfo) & NGuildMembership::kAdminBit) != 0;
    const bool owner = !user.empty() && m_guildInfo->sOwnerID == user;
    for (const NGuildMembership::SOptionButton &option : NGuildMembership::OptionButtons(admin, owner, m_canMigrate))
    {
        CSpriteChangeButton *button = MakeOptionButton(option.name, option.label, option.x, option.y);
        if (option.name == "claim_clan")
        {
            button->SetScale(1.4f, 1.0f);
            if (CTextObject *label = FindText(option.name))
                label->SetScale(0.6f / 1.4f, 0.6f);
        }
        m_menuPopper->AddChild(button);
        m_menuPopper->AddPoppingChild(button);
        m_menuButtons.push_back(button);
    }

    for (std::size_t i = 0; i < kOptStatuses.size(); ++i)
    {
        const std::int32_t status = kOptStatuses[i];
        CSpriteChangeButton *button = MakeOptionButton(kOptStatusPrefix + NGuild::StatusToString(status),
                                                       NGuild::StatusToDisplayText(status),
                                                       -110.0f + 110.0f * static_cast<float>(i), 0.0f);
        button->SetDisabled(true);
        CCompoundSprite *highlight = MakeCompound(kOptClansFolder, "clans_side_button_highlight.json");
        highlight->SetShown(status == m_guildInfo->eStatus);
        button->AddChild(highlight);
        m_statusPopper->AddChild(button);
        m_statusPopper->AddPoppingChild(button);
        m_statusButtons[status] = button;
        m_statusHighlights[status] = highlight;
    }

    const SBadgeWinData &minimum = m_guildInfo->sCustomData.sMinBadge;
    if (!minimum.id.empty())
        m_selectedBadge = minimum;
    else
    {
        m_selectedBadge = SBadgeWinData();
        m_selectedBadge.id = kOptNoBadge;
        m_selectedBadge.type = "WORLD";
    }
    std::vector<SBadgeWinData> badges;
    SBadgeWinData none;
    none.id = kOptNoBadge;
    none.type = "WORLD";
    badges.push_back(none);
    CWeeklyAwardsDataList *awards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pWeeklyAwardLists[2] : nullptr;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    for (std::uint32_t n = awards != nullptr ? awards->GetCount() : 0; n > 0; --n)
    {
        const SWeeklyAwardInfo *award = awards->RecordAt(n - 1);
        if (award == nullptr || award->badge.empty())
            continue;
        SBadgeWinData badge;
        badge.id = award->badge;
        badge.type = "WORLD";
        badge.cc = profile != nullptr ? profile->GetLeaderboardCountryCode() : std::string();
        badge.rank = badge.maxRank = award->maximum;
        badge.minRank = award->minimum;
        badge.score = badge.count = 0;
        badges.push_back(badge);
    }
    // One row that scrolls sideways inside the panel, disabled until the badge face shows.
    m_badgeList = new CUIList(this, 0.0f, 0.0f, kOptListWidth, kOptListHeight);
    m_badgeList->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_badgeList->m_cellWidth = kOptBadgeCell;
    m_badgeList->m_cellHeight = kOptBadgeCell;
    m_badgeList->SetClipRect(true, -2.5f, 0.0f, 340.0f, 85.0f);
    m_badgeList->SetEnabled(false);
    m_badgeScroller = boost::shared_ptr<CUIListController_Scroller>(new CUIListController_Scroller(this, true, false));
    m_badgeScroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 40.0f, 0.0f);
    m_badgeList->AddController(m_badgeScroller);
    m_badgePopper->AddChild(m_badgeList);
    m_badgePopper->AddPoppingChild(m_badgeList);
    for (const SBadgeWinData &badge : badges)
        AddBadgeItem(badge);
    m_badgeList->Relayout();
    // The far offset, held by the bounds: the row starts at its first item.
    m_badgeScroller->SetOffset(1000.0f, 0.0f);
    m_badgeScroller->ClampOffsetNow(m_badgeList, true);
    m_badgeScroller->OnListChanged(m_badgeList);
    m_badgeList->RefreshItemStates();

    CFlashingButton *back =
        PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kOptMenuFolder, "back_button.json", "Back", this);
    back->SetPosition(back->GetScaledWidth() * 0.5f + 5.0f - screenW * 0.5f,
                      screenH * 0.5f - back->GetScaledHeight() * 0.5f - 2.0f);
    m_panelRoot->AddChild(back);
    m_buttons.push_back(back);
    AddButton(back);
    RegisterText("Back", AccountPopupParts::AddCaption(m_pFontManager, *back, kOptButtonFont, "BACK"));
}

void CGuildOptionsScreen::AddBadgeItem(const SBadgeWinData &badge)
{
    CBasePositionableObject *picture = nullptr;
    if (badge.id == kOptNoBadge)
    {
        SSpriteInfo *info = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("reward_badges", "no_badge_icon")
                                                         : nullptr;
        if (info != nullptr)
            picture = new CSprite(info);
    }
    else
    {
        boost::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont("verodizu_20") : nullptr;
        picture = NBadges::GetBadgeDisplayObj(badge, m_pSystemPointers, font, 0, 1, "", false);
    }
    if (picture == nullptr)
        return;
    auto *item = new CPoppingBadgeListItem(kOptBadgeCell, kOptBadgeCell, badge);
    m_badgeList->AddItem(item);
    item->m_popper =
        new CPoppingObject(m_pSystemPointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut, 0.2f);
    item->m_popper->AddChild(picture);
    item->AddChild(item->m_popper);
    item->m_highlight = MakeCompound(kOptChampionshipFolder, "featured_highlight.json");
    item->m_highlight->SetShown(badge.id == m_selectedBadge.id && badge.type == m_selectedBadge.type);
    item->AddChild(item->m_highlight);
    item->m_selectButton = new CColouredButton(m_pInput, kOptSelectPrefix + badge.id, false, 0.0f, 0.0f, 50.0f, 50.0f);
    item->m_selectButton->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);
    item->m_selectButton->SetDisabled(true);
    item->AddChild(item->m_selectButton);
    AddOwnButton(item->m_selectButton);
    m_badgeItems.push_back(item);
}

void CGuildOptionsScreen::Uninit()
{
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    Detach();
    CPopupScreenBase::Uninit();
}

bool CGuildOptionsScreen::IsGroupMoving(const CExplodedPoppingObject *group) const
{
    if (group == nullptr)
        return false;
    const std::int32_t state = group->GetState();
    return state == ePoppingState_PoppingIn || state == ePoppingState_PoppingOut;
}

bool CGuildOptionsScreen::IsGroupShown(const CExplodedPoppingObject *group) const
{
    return group != nullptr && group->GetState() == ePoppingState_Shown;
}

bool CGuildOptionsScreen::IsBadgeInSight(const CPoppingBadgeListItem &item) const
{
    if (m_badgeList == nullptr)
        return false;
    const auto &items = m_badgeList->GetItems();
    const auto at = std::find(items.begin(), items.end(), &item);
    return at != items.end() && m_badgeList->ItemInListArea(static_cast<std::int32_t>(at - items.begin()));
}

bool CGuildOptionsScreen::IsSettled() const
{
    return GetPopupState() == ePopup_Open && !IsGroupMoving(m_menuPopper) && !IsGroupMoving(m_statusPopper) &&
           !IsGroupMoving(m_badgePopper);
}

void CGuildOptionsScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
}

void CGuildOptionsScreen::HandleInput(const GameTime &time)
{
    if (!m_hasData || m_busy || !IsSettled())
        return;
    if (CFlashingButton *finished = m_pending.TakeFinishedOrProcess(*this))
    {
        HandleButton(finished->GetName());
        return;
    }
    if (m_badgeList != nullptr)
        m_badgeList->Update(time, true);
}

void CGuildOptionsScreen::Draw()
{
    CPopupScreenBase::Draw();
    // The clan popup's loading panel stays above this popup.
    for (CBasePositionableObject *object : m_overlayObjects)
        if (object != nullptr && object->IsShown())
            object->Render(true);
}

void CGuildOptionsScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    // A confirmation's answer is acted on at once: the call it leads to must follow its subscription.
    const bool own = std::find(m_buttons.begin(), m_buttons.end(), button) != m_buttons.end();
    if (!own || !PopupParts::HoldUntilFlashed(button, m_pending))
        HandleButton(button->GetName());
}

void CGuildOptionsScreen::Confirm(const std::string &title, const std::string &text, const std::string &suffix)
{
    SConfirmationScreenData question(this, nullptr, title, text);
    question.sButtonNameSuffix = suffix;
    if (CZorbsBaseScreen *screen =
            GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &question, 0, kConfirmationPriority);
}

void CGuildOptionsScreen::ShowSpinner(bool show, const std::string &text)
{
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new NGuild::CLocalGuildSpinnerEvent(show, text));
}

void CGuildOptionsScreen::SendError(const std::string &message, NGuild::EError::Enum error)
{
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new NGuild::CLocalGuildErrorEvent(message, error, ""));
}

void CGuildOptionsScreen::ShowStatusFaces(std::int32_t status)
{
    for (const auto &[value, button] : m_statusButtons)
        button->SetDisabled(value == status);
    for (const auto &[value, highlight] : m_statusHighlights)
        highlight->SetShown(value == status);
}

void CGuildOptionsScreen::HandleButton(const std::string &name)
{
    if (!m_hasData || m_guildInfo == nullptr)
        return;
    if (name.find(kOptStatusConfirm) != std::string::npos)
    {
        const std::string wanted = name.substr(name.find("_ChangeStatusTo_") + std::string("_ChangeStatusTo_").size());
        SetStatus(NGuild::StringToStatus(wanted));
    }
    else if (name.find(kOptStatusPrefix) != std::string::npos && name.find("Confirm") == std::string::npos)
    {
        const std::string wanted = name.substr(name.find('_') + 1);
        const NGuild::EStatus::Enum status = NGuild::StringToStatus(wanted);
        const std::string question = NGuildMembership::StatusQuestion(
            m_guildInfo->eStatus, status, NGuildMembership::Applicants(*m_guildInfo).size());
        if (!question.empty())
            Confirm("CHANGE STATUS?", question, "_ChangeStatusTo_" + wanted);
        else
            SetStatus(status);
    }
    else if (name == "Status")
    {
        m_menuPopper->PopOut();
        m_statusPopper->PopIn(0.2f);
        ShowStatusFaces(m_guildInfo->eStatus);
        for (CSpriteChangeButton *button : m_menuButtons)
            button->SetDisabled(true);
    }
    else if (name == "MinimumBadge")
    {
        m_menuPopper->PopOut();
        for (CSpriteChangeButton *button : m_menuButtons)
            button->SetDisabled(true);
        for (CPoppingBadgeListItem *item : m_badgeItems)
        {
            item->m_popper->PopIn(0.2f);
            item->m_selectButton->SetDisabled(false);
        }
        m_badgePopper->PopIn();
        m_badgeList->SetEnabled(true);
    }
    else if (name.find(kOptSelectPrefix) != std::string::npos)
    {
        const std::string id = name.substr(name.find(kOptSelectPrefix) + std::string(kOptSelectPrefix).size());
        // A badge scrolled out of the row cannot be picked.
        const auto picked = std::find_if(m_badgeItems.begin(), m_badgeItems.end(),
                                         [&id](const CPoppingBadgeListItem *item) { return item->m_badge.id == id; });
        if (picked == m_badgeItems.end() || !IsBadgeInSight(**picked))
            return;
        for (CPoppingBadgeListItem *item : m_badgeItems)
        {
            const bool chosen = item->m_badge.id == id;
            item->m_highlight->SetShown(chosen);
            if (chosen)
                m_selectedBadge = item->m_badge;
        }
        SetMinimumBadge(m_selectedBadge);
    }
    else if (name == "Leave")
    {
        const std::string user = LocalUserID();
        const bool owner = !user.empty() && m_guildInfo->sOwnerID == user;
        // Applicants cannot take the lead: with none of the others a member, the clan is disbanded.
        const std::size_t members = NGuildMembership::HandOverCandidates(*m_guildInfo, user).size() + 1;
        Confirm("LEAVE?", NGuildMembership::LeaveText(owner, members), "_Leave");
    }
    else if (name == "ConfirmYes_Leave")
        Leave();
    else if (name == "claim_clan")
    {
        if (m_busy || !IsSettled())
            return;
        SGuildInfoSubScreenData next;
        next.pGuildInfo = m_guildInfo;
        next.pMigrated = m_migrated;
        next.pMigrationCode = m_migrationCode;
        next.bCanMigrate = m_canMigrate;
        if (CBaseScreen *parent = GetParent())
            if (CZorbsBaseScreen *screen =
                    GetScreenForParadigm("GuildMigrationScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
                parent->AddScreen(screen, &next, 0, kMigrationPriority);
        SetPopupState(ePopup_Closing);
    }
    else if (name == "Back")
        HandleBackButton();
}

void CGuildOptionsScreen::SetStatus(NGuild::EStatus::Enum status)
{
    m_previousStatus = m_guildInfo->eStatus;
    m_previousBadge = m_guildInfo->sCustomData.sMinBadge;
    m_guildInfo->eStatus = status;
    m_busy = true;
    ShowSpinner(true, "Updating clan status...");
    SendUpdate([status](NGuild::SGuildInfo &fresh) { fresh.eStatus = status; });
}

void CGuildOptionsScreen::SetMinimumBadge(const SBadgeWinData &badge)
{
    SBadgeWinData &minimum = m_guildInfo->sCustomData.sMinBadge;
    if (badge.id == minimum.id || (badge.id == kOptNoBadge && minimum.id.empty()))
        return;
    m_previousStatus = m_guildInfo->eStatus;
    m_previousBadge = minimum;
    minimum.id = badge.id;
    minimum.type = badge.type;
    minimum.minRank = badge.minRank;
    minimum.maxRank = badge.maxRank;
    m_busy = true;
    ShowSpinner(true, "Updating clan badge requirements...");
    const SBadgeWinData chosen = minimum;
    SendUpdate([chosen](NGuild::SGuildInfo &fresh) {
        SBadgeWinData &kept = fresh.sCustomData.sMinBadge;
        kept.id = chosen.id;
        kept.type = chosen.type;
        kept.minRank = chosen.minRank;
        kept.maxRank = chosen.maxRank;
    });
}

void CGuildOptionsScreen::SendUpdate(NGuild::CFreshGuildUpdate::tChange change)
{
    m_update.Start(m_pEventManager, Online(), m_pFileIO, m_guildInfo->sGuildID, std::move(change),
                   [this](const NGuild::CUpdateGuildResultEvent &result, const NGuild::SGuildInfo &sent) {
                       OnUpdated(result, sent);
                   });
}

void CGuildOptionsScreen::OnUpdated(const NGuild::CUpdateGuildResultEvent &result, const NGuild::SGuildInfo &sent)
{
    m_busy = false;
    ShowSpinner(false, "");
    if (m_guildInfo == nullptr)
        return;
    if (!result.bSuccess)
    {
        // The popup never shows what the service refused.
        m_guildInfo->eStatus = m_previousStatus;
        m_guildInfo->sCustomData.sMinBadge = m_previousBadge;
        m_selectedBadge = m_previousBadge;
        if (m_selectedBadge.id.empty())
        {
            m_selectedBadge.id = kOptNoBadge;
            m_selectedBadge.type = "WORLD";
        }
        for (CPoppingBadgeListItem *item : m_badgeItems)
            item->m_highlight->SetShown(item->m_badge.id == m_selectedBadge.id);
        if (IsGroupShown(m_statusPopper) || IsGroupMoving(m_statusPopper))
            ShowStatusFaces(m_guildInfo->eStatus);
        SendError("Unable to update status.", result.eError);
        return;
    }
    const NGuild::EStatus::Enum status = result.guild.eStatus;
    // The popup's record takes what the clan holds now: other officers' motto and symbol as well.
    m_guildInfo->sCustomData = sent.sCustomData;
    m_guildInfo->eStatus = status;
    const bool online = Online();
    if (status == NGuild::EStatus::OPEN || status == NGuild::EStatus::CLOSED)
    {
        const bool accept = status == NGuild::EStatus::OPEN;
        // Collected first: a decline erases from the map being walked.
        for (const std::string &id : NGuildMembership::Applicants(*m_guildInfo))
        {
            NGuild::AcceptMember(m_pEventManager, online, m_guildInfo->sGuildID, id, accept);
            if (!accept)
                m_guildInfo->mMembers.erase(id);
        }
    }
    if (IsGroupShown(m_statusPopper) || IsGroupMoving(m_statusPopper))
        ShowStatusFaces(status);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new NGuild::CLocalGuildInfoModifiedEvent(m_guildInfo->sGuildID));
}

void CGuildOptionsScreen::Leave()
{
    const std::string user = LocalUserID();
    const bool owner = !user.empty() && m_guildInfo->sOwnerID == user;
    const std::vector<std::string> candidates = NGuildMembership::HandOverCandidates(*m_guildInfo, user);
    const bool promote = owner && !candidates.empty();
    m_busy = true;
    ShowSpinner(true, promote ? "Promoting new leader..." : "Leaving clan...");
    if (!promote)
    {
        SendLeave(owner);
        return;
    }
    CObserver<NGuild::CUpdateOwnerResultEvent>::Subscribe(m_pEventManager);
    NGuild::UpdateOwner(m_pEventManager, Online(), m_guildInfo->sGuildID, candidates.front(), NGuild::EPermissions::MEMBER);
}

void CGuildOptionsScreen::SendLeave(bool allowDisband)
{
    CObserver<NGuild::CLeaveGuildResultEvent>::Subscribe(m_pEventManager);
    NGuild::LeaveGuild(m_pEventManager, Online(), m_guildInfo->sGuildID, allowDisband);
}

void CGuildOptionsScreen::HandleEvent(NGuild::CUpdateOwnerResultEvent *event, bool &)
{
    CObserver<NGuild::CUpdateOwnerResultEvent>::Subscribe(nullptr);
    if (m_guildInfo == nullptr)
        return;
    if (!event->bSuccess)
    {
        m_busy = false;
        ShowSpinner(false, "");
        SendError("Unable to transfer clan leadership.", event->eError);
        return;
    }
    if (const NGuild::SGuildMemberInfo *leader = NGuild::FindMember(event->guild.sOwnerID, *m_guildInfo))
    {
        CChatSystemManager *chat = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pChatSystemManager : nullptr;
        if (!CGuildInfoScreen::SendChatMessage(chat, CChatMessage::ePositiveAnnounce, leader->sStats.Name,
                                               m_pLoc != nullptr ? m_pLoc->GetText(151) : std::string(),
                                               leader->ePermissions))
            QX_PRINT("Couldn't send chat message, Chat System is NULL");
        NGuildMembership::SMemberChange change;
        change.clanID = m_guildInfo->sGuildID;
        change.status = m_guildInfo->eStatus;
        change.memberCount = static_cast<std::uint64_t>(m_guildInfo->iNumMembers);
        change.memberID = leader->sMemberID;
        change.oldPermissions = leader->ePermissions;
        change.newPermissions = NGuild::EPermissions::LEADER;
        change.medallions = static_cast<std::uint64_t>(leader->sStats.MedallionsCurrent);
        AnalyticsEventBuilder record("clanMemberChange");
        for (const auto &[key, value] : NGuildMembership::MemberChangeParameters(change))
            record.AddAnalyticsString(key, value);
        QFAnalytics::Instance()->LogEvent(record, true, 0, 2);
    }
    // The record follows the service: the player leads no more.
    if (NGuild::SGuildMemberInfo *me = NGuild::FindMember(LocalUserID(), *m_guildInfo))
        me->ePermissions = NGuild::EPermissions::MEMBER;
    if (NGuild::SGuildMemberInfo *leader = NGuild::FindMember(event->guild.sOwnerID, *m_guildInfo))
        leader->ePermissions = NGuild::EPermissions::LEADER;
    m_guildInfo->sOwnerID = event->guild.sOwnerID;
    // Still busy: the leave follows.
    SendLeave(false);
}

void CGuildOptionsScreen::HandleEvent(NGuild::CLeaveGuildResultEvent *, bool &)
{
    CObserver<NGuild::CLeaveGuildResultEvent>::Subscribe(nullptr);
    m_busy = false;
    // Closes whatever the outcome: the clan popup reports it.
    SetPopupState(ePopup_Closing);
}

bool CGuildOptionsScreen::HandleBackButton()
{
    if (!m_hasData || m_busy || GetPopupState() != ePopup_Open || IsGroupMoving(m_menuPopper) ||
        IsGroupMoving(m_statusPopper) || IsGroupMoving(m_badgePopper))
        return false;
    if (IsGroupShown(m_statusPopper))
    {
        m_statusPopper->PopOut();
        m_menuPopper->PopIn(0.2f);
        for (const auto &[value, button] : m_statusButtons)
            button->SetDisabled(true);
        for (CSpriteChangeButton *button : m_menuButtons)
            button->SetDisabled(false);
    }
    else if (IsGroupShown(m_badgePopper))
    {
        for (CPoppingBadgeListItem *item : m_badgeItems)
        {
            item->m_popper->PopOut();
            item->m_selectButton->SetDisabled(true);
        }
        m_badgeList->SetEnabled(false);
        m_badgePopper->PopOut();
        m_menuPopper->PopIn(0.2f);
        for (CSpriteChangeButton *button : m_menuButtons)
            button->SetDisabled(false);
    }
    else
        SetPopupState(ePopup_Closing);
    return true;
}
