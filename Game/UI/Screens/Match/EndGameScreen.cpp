// The end-of-match result over the HUD and the buttons that leave the match.
#include "Game/UI/Screens/Match/EndGameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/CannedChat/CannedChatChoices.h"
#include "Game/UI/Widgets/CannedChat/CannedChatMessageDisplay.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Lobby/ReportPlayerScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/RecordingInterface.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <limits>
#include <map>
#include <span>

namespace
{
constexpr const char *kEndFolder = "Assets/JSON/UILayout/In Game Pop Ups/";
// The report button's layout is loaded from here; the other buttons and the banners come from
// kEndFolder.
constexpr const char *kEndReportFolder = "Assets/JSON/UILayout/";
constexpr const char *kEndSheet = "in_game_pop_ups";
// The HUD's sheet (open under this screen) holds the lives icon.
constexpr const char *kEndLivesSheet = "in_game_hud";
constexpr const char *kEndGreyFont = "verodizu_30_grey_stroke";
constexpr const char *kEndNameFont = "verodizu_36";
constexpr float kEndPopSpread = 0.25f;
constexpr float kEndPopDuration = 0.2f;
constexpr int kEndGroup = 0;
constexpr unsigned kEndBackEnds = 2;

// One sprite of a word: its frame in kEndSheet and its offset from the centre of the group that
// holds it. Y grows downwards, so -70 is above the centre.
struct SEndLetter
{
    const char *frame;
    float x;
    float y;
};
// The two avatar pieces sit in the same list as the letters, so they pop in and out with the word.
constexpr SEndLetter kVictoryLetters[] = {
    {"victory_text_v", -100, 0}, {"victory_text_i", -67, -2},        {"victory_text_c", -37, 0},
    {"victory_text_t", -5, -2},  {"victory_text_o", 29, -2},         {"victory_text_r", 66, 0},
    {"victory_text_y", 103, -2}, {"victory_avatar_glue", -145, -10}, {"victory_avatar_super", 155, -10},
};
// The two E's share one frame. The skulls beside the word are compounds, not plain sprites, so
// Init adds them itself.
constexpr SEndLetter kDefeatLetters[] = {
    {"defeat_text_d", -80, 0}, {"defeat_text_e", -45, -2}, {"defeat_text_f", -15, 0},
    {"defeat_text_e", 15, -2}, {"defeat_text_a", 47, -1},  {"defeat_text_t", 82, 0},
};
// Set about 70 units above the centre to leave room for the name banners at -35 and 35. This group
// has the same centre as the title, which is why the online sequence pops the title out before
// this group pops in.
constexpr SEndLetter kWinnerLetters[] = {
    {"victory_text_w", -96, -70},       {"victory_text_i", -56, -72},       {"victory_text_n", -21, -70},
    {"victory_text_n", 24, -72},        {"victory_text_e", 64, -71},        {"victory_text_r", 104, -70},
    {"victory_avatar_glue", -145, -80}, {"victory_avatar_super", 155, -80},
};

// Logs one press with the result screen it happened on. DoButtonAction calls it for this screen's
// buttons and for pop-up answers, and HandleBackButton calls it with "Home", so the back button
// counts as a Home press.
void ReportPress(bool won, const std::string &button)
{
    AnalyticsEventBuilder pressed("endGameButtonPressed");
    pressed.AddAnalyticsString("screen", won ? "WinScreen" : "GameOverScreen").AddAnalyticsString("button", button);
    QFAnalytics::Instance()->LogEvent(pressed, true, kEndGroup, kEndBackEnds);
}

// The phrases' location bit of the end screen, and the relay's side for the local player.
constexpr std::uint32_t kEndChatLocation = 4;
constexpr std::uint32_t kEndLocalChatSide = 0;

// Each state's length in seconds; the waiting state's numbers rise over 10 s.
constexpr float kEndStateSeconds[] = {0.0f, 0.5f, 0.5f, 1.5f, 0.5f, 0.25f, 10.0f};
} // namespace

// No widget is made here: Init builds them once the result is known, and Activate starts the state
// sequence.
CEndGameScreen::CEndGameScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    // Over the HUD: a tap on the screen reaches nothing under it (the panels, the power buttons, the hand).
    AddFlags(eFlag_BlocksInput);
}

// Covers a screen destroyed without Uninit; after Uninit the button list is already empty. The
// relay goes first because it was given this screen as its receiver, and the buttons are
// deregistered before the tree they hang in is deleted.
CEndGameScreen::~CEndGameScreen()
{
    m_chatRelay.reset();
    m_pending.Clear();
    for (CFlashingButton *button : m_buttons)
        RemoveButton(button);
    m_root.DeleteChildren();
}

// Makes a button with its caption, hangs it in a sliding panel and registers it for input. The
// name is more than a label: DoButtonAction picks the action by it, GetButton searches by it, and
// the caption is registered as "button." plus the name. Being in m_buttons is what marks a button
// as the screen's own in ButtonPressed.
CFlashingButton *CEndGameScreen::MakeButton(CBasePositionableObject *panel, const char *folder, const char *file,
                                            const char *name, const char *caption, float captionScale, float x, float y)
{
    CFlashingButton *button = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, folder, file, name, this);
    button->SetPosition(x, y);
    panel->AddChild(button);
    IButtonDelegate::AddButton(button);
    CTextObject *label = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, caption, SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_CENTRE);
    label->SetScale(captionScale, captionScale);
    button->AddChild(label);
    RegisterText(std::string("button.") + name, label);
    m_buttons.push_back(button);
    return button;
}

void CEndGameScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // With null data, or data of another type, m_data keeps the values it already had.
    if (const auto *record = dynamic_cast<const SEndGameScreenData *>(data))
        m_data = *record;
    m_online = m_data.online;
    // This text is not put under m_root and so is not drawn; it makes the result readable by name.
    // The screen owns it, so Uninit has to unregister it before freeing it.
    m_resultText = std::make_unique<CTextObject>();
    m_resultText->SetText(m_data.won ? "VICTORY" : "DEFEAT");
    RegisterText(kResultTextName, m_resultText.get());
    // The fonts and sheets are requested before anything below looks up a font or a frame.
    for (const char *font : {PopupParts::kTitleFont, kEndGreyFont, kEndNameFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {kEndSheet, "lobby_screen", "chat_sheet"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const auto width = static_cast<float>(metrics->logicalWidth);
    const auto height = static_cast<float>(metrics->logicalHeight);

    // Covers the whole logical screen and starts fully transparent; the backdrop state darkens it
    // to half opacity.
    m_backdrop = new CColouredQuad(width * 0.5f, height * 0.5f, width, height);
    m_backdrop->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);
    m_root.AddChild(m_backdrop);
    // Each panel starts one full screen away from its resting place at 0, while its children use
    // on-screen coordinates. On a screen 1000 wide, Home has x = 331 inside the left panel, so it
    // starts at -669 and arrives at 331 once the panel reaches 0.
    m_bottomPanel = new CBasePositionableObject();
    m_bottomPanel->SetPosition(0.0f, height);
    m_leftPanel = new CBasePositionableObject();
    m_leftPanel->SetPosition(-width, 0.0f);
    m_rightPanel = new CBasePositionableObject();
    m_rightPanel->SetPosition(width, 0.0f);
    for (CBasePositionableObject *panel : {m_bottomPanel, m_leftPanel, m_rightPanel})
        m_root.AddChild(panel);

    const auto sprite = [this](const char *frame)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kEndSheet, frame) : nullptr; };
    const auto skull = [this](float x, float y)
    {
        SCompoundSprite *layout =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kEndFolder, "defeat_skull.json") : nullptr;
        return new CCompoundSprite(CVec2(x, y), layout, nullptr);
    };
    // Groups are created hidden, so nothing in them shows until PopIn is called on them.
    const auto makeGroup = [this]()
    {
        return new CExplodedPoppingObject(m_pSystemPointers, eExplodeMode_Random, ePoppingState_Hidden,
                                          static_cast<TRANSITION_TYPE>(6), static_cast<TRANSITION_TYPE>(0),
                                          kEndPopSpread, kEndPopDuration);
    };
    // An object that pops is added twice: as a child of the group and as one of its popping
    // children. AddRoundLimitLine and the ghost reward follow the same pattern.
    const auto addPopping = [](CExplodedPoppingObject *group, CBasePositionableObject *object)
    {
        group->AddChild(object);
        group->AddPoppingChild(object);
    };
    m_title = makeGroup();
    m_title->SetPosition(width * 0.5f, height * 0.5f);
    m_root.AddChild(m_title);
    for (const SEndLetter &letter :
         m_data.won ? std::span<const SEndLetter>(kVictoryLetters) : std::span<const SEndLetter>(kDefeatLetters))
        addPopping(m_title, new CSprite(sprite(letter.frame), false, letter.x, letter.y));
    // The skulls stand just outside the word, whose outer letters are at -80 and 82.
    if (!m_data.won)
        for (const float x : {-125.0f, 125.0f})
            addPopping(m_title, skull(x, 5.0f));

    // A match that returns to the lobby leaves right after the pause and never reaches the names,
    // so m_names is not built for it and later code has to test it for null.
    if (!m_data.returnToLobbyAfterGame)
    {
        m_names = makeGroup();
        m_names->SetPosition(width * 0.5f, height * 0.5f);
        m_root.AddChild(m_names);
        for (const SEndLetter &letter : kWinnerLetters)
            addPopping(m_names, new CSprite(sprite(letter.frame), false, letter.x, letter.y));
        // Any side other than 1 counts as side 0. With localSide 1 the local player is players[1]
        // and the opponent players[0].
        const std::size_t local = m_data.localSide == 1 ? 1 : 0;
        const std::string &localName = m_data.players[local].stats.Name;
        const std::string &opponentName = m_data.players[1 - local].stats.Name;
        const std::pair<const char *, float> banners[] = {{"banner_name_winner.json", -35.0f},
                                                          {"banner_name_loser.json", 35.0f}};
        for (const auto &[file, y] : banners)
        {
            SCompoundSprite *layout =
                m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kEndFolder, file) : nullptr;
            auto *banner = new CCompoundSprite(CVec2(0.0f, y), layout, nullptr);
            // The sign of y tells the rows apart, so the winner's banner must keep a negative
            // offset and the loser's a positive one.
            const bool winnerRow = y < 0.0f;
            // The local name goes in the row that matches the result. After a win the winner row
            // gets the local name and the loser row the opponent's; after a loss winnerRow == won
            // is false for the upper row, so it gets the opponent's name and the lower row the
            // local one.
            CTextObject *name =
                PopupParts::MakeText(m_pFontManager, kEndNameFont, winnerRow == m_data.won ? localName : opponentName,
                                     SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
            banner->AddChild(name);
            RegisterText(winnerRow ? "winner" : "loser", name);
            addPopping(m_names, banner);
        }
        // At y = 35 these flank the loser's banner, which carries the local name after a loss.
        if (!m_data.won)
            for (const float x : {-85.0f, 85.0f})
                addPopping(m_names, skull(x, 35.0f));
    }

    // A defeat that is not a normal one gets no line, and neither does a match whose loser had 0
    // lives left, even with the round limit flag set.
    if (m_data.roundLimit && (m_data.won || m_data.normalDefeat) && m_data.loserLives != 0)
        AddRoundLimitLine();
    // The reward joins the title group, so it pops in and out with the title. A ghost win that
    // earned nothing shows no "+0".
    if (m_data.ghostWin && m_data.medallions != 0)
    {
        CTextObject *reward =
            PopupParts::MakeText(m_pFontManager, kEndGreyFont, "+" + std::to_string(m_data.medallions),
                                 SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        reward->SetPosition(0.0f, 40.0f);
        reward->SetScale(1.5f, 1.5f);
        m_title->AddChild(reward);
        m_title->AddPoppingChild(reward);
        RegisterText("ghostMedallions", reward);
    }

    MakeButton(m_leftPanel, kEndFolder, "ingame_home_button.json", "Home", "HOME", 1.0f, width * 0.5f - 169.0f,
               height - 40.0f);
    // A ghost match has no Upgrades button, and therefore no new items notice either.
    if (!m_data.ghost)
        AddNewItemsNotice(MakeButton(m_rightPanel, kEndFolder, "ingame_upgrades_button.json", "Upgrades", "UPGRADES",
                                     0.8f, width * 0.5f + 169.0f, height - 40.0f),
                          width, height);
    // The match's recording, when one has just been made and the player records matches. A recording still
    // running ends with the match, so that its video is there to offer.
    StopRecording();
    CRecordingInterface *recorder = Recorder();
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (recorder != nullptr && recorder->IsAvailable() == 1 && profile != nullptr && profile->IsRecordingOn() &&
        recorder->HasNewRecording())
    {
        // Clearing the mark means this recording is offered by one end screen only. The share step
        // later asks HasRecording instead, which is a separate question from whether the recording
        // is new.
        recorder->ClearNewRecording();
        // Online, the replay button moves 49 units left of the centre to make room for the report
        // button 49 units to the right; offline it sits in the centre.
        MakeButton(m_bottomPanel, kEndFolder, "recording_watch_replay_button.json", "Recording", "REPLAY", 0.75f,
                   width * 0.5f - (m_online ? 49.0f : 0.0f), height - 36.0f);
    }
    if (m_online)
        MakeButton(m_bottomPanel, kEndReportFolder, "report_player_button.json", "Report", "REPORT\nPLAYER?", 0.75f,
                   width * 0.5f + 49.0f, height - 36.0f);

    // Canned chat: the local player's display above the centre after a win, below it after a loss.
    m_localChat = m_data.won ? 0 : 1;
    const float side = m_data.won ? 1.0f : -1.0f;
    for (std::size_t who = 0; who < 2; ++who)
    {
        const bool local = who == 0;
        // After a win the local display gets mirrorX true, sign 1 and the place (-10, -40) from
        // the centre, in slot 0, while the opponent's gets mirrorX false and (10, 40) in slot 1.
        // After a loss the two swap places, mirroring and slots.
        const bool mirrorX = local == m_data.won;
        auto display = std::make_unique<CCannedChatMessageDisplay>(m_pSystemPointers, mirrorX, !mirrorX);
        const float sign = local ? side : -side;
        display->SetPosition(width * 0.5f - 10.0f * sign, height * 0.5f - 40.0f * sign);
        m_chatDisplays[local ? m_localChat : 1 - m_localChat] = std::move(display);
    }
    m_chat = std::make_unique<CCannedChatChoices>(m_pSystemPointers, kEndChatLocation, true, false);
    m_chat->SetPosition(width * 0.5f, height * 0.5f);
    // The relay reports messages to this screen through OnCannedChatMessage, which uses the chat
    // displays, so it is created after them and released before them.
    m_chatRelay = std::make_unique<CCannedChatMessageRelay>(
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr, this, kEndLocalChatSide,
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pCannedChatList : nullptr);

    // What the match earned, each with its icon: the battle points and the medallions (the room's payout among
    // them).
    const struct
    {
        std::uint64_t value;
        float x;
        std::int32_t type;
        const char *name;
    } values[] = {{m_data.battleScore, -75.0f, eValueDisplayType_BattlePoints, "points"},
                  {m_data.medallions, 75.0f, eValueDisplayType_Medallions, "medallions"}};
    const boost::shared_ptr<CFont> font =
        m_pFontManager != nullptr ? m_pFontManager->GetFont(kEndGreyFont) : boost::shared_ptr<CFont>();
    for (const auto &entry : values)
    {
        // A match that earned none of a kind shows no display for it.
        if (entry.value == 0)
            continue;
        // The amount is capped before the signed cast: 2^63 would otherwise turn negative, and is
        // shown as 2^63 - 1 instead.
        auto *display = new CValueDisplay(
            static_cast<std::int64_t>(std::min<std::uint64_t>(entry.value, std::numeric_limits<std::int64_t>::max())),
            font, m_pSystemPointers, CValueDisplay::kAlignCentre, CValueDisplay::kIconLeft, entry.type, "+", "",
            false);
        // The same height at which ProcessWaiting starts its rise, so the display does not jump.
        // Alpha 0 keeps it invisible until the waiting state fades it in.
        display->SetPosition(width * 0.5f + entry.x, height * 0.5f - 125.0f);
        display->SetAlpha(0.0f);
        m_root.AddChild(display);
        RegisterText(entry.name, display->GetText());
        m_values.push_back(display);
    }
}

// Adds the local player's remaining lives and the round limit text under the title. It needs
// m_title, so Init calls it after the title group is built.
void CEndGameScreen::AddRoundLimitLine()
{
    // An empty parent, so that the icon, the number and the text pop as one object.
    auto *line = new CBasePositionableObject();
    line->SetPosition(0.0f, 50.0f);
    auto *icon = new CSprite(
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kEndLivesSheet, "lives_icon") : nullptr,
        false, -20.0f, 0.0f);
    icon->SetScale(0.4f, 0.4f);
    line->AddChild(icon);
    const std::int32_t own = m_data.won ? m_data.winnerLives : m_data.loserLives;
    // A negative count is raised to 0 before it becomes unsigned; -1 would otherwise print as
    // 18446744073709551615.
    CTextObject *lives =
        PopupParts::MakeText(m_pFontManager, kEndNameFont,
                             LocFormat::FormatArguments(
                                 "%u", {LocFormat::SArgument::Unsigned(static_cast<std::uint64_t>(std::max(own, 0)))}),
                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    lives->SetPosition(10.0f, 0.0f);
    line->AddChild(lives);
    RegisterText("roundLimitLives", lives);
    CTextObject *text = PopupParts::MakeText(m_pFontManager, kEndNameFont, kRoundLimitText, SPRITE_ALIGNMENT_CENTRE,
                                             SPRITE_ALIGNMENT_CENTRE);
    text->SetPosition(0.0f, 20.0f);
    line->AddChild(text);
    RegisterText("roundLimit", text);
    // It pops in and out with the title.
    m_title->AddChild(line);
    m_title->AddPoppingChild(line);
}

// Adds a notice and a count badge when the profile has new items; without a button, a profile or
// new items it adds nothing.
void CEndGameScreen::AddNewItemsNotice(CFlashingButton *upgrades, float width, float height)
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (upgrades == nullptr || profile == nullptr || !profile->HasNewItems())
        return;
    CTextObject *notice = PopupParts::MakeText(m_pFontManager, kEndNameFont, kNewItemsText, SPRITE_ALIGNMENT_CENTRE,
                                               SPRITE_ALIGNMENT_CENTRE);
    // Between the loser's banner and the buttons.
    notice->SetPosition(width * 0.5f, height - 80.0f);
    // The notice slides up with the bottom panel, while the badge, a child of the button, comes in
    // from the right with it.
    m_bottomPanel->AddChild(notice);
    RegisterText("newItems", notice);
    // The count on a badge at the button's top right corner.
    auto *badge = new CSprite(
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kEndSheet, "notification_circle") : nullptr,
        false, 52.0f, -18.0f);
    upgrades->AddChild(badge);
    CTextObject *count = PopupParts::MakeText(
        m_pFontManager, PopupParts::kTitleFont,
        LocFormat::FormatArguments("%lu", {LocFormat::SArgument::Unsigned(profile->GetNumNewItems())}),
        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    count->SetScale(0.6f, 0.6f);
    badge->AddChild(count);
    RegisterText("newItemsCount", count);
}

// Takes the screen down from the outside in: first what can call back or refer to widgets, then
// the names and lists that point at them, and the widget tree last.
void CEndGameScreen::Uninit()
{
    UnregisterText(kResultTextName);
    m_resultText.reset();
    // Released before the displays, since a message arriving through it would be shown on them.
    m_chatRelay.reset();
    m_chat.reset();
    for (auto &display : m_chatDisplays)
        display.reset();
    // A button may still be held for its flash, so the hold is dropped before the buttons are
    // deleted with the tree.
    m_pending.Clear();
    for (CFlashingButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    // These pointers do not own the displays; m_root holds them and deletes them below.
    m_values.clear();
    // A copy, because UnregisterText changes the registered names while the loop runs. The names
    // must go before the tree, as they point at texts inside it.
    const std::map<std::string, CTextObject *> named = GetNamedTexts();
    for (const auto &entry : named)
        UnregisterText(entry.first);
    m_root.DeleteChildren();
    CZorbsBaseScreen::Uninit();
}

void CEndGameScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    // Starts the sequence that Process then drives; the steps after this one are chosen in
    // OnTransitionFinished.
    SetState(eState_Backdrop);
    // Over the HUD, a tap on a tower opens nothing more and only its quit button still acts.
    if (auto *hud = dynamic_cast<CGameHudScreen *>(GetParent()))
    {
        hud->AdjustTowerPickLock(1);
        hud->m_enabledButton = CGameHudScreen::kQuitButton;
    }
}

// Null without system pointers or without a recorder, so callers test the result.
CRecordingInterface *CEndGameScreen::Recorder() const
{
    return m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenRecorder : nullptr;
}

// Opens the share pop-up, after a one-time warning when the device is not on WiFi or Ethernet. The
// warning's yes button comes back through ButtonPressed as "ConfirmYesRecording", which opens the
// share pop-up directly.
void CEndGameScreen::ShareRecording()
{
    CRecordingInterface *recorder = Recorder();
    if (recorder == nullptr || !recorder->HasRecording())
        return;
    // The system pointers need no test here: Recorder() returns non-null only when they exist.
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    // Without an app object the connection counts as cellular, so the warning can still appear.
    const bool wired = m_pSystemPointers->m_pApp != nullptr &&
                       m_pSystemPointers->m_pApp->GetConnectionType() == eConnectionType_WiFiOrEthernet;
    CScreenManager *manager = m_pSystemPointers->m_pScreenManager;
    if (!wired && profile != nullptr && !profile->HasSeenFeature(kCellularWarningSeen) && manager != nullptr)
    {
        if (CZorbsBaseScreen *confirm =
                GetScreenForParadigm("ConfirmationScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        {
            // Marked when the warning is about to show, not when it is answered, so a player who
            // cancels is not warned again. If the confirmation screen could not be made, nothing
            // is marked and sharing goes ahead.
            profile->MarkFeatureSeen(kCellularWarningSeen);
            SConfirmationScreenData data(this, nullptr, kCellularTitle, kCellularText);
            data.sYesText = "Proceed";
            data.sNoText = "Cancel";
            data.sButtonNameSuffix = "Recording";
            data.eStyle = eConfirmationStyle_InGame;
            manager->AddScreen(confirm, &data, 0, kPopupPriority);
            return;
        }
    }
    recorder->ShowSharePopup();
}

// Does nothing when no recording runs, so Init, ButtonPressed and Leave can each call it without
// checking. The music is resumed along with the stop.
void CEndGameScreen::StopRecording()
{
    CRecordingInterface *recorder = Recorder();
    if (recorder == nullptr || !recorder->IsRecording())
        return;
    C_GameMusicManager::GetInstance()->Resume();
    recorder->StopRecording();
}

// Opens the report pop-up about the opponent, with this screen as its button delegate; the
// confirmation therefore arrives in ButtonPressed, and DoButtonAction then disables the report
// button.
void CEndGameScreen::OpenReport()
{
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CZorbsBaseScreen *popup =
        manager != nullptr
            ? GetScreenForParadigm(CReportPlayerScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers)
            : nullptr;
    if (popup == nullptr)
        return;
    SReportPlayerScreenData data;
    data.pButtonDelegate = this;
    data.reportedPlayer = m_data.players[m_data.localSide == 1 ? 0 : 1];
    // An opponent record without a player id is identified by the QXID from its stats instead.
    if (data.reportedPlayer.playerId.empty())
        data.reportedPlayer.playerId = data.reportedPlayer.stats.QXID;
    data.matchId = m_data.matchId;
    data.bInGame = true;
    data.bWonGame = m_data.won;
    manager->AddScreen(popup, &data, 0, kPopupPriority);
}

// Enters a state: restarts its clock, looks up its length and runs what the state does on entry.
// Entering eState_Leaving calls Leave before this returns, so m_leaveTarget must be set first.
void CEndGameScreen::SetState(std::int32_t state)
{
    m_state = state;
    m_stateTime = 0.0f;
    // The range test guards the table read; a state outside the table gets length 0.
    m_stateLength = state >= 0 && state <= eState_Waiting ? kEndStateSeconds[state] : 0.0f;
    // The phrases become available as the panels start to slide in, and only in an online match.
    if (state == eState_Panels && m_chat != nullptr)
        m_chat->SetAvailable(m_online);
    if (state == eState_TitleIn && m_title != nullptr)
        m_title->PopIn(0.0f);
    else if (state == eState_TitleOut && m_title != nullptr)
        m_title->PopOut(0.0f);
    else if (state == eState_Leaving)
        Leave();
}

// Finds the game screen, first by name through the screen manager and then up the chain of
// parents, and hands it the chosen exit. "Home" and "Upgrades" come from the buttons, "Lobby" and
// "Tournament" from the end of the pause. When no game screen is found, only the recording is
// stopped.
void CEndGameScreen::Leave()
{
    CScreenManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CGameScreen *game =
        manager != nullptr ? dynamic_cast<CGameScreen *>(manager->FindChildScreen("GameScreen")) : nullptr;
    StopRecording();
    for (CBaseScreen *parent = GetParent(); game == nullptr && parent != nullptr; parent = parent->GetParent())
        game = dynamic_cast<CGameScreen *>(parent);
    if (game == nullptr)
        return;
    if (m_leaveTarget == "Home")
        game->ReturnToMenu(false, false);
    else if (m_leaveTarget == "Upgrades")
        game->GoToTowersShop();
    else if (m_leaveTarget == "Lobby")
        game->ReturnToLobby();
    else if (m_leaveTarget == "Tournament")
        game->ReturnToMenu(false, m_data.returnToTournament);
}

// Value is the part of the state still to go, from 1 down to 0. The backdrop's alpha is (1 -
// value) * 0.5, so a quarter left gives 0.375 and the end 0.5. The panels stand value screens away
// from their place and reach it at 0. The title states have nothing to do here, as the group
// animates its own pop.
void CEndGameScreen::UpdateTransition(std::int32_t state, float value)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const auto width = static_cast<float>(metrics->logicalWidth);
    const auto height = static_cast<float>(metrics->logicalHeight);
    if (state == eState_Backdrop && m_backdrop != nullptr)
        m_backdrop->SetColourF(0.0f, 0.0f, 0.0f, (1.0f - value) * 0.5f, CColouredQuad::kAllCorners);
    else if (state == eState_Panels)
    {
        m_leftPanel->SetX(-width * value);
        m_rightPanel->SetX(width * value);
        m_bottomPanel->SetY(height * value);
    }
}

// Chooses the next state. Online the order is backdrop, title in, pause, title out, panels,
// waiting. Offline the title out step is skipped, so the title stays up beside the buttons. A
// match that returns to the lobby leaves after the pause and never shows the buttons.
void CEndGameScreen::OnTransitionFinished(std::int32_t state)
{
    switch (state)
    {
    case eState_Backdrop:
        SetState(eState_TitleIn);
        break;
    case eState_TitleIn:
        SetState(eState_Pause);
        break;
    case eState_Pause:
        if (m_data.returnToLobbyAfterGame)
        {
            // A tournament takes precedence over the lobby, whether it shows by a valid tournament
            // record or by the return flag.
            m_leaveTarget = m_data.tournament.IsValid() || m_data.returnToTournament ? "Tournament" : "Lobby";
            SetState(eState_Leaving);
        }
        else
            SetState(m_online ? eState_TitleOut : eState_Panels);
        break;
    case eState_TitleOut:
        SetState(eState_Panels);
        break;
    case eState_Panels:
        // Offline the names group stays hidden, since the title still occupies the same place.
        if (m_online && m_names != nullptr)
            m_names->PopIn(0.0f);
        // Touches begun during the animation are dropped before buttons start to react in the
        // waiting state.
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        SetState(eState_Waiting);
        break;
    default:
        break;
    }
}

// Runs each frame while the buttons are usable. The state has no end of its own; the screen stays
// until the player picks an exit.
void CEndGameScreen::ProcessWaiting()
{
    // A held button whose flash is over gets its action now. The action may leave the screen, so
    // the rest of this step is skipped.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
    {
        DoButtonAction(finished);
        return;
    }
    // Capped at 1, so after 10 s the numbers stay at their end position with alpha 0.
    const float c = std::min(m_stateTime / kEndStateSeconds[eState_Waiting], 1.0f);
    // Fades in over the first quarter, holds, and fades out over the last. At 1 s c is 0.1 and
    // alpha 0.4; from 2.5 s to 7.5 s alpha is 1; at 9 s it is 1 - 4 * 0.15 = 0.4.
    const float alpha = c < 0.25f ? 4.0f * c : (c > 0.75f ? 1.0f - 4.0f * (c - 0.75f) : 1.0f);
    // Rises 20 units over the 10 s, from 125 to 145 above the centre.
    const float y = static_cast<float>(GetScreenMetrics()->logicalHeight) * 0.5f - 125.0f - 20.0f * c;
    for (CValueDisplay *value : m_values)
    {
        value->SetY(y);
        value->SetAlpha(alpha);
    }
}

void CEndGameScreen::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    m_stateTime += time.elapsed;
    // Relies on the timed states lying in one unbroken range of the enum from eState_Backdrop to
    // eState_Panels.
    if (m_state >= eState_Backdrop && m_state <= eState_Panels)
    {
        // A state of length 0 counts as finished at once, which also avoids dividing by zero.
        const float progress = m_stateLength > 0.0f ? std::min(m_stateTime / m_stateLength, 1.0f) : 1.0f;
        // Runs before the finish check, so the last step is drawn with value 0 and the panels end
        // exactly in place. The clock restarts with each state, so a long frame advances one state
        // at most and its excess time is not carried over.
        UpdateTransition(m_state, 1.0f - progress);
        if (progress >= 1.0f)
            OnTransitionFinished(m_state);
    }
    else if (m_state == eState_Waiting)
        ProcessWaiting();
    m_root.ProcessAll(time.elapsed);
    if (m_chat != nullptr)
        m_chat->ProcessAll(time.elapsed);
    for (auto &display : m_chatDisplays)
        if (display != nullptr)
            display->ProcessAll(time.elapsed);
}

void CEndGameScreen::Draw()
{
    // Drawn from back to front: the widgets, then the chat messages, then the phrase panel over
    // both.
    m_root.Render(true);
    for (auto &display : m_chatDisplays)
        if (display != nullptr)
            display->Render(true);
    if (m_chat != nullptr)
        m_chat->Render(true);
}

void CEndGameScreen::HandleInput(const GameTime &)
{
    // Input waits until the panels are in, and stops again while a pressed button flashes, so a
    // second button cannot be pressed before the first one acts.
    if (m_state != eState_Waiting || m_pending.IsHolding())
        return;
    if (m_chat != nullptr)
        m_chat->HandleInput();
    // The buttons only while the phrase panel is closed.
    if (m_chat == nullptr || !m_chat->IsOpen())
        ProcessButtons(this);
}

// Receives messages of both sides. Each is shown on its sender's display, but only the local
// player's are sent over the network; sending the opponent's too would echo them back.
void CEndGameScreen::OnCannedChatMessage(std::uint32_t side, std::uint32_t packIndex, std::uint32_t messageIndex)
{
    const bool local = side == kEndLocalChatSide;
    CCannedChatMessageDisplay *display = GetChatDisplay(local ? 0 : 1);
    if (display != nullptr)
        display->ShowMessage(packIndex, messageIndex);
    if (!local)
        return;
    SCannedChatMessage record;
    record.PackIndex = static_cast<std::int32_t>(packIndex);
    record.MessageIndex = static_cast<std::int32_t>(messageIndex);
    SendNetworkEvent(record, m_pSystemPointers != nullptr ? m_pSystemPointers->m_pNetworkQueue : nullptr);
}

// Turns a player (0 local, anything else the opponent) into a slot. After a loss m_localChat is 1,
// so who = 0 reads slot 1 and who = 1 reads slot 0. The result is null before Init and after
// Uninit.
CCannedChatMessageDisplay *CEndGameScreen::GetChatDisplay(std::uint32_t who) const
{
    const std::size_t index = who == 0 ? m_localChat : 1 - m_localChat;
    return m_chatDisplays[index].get();
}

// Before the waiting state the press is not handled. In it, an open phrase panel is closed first,
// and a press with no panel to close leaves for the menu at once, without a button flash.
bool CEndGameScreen::HandleBackButton()
{
    if (m_state != eState_Waiting)
        return false;
    if (m_chat != nullptr && m_chat->Close())
        return true;
    ReportPress(m_data.won, "Home");
    m_leaveTarget = "Home";
    SetState(eState_Leaving);
    return true;
}

// Called for this screen's buttons and for those of the pop-ups that were given it as their
// delegate. A held button is picked up again by ProcessWaiting when its flash is done.
void CEndGameScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    StopRecording();
    // The screen's own buttons act after their flash; a popup's answer (the report's) at once.
    const bool own = std::find(m_buttons.begin(), m_buttons.end(), button) != m_buttons.end();
    if (!own || !PopupParts::HoldUntilFlashed(button, m_pending))
        DoButtonAction(button);
}

// Runs the action that belongs to the button's name. The press is logged first, because the
// leaving state hands over to the game screen inside SetState.
void CEndGameScreen::DoButtonAction(CBaseButton *button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    ReportPress(m_data.won, name);
    if (name == "Home" || name == "Upgrades")
    {
        m_leaveTarget = name;
        SetState(eState_Leaving);
    }
    else if (name == "Report")
        OpenReport();
    else if (name == "Recording")
        ShareRecording();
    else if (name == "ConfirmYesRecording")
    {
        // Goes straight to the share pop-up, since the warning has just been answered.
        if (CRecordingInterface *recorder = Recorder())
            recorder->ShowSharePopup();
    }
    else if (name == CReportPlayerScreen::kConfirmName)
    {
        // One report per match.
        if (CFlashingButton *report = GetButton("Report"))
        {
            // The disabled button also stops flashing, so it no longer invites a press.
            report->SetDisabled(true);
            report->m_flashing = false;
        }
    }
}

// Returns null for a button this match did not get, such as Report offline or Upgrades in a ghost
// match, so callers must test the result.
CFlashingButton *CEndGameScreen::GetButton(const std::string &name) const
{
    for (CFlashingButton *button : m_buttons)
        if (button->GetName() == name)
            return button;
    return nullptr;
}
