/*
 * Shows a challenge, downloads its recorded match and starts a ghost game from it on OK. Init
 * builds the layout with spinners in place of unknown values. Once the popup is open, Process
 * steps through m_step: it sends the request, waits, and after the callback has digested the
 * replay fills in map, round and towers and becomes Ready. Failures go through ShowError, which
 * raises an alert and closes the popup. Buttons work only in Ready, the back key in Ready or
 * Failed. m_requestID marks the outstanding request, which must be cancelled before the popup
 * goes.
 */
#include "Game/UI/Screens/Menu/ChallengePopUp.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/QXError.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPanelWidth = 460.0f;
constexpr float kPanelHeight = 230.0f;
constexpr float kBoxWidth = 115.0f;
constexpr float kBoxHeight = 60.0f;
// Spans the two boxes above it and their gap: 115 + 5 + 115 = 235. Change it together with
// kBoxWidth.
constexpr float kTowersBoxWidth = 235.0f;
constexpr float kMessageWrap = 253.0f;
constexpr float kTabletScale = 0.9f;
constexpr float kTowerIconScale = 0.75f;
constexpr float kRulesIconScale = 1.2f;
// Used only in the fallback message, when the challenge brings no text of its own; it sets no
// limit in the match.
constexpr int kDefaultRoundLimit = 40;
constexpr std::int32_t kErrorAlertDepth = -10;
// Indexed by the difficulty, so the clamp in BuildLayout must match the number of entries.
constexpr std::uint32_t kTitleTexts[] = {195, 196, 197};
constexpr std::uint32_t kRoundsTextID = 198;
constexpr std::uint32_t kRewardLabelID = 199;
constexpr std::uint32_t kRoundLabelID = 200;
constexpr std::uint32_t kTowersLabelID = 201;
// Shared by the round, reward and towers labels, despite its name.
const CVec2 kTowersLabelPosition(5.0f, 9.0f);
const CRGBA kValueColour(255, 240, 200, 255);
constexpr const char *kLobbySheet = "lobby_screen";
constexpr const char *kChallengeSheet = "weekly_challenge";
constexpr const char *kThumbSheet = "map_preview_thumbs";
constexpr const char *kRulesSheet = "rule_icons";
constexpr const char *kTowerSheet = "shop_towers";
constexpr const char *kLabelFont = "verodizu_24_black_stroke";
constexpr const char *kValueFont = "verodizu_30_black_stroke";

// Slots are 55 apart: x is 35, 90 and 145 for slots 0, 1 and 2. Spinners and icons both use it, so
// an icon lands where its spinner turned.
CVec2 TowerSlot(std::size_t slot) { return CVec2(35.0f + 55.0f * static_cast<float>(slot), 36.0f); }
} // namespace

CChallengePopup::CChallengePopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kBackdropAlpha;
}

// Covers a popup destroyed without Uninit. After Uninit the request ID is 0 and the button
// pointers are null, so nothing here runs twice.
CChallengePopup::~CChallengePopup()
{
    // The request's callback holds a bare pointer to this popup, so it must not be able to fire
    // after destruction.
    if (m_requestID != 0 && m_pSystemPointers != nullptr && m_pSystemPointers->m_pReplayManager != nullptr)
        m_pSystemPointers->m_pReplayManager->CancelRequest(m_requestID);
    for (CFlashingButton *button : {m_okButton, m_cancelButton})
        if (button != nullptr)
            RemoveButton(button);
}

// The challenge has to be taken from the data before BuildLayout, which reads its difficulty, text
// and reward.
void CChallengePopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    for (const char *font : {PopupParts::kTitleFont, PopupParts::kBodyFont, kLabelFont, kValueFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {kLobbySheet, "clans_sheet", kThumbSheet, kTowerSheet, kChallengeSheet, "shop_currency",
                              kRulesSheet})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    m_clients = std::make_shared<Replays::tSpectateClients>();
    // Data that is missing or of another type leaves no challenge. The layout is still built with
    // default values, and Process reports the error once the popup is open.
    if (const auto *record = dynamic_cast<SChallengePopUpScreenData *>(data))
        m_challenge = record->challenge;
    BuildLayout();
}

// Returns a sprite in every case; without a texture manager or a name it simply has no image. The
// caller must attach it.
CSprite *CChallengePopup::MakeSprite(const std::string &sheet, const std::string &name)
{
    return new CSprite(m_pTextureManager != nullptr && !name.empty() ? m_pTextureManager->GetSpriteInfoPtr(sheet, name)
                                                                     : nullptr);
}

CSpinner *CChallengePopup::MakeSpinner()
{
    return new CSpinner(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLobbySheet, "loading_wheel")
                                                     : nullptr);
}

// Everything known from the challenge itself is final here. What depends on the replay gets a
// spinner, plus a hidden object or an empty slot that ShowReceived and PlaceTowerIcons fill later.
void CChallengePopup::BuildLayout()
{
    const auto text = [this](std::uint32_t id) { return m_pLoc != nullptr ? m_pLoc->GetText(id) : std::string(); };
    const auto label = [this](const std::string &font, const std::string &value, SPRITE_ALIGNMENT horizontal) {
        return PopupParts::MakeText(m_pFontManager, font, value, horizontal, SPRITE_ALIGNMENT_CENTRE);
    };
    m_root = new CBasePositionableObject();
    m_contentRoot->AddChild(m_root);
    const SScreenMetrics *metrics = GetScreenMetrics();
    // Scaling the root shrinks the panel and all it holds together, so the positions below need no
    // tablet variants.
    if (metrics != nullptr && metrics->deviceClass == SScreenMetrics::kDeviceTablet)
        m_root->SetScale(kTabletScale, kTabletScale);

    CNineSlice *panel = CreateCornerFrame(m_pTextureManager, "shared_sheet", "notes_", 0.0f, 0.0f, kPanelWidth, kPanelHeight);
    m_root->AddChild(panel);
    const float w = panel->GetScaledWidth();
    const float h = panel->GetScaledHeight();
    // Places one star at each upper corner. With a panel 460 by 230, the left one starts at x =
    // -(230 + 20) = -250 and y = -115 - 10 = -125; the right one sits at x = 250 and is mirrored,
    // so it extends back towards the panel.
    for (const float side : {-1.0f, 1.0f})
    {
        CSprite *star = MakeSprite(kChallengeSheet, "challenge_stars");
        star->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        star->SetPosition(side * (w / 2.0f + 20.0f), -h / 2.0f - 10.0f);
        if (side > 0.0f)
            star->SetScaleX(-1.0f);
        panel->AddChild(star);
    }

    auto *titleHolder = new CBasePositionableObject();
    titleHolder->SetPosition(0.0f, -100.0f);
    m_root->AddChild(titleHolder);
    // Keeps the index inside the three titles: -1 becomes 0 and 7 becomes 2. Without a challenge
    // the last title is used.
    const int difficulty = m_challenge ? std::clamp(m_challenge->difficulty, 0, 2) : 2;
    CTextObject *title = label(PopupParts::kTitleFont, text(kTitleTexts[difficulty]), SPRITE_ALIGNMENT_CENTRE);
    title->SetScale(1.3f, 1.2f);
    titleHolder->AddChild(title);
    RegisterText("title", title);

    // Text from the challenge is shown as it stands; only the built-in fallback is formatted, with
    // the default round limit.
    std::string message = m_challenge ? m_challenge->challengePopupText : std::string();
    if (message.empty())
        message = m_pLoc != nullptr ? m_pLoc->FormatChecked("LOC_ID_198", text(kRoundsTextID), {LocFormat::SArgument(kDefaultRoundLimit)})
                                    : std::string();
    CTextObject *messageText = label(PopupParts::kBodyFont, message, SPRITE_ALIGNMENT_CENTRE);
    messageText->SetWrapWidth(true, kMessageWrap);
    messageText->SetPosition(0.0f, -65.0f);
    m_root->AddChild(messageText);
    RegisterText("message", messageText);

    auto *preview = new CBasePositionableObject();
    // Keeps the preview's left edge 15 inside the panel whatever its width: -230 is half of the
    // panel's 460, and half the preview width is added because the preview is placed by its
    // centre.
    preview->SetPosition(kPreviewWidth / 2.0f - 230.0f + 15.0f, 20.0f);
    m_root->AddChild(preview);
    preview->AddChild(CreateNineSliceFrame(m_pTextureManager, kLobbySheet, "recess_blue", 0.0f, 0.0f, kPreviewWidth,
                                           kPreviewHeight));
    m_mapPreview = new CSprite(nullptr);
    m_mapPreview->SetShown(false);
    preview->AddChild(m_mapPreview);
    m_previewSpinner = MakeSpinner();
    preview->AddChild(m_previewSpinner);
    m_rulesIcon = new CSprite(nullptr);
    m_rulesIcon->SetPosition(65.0f, 55.0f);
    m_rulesIcon->SetShown(false);
    preview->AddChild(m_rulesIcon);

    // The frame is aligned by its top left corner, so x and y name that corner, relative to the
    // parent.
    const auto box = [this](CBasePositionableObject *parent, float x, float y, float width) {
        CNineSlice *frame = CreateNineSliceFrame(m_pTextureManager, kLobbySheet, "recess_blue", x, y, width, kBoxHeight);
        frame->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        parent->AddChild(frame);
        return frame;
    };
    // The reward and towers boxes are children of this one, so moving it moves all three.
    CNineSlice *roundBox = box(preview, kPreviewWidth / 2.0f + 5.0f, -kPreviewHeight / 2.0f, kBoxWidth);
    m_roundSpinner = MakeSpinner();
    m_roundSpinner->SetPosition(57.0f, 35.0f);
    m_roundSpinner->SetScale(0.9f, 0.9f);
    roundBox->AddChild(m_roundSpinner);
    CTextObject *roundLabel = label(kLabelFont, text(kRoundLabelID), SPRITE_ALIGNMENT_LEFT);
    roundLabel->SetPosition(kTowersLabelPosition);
    roundBox->AddChild(roundLabel);
    // Shares its place with the round spinner; ShowReceived hides the one and shows the other.
    m_roundText = label(kValueFont, "", SPRITE_ALIGNMENT_CENTRE);
    m_roundText->SetColour(kValueColour);
    m_roundText->SetScale(1.3f, 1.3f);
    m_roundText->SetPosition(57.0f, 35.0f);
    m_roundText->SetShown(false);
    roundBox->AddChild(m_roundText);
    RegisterText("round", m_roundText);

    // Coordinates are relative to the round box: with a width of 115 this box starts at x = 120.
    CNineSlice *rewardBox = box(roundBox, roundBox->GetScaledWidth() + 5.0f, 0.0f, kBoxWidth);
    CSprite *medallions = MakeSprite("shop_currency", "handful_of_medallions_icon");
    medallions->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    medallions->SetPosition(rewardBox->GetScaledWidth() - 5.0f, rewardBox->GetScaledHeight() / 2.0f);
    medallions->SetScale(0.75f, 0.75f);
    rewardBox->AddChild(medallions);
    CTextObject *rewardLabel = label(kLabelFont, text(kRewardLabelID), SPRITE_ALIGNMENT_LEFT);
    rewardLabel->SetPosition(kTowersLabelPosition);
    rewardBox->AddChild(rewardLabel);
    // The reward comes with the challenge, not the replay, so it needs no spinner.
    const std::int32_t reward = m_challenge ? m_challenge->reward : 0;
    CTextObject *rewardValue = label(kValueFont, std::to_string(reward), SPRITE_ALIGNMENT_CENTRE);
    rewardValue->SetColour(kValueColour);
    rewardValue->SetScale(1.5f, 1.5f);
    rewardValue->SetPosition(30.0f, 35.0f);
    rewardBox->AddChild(rewardValue);
    RegisterText("reward", rewardValue);
    CSprite *opponent = MakeSprite(kChallengeSheet, "prof_evil_large");
    opponent->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
    opponent->SetPosition(rewardBox->GetScaledWidth() + 5.0f, 0.0f);
    rewardBox->AddChild(opponent);

    // Starts 5 below the round box, at y = 65 for a height of 60, and runs under the reward box as
    // well.
    CNineSlice *towersBox = box(roundBox, 0.0f, roundBox->GetScaledHeight() + 5.0f, kTowersBoxWidth);
    m_towersBox = towersBox;
    m_towersLabel = label(kLabelFont, text(kTowersLabelID), SPRITE_ALIGNMENT_LEFT);
    m_towersLabel->SetPosition(kTowersLabelPosition);
    towersBox->AddChild(m_towersLabel);
    for (std::size_t slot = 0; slot < m_towerSpinners.size(); ++slot)
    {
        m_towerSpinners[slot] = MakeSpinner();
        m_towerSpinners[slot]->SetPosition(TowerSlot(slot));
        towersBox->AddChild(m_towerSpinners[slot]);
    }

    // The name serves as both the caption and the key that HandleButton searches for "OK". A
    // translated caption would need a separate argument, or the OK button would act as cancel.
    const auto button = [this](const char *folder, const char *file, const char *name, float x, float labelX) {
        CFlashingButton *made = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, folder, file, name, this);
        made->SetPosition(x, PopupParts::Snap(kPanelHeight / 2.0f - 10.0f));
        m_root->AddChild(made);
        AddButton(made);
        CTextObject *caption =
            PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, name, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        caption->SetPosition(labelX, 5.0f);
        made->AddChild(caption);
        return made;
    };
    // With a panel 460 wide the two buttons sit at x = 200 and x = -200 before snapping, 30 inside
    // the edges, and their captions are shifted 25 towards the middle.
    m_okButton = button("Assets/JSON/UILayout/", "ok_button_right.json", "OK", PopupParts::Snap(w / 2.0f - 30.0f), -25.0f);
    m_cancelButton = button("Assets/JSON/UILayout/Lobby Screen/", "quit_button_active.json", "CANCEL",
                            PopupParts::Snap(30.0f - w / 2.0f), 25.0f);
}

// Cancels the request first, so that no answer arrives while the popup is being taken apart, then
// removes the texts and buttons from their registers before the base class finishes.
void CChallengePopup::Uninit()
{
    if (m_requestID != 0 && m_pSystemPointers != nullptr && m_pSystemPointers->m_pReplayManager != nullptr)
        m_pSystemPointers->m_pReplayManager->CancelRequest(m_requestID);
    // Zero means no request is outstanding, so the destructor does not cancel it again.
    m_requestID = 0;
    for (const char *name : {"title", "message", "round", "reward"})
        UnregisterText(name);
    for (CFlashingButton *button : {m_okButton, m_cancelButton})
        if (button != nullptr)
            RemoveButton(button);
    // Cleared so that the destructor does not remove the buttons a second time.
    m_okButton = m_cancelButton = nullptr;
    m_root = nullptr;
    CPopupScreenBase::Uninit();
}

void CChallengePopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // No step advances before the popup is open or once it is closing, so the request waits for
    // the slide-in, and an answer that comes during closing is not displayed.
    if (GetPopupState() != ePopup_Open)
        return;
    switch (m_step)
    {
    case eStep_Request:
    {
        if (!m_challenge)
        {
            ShowError(kDownloadFailed, "No valid challenge selected.", "");
            break;
        }
        Replays::CReplayManager *replays = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pReplayManager : nullptr;
        // Leaving the Request step here is what makes the request go out once; Process comes back
        // to this switch every frame.
        m_step = eStep_Downloading;
        // The manager drops the answer of a cancelled request, and the popup cancels its own when it goes.
        m_requestID = replays != nullptr
                          ? replays->RequestChallengeData(m_challenge->gameId,
                                                          [this](Replays::tSharedReplay replay, const QXError *error) {
                                                              // The request is over once its answer is here, so
                                                              // the ID is cleared before anything else and Uninit
                                                              // has nothing left to cancel.
                                                              m_requestID = 0;
                                                              OnChallengeDataReceived(std::move(replay), error);
                                                          })
                          : 0;
        // Zero stands for a request that did not start, also when there is no replay manager. It
        // is reported at once, as the popup would otherwise stay in Downloading, where neither the
        // buttons nor the back key close it.
        if (m_requestID == 0)
            ShowError(kDownloadFailed, "Unknown error.", "");
        break;
    }
    case eStep_Downloading:
    case eStep_Ready:
    case eStep_Failed:
        break;
    case eStep_Received:
        ShowReceived();
        break;
    default:
        QX_PRINT("Unhandled case in challenge popup process %d", m_step);
        break;
    }
}

// Swaps the spinners for the values of the replay. Needs m_replay, which OnChallengeDataReceived
// sets before it moves to the Received step.
void CChallengePopup::ShowReceived()
{
    const SMatchMetadata &metadata = m_replay->metadata;
    // A map called "river" is looked up as "river_thumb"; a map without a thumbnail gets the
    // general "cards_thumb" picture.
    const std::string thumb = metadata.map + "_thumb";
    const bool known = m_pTextureManager != nullptr && m_pTextureManager->HasSprite(kThumbSheet, thumb);
    m_mapPreview->SetSpriteInfo(m_pTextureManager != nullptr
                                    ? m_pTextureManager->GetSpriteInfoPtr(kThumbSheet, known ? thumb : "cards_thumb")
                                    : nullptr,
                                true);
    m_mapPreview->SetShown(true);
    // Stretches the picture to fill the preview, each axis on its own. The check avoids dividing
    // by zero when the sprite has no image.
    if (m_mapPreview->GetWidth() > 0.0f && m_mapPreview->GetHeight() > 0.0f)
        m_mapPreview->SetScale(kPreviewWidth / m_mapPreview->GetWidth(), kPreviewHeight / m_mapPreview->GetHeight());
    m_previewSpinner->SetShown(false);
    const bool hasRules = m_pTextureManager != nullptr && !metadata.rules_icon.empty() &&
                          m_pTextureManager->HasSprite(kRulesSheet, metadata.rules_icon);
    // Without a known rules icon the sprite gets no image, so showing it below displays nothing.
    m_rulesIcon->SetSpriteInfo(hasRules ? m_pTextureManager->GetSpriteInfoPtr(kRulesSheet, metadata.rules_icon) : nullptr,
                               true);
    m_rulesIcon->SetShown(true);
    m_rulesIcon->SetScale(kRulesIconScale, kRulesIconScale);
    m_roundSpinner->SetShown(false);
    // The stored round counts from 0 and the player's from 1: a highest round of 39 reads "Round
    // 40". HandleButton passes on the stored number, without the added 1.
    m_roundText->SetText("Round " + std::to_string(m_highestRound + 1));
    m_roundText->SetShown(true);
    // From here on the buttons and the back key respond.
    m_step = eStep_Ready;
    PlaceTowerIcons();
}

// Shows the loadout of the first player in the replay, in its order, up to the number of icon
// slots. Without a tower factory the names cannot be resolved and the box stays as it is.
void CChallengePopup::PlaceTowerIcons()
{
    CTowerFactory *towers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerFactory : nullptr;
    if (towers == nullptr)
        return;
    std::vector<std::string> names;
    for (const std::string &name : m_replay->metadata.players[0].loadout)
    {
        const std::uint64_t flag = towers->StringToFlag(FlagNames::kTowerTable_TowerType, name);
        // These two types are dropped before slots are given out, so they leave no gap in the row.
        if (flag != FlagNames::TowerType::kTestTower && flag != FlagNames::TowerType::kRoadSpikes)
            names.push_back(name);
    }
    if (names.empty())
        return;
    std::size_t slot = 0;
    for (const std::string &name : names)
    {
        if (slot >= m_towerIcons.size())
            break;
        const std::uint64_t flag = towers->StringToFlag(FlagNames::kTowerTable_TowerType, name);
        // An unknown name uses no slot: of A, an unknown name and B, B lands in slot 1. A known
        // type without info does use one, since the slot is advanced outside that test.
        if (flag == 0)
            continue;
        if (const STowerInfo *info = towers->GetInfoForType(flag))
        {
            CSprite *icon = MakeSprite(kTowerSheet, info->icon);
            icon->SetPosition(TowerSlot(slot));
            icon->SetScale(kTowerIconScale, kTowerIconScale);
            m_towersBox->AddChild(icon);
            m_towerIcons[slot] = icon;
        }
        ++slot;
    }
    // Hides all spinners, also those in slots that got no icon, so a short loadout does not look
    // as if it were still loading.
    for (CSpinner *spinner : m_towerSpinners)
        spinner->SetShown(false);
    // Attached again, the label draws above the icons.
    m_towersBox->RemoveChild(m_towersLabel);
    m_towersBox->AddChild(m_towersLabel);
    m_towersLabel->SetPosition(kTowersLabelPosition);
    m_towersLabel->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
}

// CANCEL is held back as well until the replay is ready, because both buttons are processed by the
// same call.
void CChallengePopup::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    if (m_step == eStep_Ready)
        ProcessButtons(this);
}

void CChallengePopup::OnBackRequested()
{
    HandleBackButton();
    TakeBackRequest();
}

// Reports the press as handled in every step, even when the popup stays open, so it is not passed
// on to something else.
bool CChallengePopup::HandleBackButton()
{
    // Swallowed while the document is on its way.
    if (m_step == eStep_Ready || m_step == eStep_Failed)
        SetPopupState(ePopup_Closing);
    return true;
}

void CChallengePopup::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    HandleButton(button);
}

// Any name without "OK" in it counts as cancel, and so does a null button, whose name is taken as
// empty.
void CChallengePopup::HandleButton(CBaseButton *button)
{
    const std::string name = button != nullptr ? button->GetName() : std::string();
    if (name.find("OK") == std::string::npos)
    {
        HandleBackButton();
        return;
    }
    // One match per popup: a second OK before the popup goes starts nothing.
    if (m_started || m_step != eStep_Ready || !m_challenge || !m_replay)
        return;
    m_started = true;
    const CVornSpecialEvents::QXRaziriChallenge &challenge = *m_challenge;
    // Hands over the clients that the digest has filled, together with the challenge's lives,
    // reward and rules. The clamp comes before the unsigned cast, where a round of -1 would turn
    // into 4294967295. The two flags go by position: the global cooldown first, then the early
    // round start.
    CGameScreen::EnterGhostGame(challenge.id, m_clients, m_replay->metadata, m_pSystemPointers,
                                static_cast<std::uint32_t>(std::max(m_highestRound, 0)), challenge.playerInitialLives,
                                challenge.profInitialLives, challenge.reward,
                                {static_cast<std::uint8_t>(challenge.powerGlobalCooldown ? 1 : 0),
                                 static_cast<std::uint8_t>(challenge.playerCanStartRoundEarly ? 1 : 0)});
}

// Ends the download in either Received or Failed. It touches no widgets on success: Process picks
// up the new step and fills the layout.
void CChallengePopup::OnChallengeDataReceived(Replays::tSharedReplay replay, const QXError *error)
{
    if (replay != nullptr)
    {
        // The replay is digested into a fresh pair, one client per player. Each client gets its
        // index and recorded mark before the digest.
        m_clients = std::make_shared<Replays::tSpectateClients>();
        for (std::int32_t index = 0; index < 2; ++index)
        {
            Replays::CSpectateClient &client = (*m_clients)[static_cast<std::size_t>(index)];
            client.SetPlayerIndex(index);
            client.SetRecorded(1);
        }
        // On failure m_replay stays unset and the step becomes Failed, so OK cannot start a match
        // from half-read clients.
        if (!Replays::CSpectateClient::DigestReplay(m_clients, replay))
        {
            ShowError(kDownloadFailed, "Challenge failed to parse.", "");
            return;
        }
        // Takes the later of the two players' last rounds: 12 and 15 give 15, shown as "Round 16".
        m_highestRound = std::max((*m_clients)[0].GetHighestTickRound(), (*m_clients)[1].GetHighestTickRound());
        // Stored before the step changes, since ShowReceived uses it without a null check.
        m_replay = std::move(replay);
        m_step = eStep_Received;
        return;
    }
    if (error != nullptr && error->code == Replays::CReplayManager::kErrorUnusableFile)
    {
        // The document arrived but could not be read; its reason is for the log, not the player.
        ShowError(kDownloadFailed, "Challenge failed to parse.", "");
        return;
    }
    if (error != nullptr)
    {
        // The reason comes from the server: shown as text, never as a format, and cut short.
        ShowError(kDownloadFailed, error->reason.substr(0, kMaxReasonBytes), "");
        return;
    }
    ShowError(kDownloadFailed, "Unknown error.", "");
}

// Joins text and reason with an empty line between them, but only when both are present, so a lone
// part has no stray blank lines. The popup closes itself, and the alert carries the message.
void CChallengePopup::ShowError(const std::string &text, const std::string &reason, const std::string &footnote)
{
    // Has to come before HandleBackButton below, which closes the popup only in Ready or Failed;
    // in Downloading the call would do nothing.
    m_step = eStep_Failed;
    std::string message = text;
    if (!text.empty() && !reason.empty())
        message += "\n\n";
    message += reason;
    // The event takes the data along when it is sent; with no event manager nobody else holds it,
    // so it is deleted here.
    auto *alert = new SAlertScreenData(nullptr, "ERROR OCCURRED", message);
    alert->sFootnote = footnote;
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new COpenMenuPopupEvent(CAlertScreen::kName, kErrorAlertDepth, alert, true, true));
    else
        delete alert;
    HandleBackButton();
}
