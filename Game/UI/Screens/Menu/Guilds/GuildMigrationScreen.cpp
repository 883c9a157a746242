/*
 * Shows the popup for recreating a clan in the sibling title, in one of two forms: an offer with a
 * create button, or the finished clan's code with a copy button. The form is chosen once in Init
 * from the opener's migrated flag. Pressing create starts a task that works on the opener's flag
 * and code, Process waits for it, and on success a fresh popup is added to the parent while this
 * one closes. While m_busy is set, input and the back button are held off, so one creation runs at
 * a time.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildMigrationScreen.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Guilds/Tasks/GuildMigrateTasks.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/Guilds/ClanTitleBanner.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildScreenEvents.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/Vorn2CrossPromoSettings.h"
#include "Game/App/UrlParts.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Loc/LocFormat.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace GuildMigrationParts
{
constexpr const char *kMigrationTitleFont = "verodizu_30_black_stroke";
constexpr const char *kMigrationButtonFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kMigrationBodyFont = "verodizu_24";
// Takes the clan's name and then the linking code, in that order. Words between asterisks are
// coloured by Init.
constexpr const char *kReadyText =
    "%s has been recreated in Vorn 2 with you as its leader!\nYou can now invite your clanmates to join you in Vorn "
    "2. Share this code with your members to allow them to join the new clan.\n\n%s\n\nRemember, Vorn 2 clans have "
    "a limit of *25 members*. Only the first 24 players to use the linking code will be able to join the new clan.";
// Used as it stands, without formatting, so it must not contain placeholders.
constexpr const char *kMovingText =
    "Clans have arrived in Vorn 2! As a thank you for your dedication to Vorn, we are allowing all Vorn 1 clan owners "
    "to recreate their clan in Vorn 2 for free!\n\nClans in Vorn 2 are limited to *25 Members*. If your Vorn 1 clan "
    "has more than that, you will need to choose which members to bring with you. Migrating your clan will *not* "
    "disband the clan in Vorn 1.";
constexpr const char *kMigrateError = "Unable to migrate clan.";

// The migration event's setting of the sibling title's button.
bool ShowsOpenButton()
{
    // The button stays hidden unless both registries exist, an event of this type is active at
    // server time and its setting asks for the button. The cast gives null for no event as well as
    // for one of another type.
    CSpecialEvents *registry = CSpecialEvents::Instance();
    QXManager *manager = QXManager::Instance();
    if (registry == nullptr || manager == nullptr)
        return false;
    const auto *event = dynamic_cast<const CVornSpecialEvents::QXClanMigration *>(
        registry->FindActiveEvent(CVornSpecialEvents::QXClanMigration::kType, manager->GetServerTime()));
    return event != nullptr && event->showVorn2Button;
}
} // namespace GuildMigrationParts

namespace MParts = GuildMigrationParts;

namespace NGuildMigration
{
// A missing flag counts as not migrated, so the popup then offers the creation.
bool IsReady(const bool *migrated) { return migrated != nullptr && *migrated; }

bool MayOpenPromo(bool settingsRead, const std::string &url, const std::vector<std::string> &hosts)
{
    // The page opens only when the settings were read, the address is not empty and it is https on
    // one of the given hosts; the order means that an address from unread settings is not even
    // examined.
    return settingsRead && !url.empty() && IsAllowedHttpsURL(url, hosts);
}
} // namespace NGuildMigration

CGuildMigrationScreen::CGuildMigrationScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = 200.0f;
    AddFlags(eFlag_BlocksInput);
}

CGuildMigrationScreen::~CGuildMigrationScreen() = default;

// Creates and registers a button but does not attach it: the caller adds it to the content root or
// to the popper. The name serves as the key of both button and label, and HandleButton uses it to
// choose the action.
CSpriteChangeButton *CGuildMigrationScreen::MakeButton(const std::string &name, const std::string &label, float x, float y)
{
    const auto sprite = [this](const char *file) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("clans_sheet", file) : nullptr;
    };
    auto *button = new CSpriteChangeButton(m_pInput, name, sprite("clans_side_button"),
                                           sprite("clans_side_button_pressed"), nullptr, PopupParts::kClickSound,
                                           false, x, y);
    CTextObject *text = AccountPopupParts::AddText(m_pFontManager, *button, MParts::kMigrationButtonFont, label,
                                                   SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, -5.0f);
    text->SetScale(0.6f, 0.6f);
    RegisterText(name, text);
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    // Uninit goes through this list to unregister the buttons before they are deleted.
    m_buttons.push_back(button);
    AddButton(button);
    return button;
}

void CGuildMigrationScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    auto *info = dynamic_cast<SGuildInfoSubScreenData *>(data);
    // Without the clan's data or a content root the popup stays empty. m_guild is then not set
    // here, and both HandleInput and HandleButton do nothing while it is null.
    if (info == nullptr || info->pGuildInfo == nullptr || !m_contentRoot)
    {
        QXAssert(false, "CGuildMigrationScreen - no screen data provided");
        return;
    }
    for (const char *font : {MParts::kMigrationTitleFont, "verodizu_20_black_stroke", MParts::kMigrationButtonFont,
                             MParts::kMigrationBodyFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"lobby_screen", "clans_sheet", "shared_sheet"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    m_guild = info->pGuildInfo;
    // The popup holds the opener's flag by pointer, and the task is given the same pointer, so the
    // flag has to outlive both.
    m_migrated = info->pMigrated;
    m_migrationCode = info->pMigrationCode;
    m_overlays = info->vOverlayObjects;
    // Fixed for the life of this popup. A later change of the flag does not alter the layout,
    // which is why Process opens a new popup after a creation.
    m_ready = NGuildMigration::IsReady(m_migrated);
    // The height of the recess, from which the rest is placed. For 235 the frame is 267 high, the
    // banner sits at -141.5 and the buttons at 87.5; for 200 the values are 232, -124 and 70.
    const float d = m_ready ? 235.0f : 200.0f;

    if (CNineSlice *frame = CreateCornerFrame(m_pTextureManager, "shared_sheet", "notes_", 0.0f, -8.0f, 416.0f, d + 32.0f))
        m_contentRoot->AddChild(frame);
    if (CNineSlice *recess = CreateNineSliceFrame(m_pTextureManager, "lobby_screen", "recess_blue", 0.0f, 0.0f, 400.0f, d))
        m_contentRoot->AddChild(recess);
    auto *banner = new CClanTitleBanner(m_pTextureManager, m_pFontManager, MParts::kMigrationTitleFont,
                                        m_ready ? "CLAN READY" : "MOVING TO VORN 2");
    // Half the frame's height above the frame's own centre at -8, so the banner is centred on the
    // frame's top edge.
    banner->SetY(-8.0f - (d + 32.0f) * 0.5f);
    m_contentRoot->AddChild(banner);
    RegisterText("title", banner->GetTitle());

    m_buttonPopper = new CExplodedPoppingObject(m_pSystemPointers, eExplodeMode_InOrder, ePoppingState_Shown,
                                                eTransition_BackOut, eTransition_Linear, 0.2f, 0.2f);
    m_contentRoot->AddChild(m_buttonPopper);

    const std::string code = m_migrationCode != nullptr ? *m_migrationCode : std::string();
    // The code may be missing, in which case the text shows an empty line in its place.
    const std::string body = m_ready ? LocFormat::FormatArguments(MParts::kReadyText, {m_guild->sGuildName, code})
                                     : std::string(MParts::kMovingText);
    CTextObject *text = AccountPopupParts::AddText(m_pFontManager, *m_contentRoot, MParts::kMigrationBodyFont, body,
                                                   SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f,
                                                   m_ready ? -25.0f : -30.0f);
    text->SetWrapWidth(true, 380.0f);
    // The asterisks in the texts mark the ranges to colour, such as the member limit.
    text->SetColourBetweenTags(CRGBA(251, 198, 0, 255), "*", "*");
    RegisterText("body", text);

    const float rowY = d * 0.5f - 30.0f;
    if (m_ready)
    {
        const bool open = MParts::ShowsOpenButton();
        // The copy button stands in the middle when alone and moves to -80 when the open button
        // takes the place at 80.
        m_contentRoot->AddChild(MakeButton(kCopyButton, "COPY\nCODE", open ? -80.0f : 0.0f, rowY));
        if (open)
        {
            m_contentRoot->AddChild(MakeButton(kOpenButton, "OPEN\nVORN 2", 80.0f, rowY));
        }
    }
    else
    {
        CSpriteChangeButton *migrate = MakeButton(kMigrateButton, "Create\nVorn 2 Clan", 0.0f, rowY);
        migrate->SetScale(1.4f, 1.0f);
        // The label is scaled along with its button, so the button's stretch is divided out: 1.4
        // times 0.6 / 1.4 gives the usual width of 0.6. The lookup relies on MakeButton having
        // registered the label under the button's name.
        if (CTextObject *label = GetNamedTexts().at(kMigrateButton))
            label->SetScale(0.6f / 1.4f, 0.6f);
        m_buttonPopper->AddChild(migrate);
        // The popper animates this button, and IsBlocked holds off input while it does.
        m_buttonPopper->AddPoppingChild(migrate);
    }

    const SScreenMetrics *metrics = GetScreenMetrics();
    // Without screen metrics the layout falls back to 480 by 320.
    const float screenW = metrics != nullptr ? static_cast<float>(metrics->logicalWidth) : 480.0f;
    const float screenH = metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : 320.0f;
    CFlashingButton *back = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, "Assets/JSON/UILayout/Main Menu/",
                                                           "back_button.json", kBackButton, this);
    // Positions count from the middle, so this places the button 5 from the left edge and 2 from
    // the bottom. On 480 by 320, a button of 60 by 30 ends up at -205, 143.
    back->SetPosition(back->GetScaledWidth() * 0.5f + 5.0f - screenW * 0.5f,
                      screenH * 0.5f - back->GetScaledHeight() * 0.5f - 2.0f);
    m_contentRoot->AddChild(back);
    m_buttons.push_back(back);
    AddButton(back);
    RegisterText(kBackButton, AccountPopupParts::AddCaption(m_pFontManager, *back, MParts::kMigrationButtonFont, "BACK"));
}

void CGuildMigrationScreen::Uninit()
{
    // The subscription and the task go first, so that neither an answer nor a finished creation is
    // handled while the widgets are being taken down.
    CObserver<NGuild::CGuildMigrateCreateEvent>::Subscribe(nullptr);
    m_task.reset();
    // Runs over a copy, because UnregisterText changes the map that GetNamedTexts returns.
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    // Buttons are unregistered while they still exist; DeleteChildren below deletes them.
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    // The pending press refers to a flashing button that is about to be deleted.
    m_pending.Clear();
    if (m_contentRoot)
        m_contentRoot->DeleteChildren();
    // The popper was a child of the content root and is gone now, and IsBlocked would otherwise
    // still read its state.
    m_buttonPopper = nullptr;
    CPopupScreenBase::Uninit();
}

// Input waits during a creation, while the popup itself opens or closes, and while the button
// group is moving. Without a popper the group counts as shown.
bool CGuildMigrationScreen::IsBlocked() const
{
    if (m_busy || GetPopupState() != ePopup_Open)
        return true;
    const std::int32_t state = m_buttonPopper != nullptr ? m_buttonPopper->GetState() : ePoppingState_Shown;
    return state == ePoppingState_PoppingIn || state == ePoppingState_PoppingOut;
}

void CGuildMigrationScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // Nothing more happens until the task reports that it has finished.
    if (!m_task || !m_task->Update())
        return;
    m_task.reset();
    m_busy = false;
    // Normally the answer has already ended the subscription; this covers a task that finished
    // without one.
    CObserver<NGuild::CGuildMigrateCreateEvent>::Subscribe(nullptr);
    // The task was given the address of m_error, so an unchanged value means success.
    if (m_error == NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        // A new popup shows the state the task wrote.
        SGuildInfoSubScreenData next;
        next.pGuildInfo = m_guild;
        next.pMigrated = m_migrated;
        next.pMigrationCode = m_migrationCode;
        next.bCanMigrate = true;
        if (CBaseScreen *parent = GetParent())
            if (CZorbsBaseScreen *screen = GetScreenForParadigm(kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
                parent->AddScreen(screen, &next, 0, kPriority);
    }
    // Both outcomes close this popup. After a failure no new one opens, and the player is back at
    // the screen below.
    SetPopupState(ePopup_Closing);
}

void CGuildMigrationScreen::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    if (m_guild == nullptr || IsBlocked())
        return;
    // Carries out a press that ButtonPressed put on hold, once its flash is over. Because of the
    // check above, a held press also waits while the popup is blocked.
    if (CFlashingButton *finished = m_pending.TakeFinishedOrProcess(*this))
        HandleButton(finished->GetName());
}

void CGuildMigrationScreen::Draw()
{
    CPopupScreenBase::Draw();
    // The opener's overlays are drawn after the popup and therefore appear on top of it.
    for (CBasePositionableObject *overlay : m_overlays)
        if (overlay != nullptr && overlay->IsShown())
            overlay->Render(true);
}

bool CGuildMigrationScreen::HandleBackButton()
{
    // Taken and ignored while blocked: passed on, it closed the clan popup under the running creation.
    if (IsBlocked())
        return true;
    SetPopupState(ePopup_Closing);
    return true;
}

void CGuildMigrationScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    // A flashing button is held until its flash ends and then handled from HandleInput; any other
    // button acts at once.
    if (button == nullptr || PopupParts::HoldUntilFlashed(button, m_pending))
        return;
    HandleButton(button->GetName());
}

void CGuildMigrationScreen::HandleButton(const std::string &name)
{
    // Checked here again because a direct press arrives from ButtonPressed without passing
    // IsBlocked.
    if (m_guild == nullptr || m_busy)
        return;
    if (name == kCopyButton)
        CCore::CopyToClipboard(m_migrationCode != nullptr ? *m_migrationCode : std::string());
    else if (name == kOpenButton)
    {
        const std::string url = Vorn2CrossPromo::Settings::promo_link_ios;
        if (NGuildMigration::MayOpenPromo(Vorn2CrossPromo::Settings::loaded, url, GetAllowedPageHosts()))
            CCore::OpenURL(url);
        else
            QX_PRINT("The sibling title's page is not an https address on an allowed host; nothing opens");
    }
    else if (name == kMigrateButton)
    {
        // A creation that has not been collected by Process yet must not be replaced by a second
        // one.
        if (m_task)
            return;
        // The popup hears the answer before its task does: it subscribes first.
        m_error = NGuild::EError::ERR_GUILD_NO_ERROR;
        // Set before the task starts and cleared in Process, not in the event handler, so the
        // popup stays blocked until the task itself has finished.
        m_busy = true;
        ++m_creations;
        CObserver<NGuild::CGuildMigrateCreateEvent>::Subscribe(m_pEventManager);
        // The task writes its result through the flag, the code and m_error. The last belongs to
        // this popup, so Uninit drops the task.
        m_task = std::make_shared<NGuild::CGuildMigrateCreateTask>(m_pSystemPointers, m_migrated, m_migrationCode,
                                                                   m_guild, &m_error);
        m_task->Start();
    }
    else if (name == kBackButton)
        HandleBackButton();
}

void CGuildMigrationScreen::HandleEvent(NGuild::CGuildMigrateCreateEvent *event, bool &)
{
    // One answer is expected per creation, so the subscription ends with it.
    CObserver<NGuild::CGuildMigrateCreateEvent>::Subscribe(nullptr);
    // Only reports the failure. Closing the popup and clearing m_busy are left to Process, which
    // waits for the task.
    if (!event->bSuccess && m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new NGuild::CLocalGuildErrorEvent(MParts::kMigrateError, event->eError, ""));
}
