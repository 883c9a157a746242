/*
 * Asks the player which of two profile saves to keep, the live local one or a cloud copy on disk,
 * and reports the choice through a callback handed over in Init. Init builds two cards and fills a
 * panel for each; a USE button only sets a flag and opens a confirmation, whose ACCEPT runs
 * AcceptServerSave or AcceptLocalSave. The cloud route adopts the copy at once, while the local
 * route saves, requests an upload and waits for ProfileUploadCompleted. Answer calls the callback
 * at most once, and leaving without a choice counts as keeping the local save.
 */
#include "Game/UI/Screens/Menu/SaveDataScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/JSON/QFDataContainer.h"

#include <cstdio>

namespace
{
constexpr unsigned kConflictBackEndBatch = 2;
constexpr const char *kConflictDateFont = "verodizu_22_grey_stroke";
constexpr const char *kConflictValueFont = "verodizu_30_grey_stroke";
constexpr const char *kConflictTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kConflictSheet = "shared_sheet";
constexpr const char *kConflictCardFolder = "Assets/JSON/UILayout/Towers and Zorbs/";
constexpr const char *kConflictCardFile = "blue_card_cloud.json";
constexpr const char *kConflictStage = "CSaveDataScreen::AcceptServerSave";
// The local half sits at -110 and the cloud half at +110, so their centres are 220 apart.
constexpr float kConflictCardX = 110.0f;
constexpr float kConflictButtonY = 80.0f;
constexpr float kConflictBackdropAlpha = 200.0f;
constexpr float kConflictConfirmationPriority = -1.0f;
// These two values are compared with the record's storage location in BuildSavePanel; a location
// that matches neither is read with the cache policy.
constexpr std::int32_t kConflictDocumentLocation = 0;
constexpr std::int32_t kConflictExternalLocation = 5;
// Index 0 is the local side and 1 the cloud side in every per-side array here. The prefix also
// makes the registered text names, such as "LocalScore" or "CloudUse", so changing it in one place
// only would break the lookups.
constexpr const char *kConflictPanelPrefix[] = {"Local", "Cloud"};
const CRGBA kConflictButtonLive(255, 255, 255, 255);
const CRGBA kConflictButtonDead(110, 110, 110, 160);

void LogConflictEvent(const AnalyticsEventBuilder &event, int group)
{
    QFAnalytics::Instance()->LogEvent(event, true, group, kConflictBackEndBatch);
}

// The values of a profile file read on its own; invalid when the bytes are not a profile document.
CSaveDataScreen::SSaveSummary ReadCloudSummary(CBaseFileIO *fileIO, const CPlayerProfileV1 &live,
                                              const std::string &path, const CFilePolicy &policy)
{
    // Every early return hands back this summary with valid not yet set, which BuildSavePanel
    // shows as an unreadable copy.
    CSaveDataScreen::SSaveSummary summary;
    if (fileIO == nullptr)
        return summary;
    std::string bytes;
    {
        // The closer belongs to this inner scope, so the file is closed before its bytes are
        // checked and parsed. A file that cannot be opened and a read with a non-zero code end the
        // same way.
        const std::unique_ptr<IFile, SFileCloser> file(fileIO->OpenFile(path, policy, Read));
        if (!file || file->ReadStringWithResult(bytes).code != 0)
            return summary;
    }
    std::string reason;
    // The live profile only judges the bytes here; the values are loaded into a separate profile
    // below, so looking at the cloud copy does not replace what the player has in memory.
    if (!live.IsReadableProfileFile(bytes, reason))
    {
        QX_PRINT("The cloud save cannot be read: %s", reason.c_str());
        return summary;
    }
    // Unwrap takes a mutable pointer and may work in place, so it gets a copy of the bytes.
    std::string data = bytes;
    const QFDataContainer::eUnwrapResult unwrapped =
        QFDataContainer::Unwrap(reinterpret_cast<std::uint8_t *>(data.data()), data.size());
    // A valid container has its header cut off, leaving the document text. With any other result
    // the whole content is tried as plain text, and LoadDocumentText decides whether it is usable.
    const std::string text =
        unwrapped == QFDataContainer::eUnwrapResult::Valid ? data.substr(QFDataContainer::kHeaderLength) : data;
    // A throwaway profile that exists just to have its getters read. It is marked as not savable
    // before anything is loaded, because it holds the cloud's values and must not be written out
    // as the player's own.
    CPlayerProfileV1 scratch(live.GetUploadInterval());
    scratch.SetSavable(false);
    if (!scratch.LoadDocumentText(text))
        return summary;
    summary.valid = true;
    summary.battleScore = scratch.GetBattleScore();
    summary.medallions = scratch.GetMedallions();
    summary.energy = scratch.GetEnergy();
    summary.maxEnergy = scratch.GetMaxEnergy();
    summary.saveTime = static_cast<std::time_t>(scratch.m_dateTime);
    return summary;
}

// The pattern must contain exactly one conversion for an unsigned long long, such as "%llu";
// another type would be undefined behaviour. The largest 64-bit value has 20 digits, so the buffer
// leaves ample room.
std::string ConflictNumber(const char *pattern, unsigned long long value)
{
    char text[64];
    std::snprintf(text, sizeof(text), pattern, value);
    return text;
}
} // namespace

CSaveDataScreen::CSaveDataScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = kConflictBackdropAlpha;
    AddFlags(eFlag_BlocksInput);
}

CSaveDataScreen::~CSaveDataScreen()
{
    // Covers a screen destroyed without Uninit: whoever waits for the resolution still gets one.
    // After an earlier answer this call does nothing.
    Answer(QXConflictResolutionKeepLocal);
    if (CEventManager *manager = CObserver<ProfileUploadCompleted>::GetSubscribedManager())
        CObserver<ProfileUploadCompleted>::Unsubscribe(manager);
    // Uninit empties this array, so buttons it has already removed are not removed a second time.
    for (CSpriteButton *button : m_buttons)
        if (button != nullptr)
            RemoveButton(button);
}

// Works in UTC, so the same save shows the same date on every device whatever its time zone. For
// moment 0, tm_mon is 0 and tm_year is 70, which gives "01 January 1970". A time that gmtime_r
// cannot convert gives an empty string.
std::string CSaveDataScreen::FormatSaveDate(std::time_t moment)
{
    static const char *const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    std::tm utc{};
    if (gmtime_r(&moment, &utc) == nullptr)
        return std::string();
    const int month = utc.tm_mon + 1;
    const char *name = month >= 1 && month <= 12 ? kMonths[month - 1] : "NoMonth";
    char text[64];
    std::snprintf(text, sizeof(text), "%02d %s %d", utc.tm_mday, name, utc.tm_year + 1900);
    return text;
}

std::string CSaveDataScreen::CloudPath() const { return m_directory + "/" + m_fileName; }

// Needs both an SCloudProfileAvailableData and a live profile. Without them no widgets are built
// and m_built is not set, so BuildSavePanel does nothing.
void CSaveDataScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    auto *record = dynamic_cast<SCloudProfileAvailableData *>(data);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (record == nullptr || profile == nullptr)
    {
        QXAssert(false, "CSaveDataScreen needs an SCloudProfileAvailableData and a profile");
        // Called directly on the record because m_resolve has not been filled yet. It stays empty,
        // so the later Answer from Uninit or the destructor has nothing to call twice.
        if (record != nullptr && record->fnResolve)
            record->fnResolve(QXConflictResolutionKeepLocal);
        return;
    }
    m_directory = record->sDirectory;
    m_fileName = record->sFileName;
    m_location = record->iStorageLocation;
    // The callback moves out of the record, so from here on this screen owes the answer, and each
    // way out has to go through Answer.
    m_resolve = std::move(record->fnResolve);
    for (const char *font : {kConflictDateFont, kConflictValueFont, kConflictTitleFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {kConflictSheet, "lobby_screen"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);

    // The root sits at the popup's centre and slides with it.
    m_root = new CBasePositionableObject();
    m_contentRoot->AddChild(m_root);
    SSpriteInfo *buttonFace = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kConflictSheet, "rectangular_button_bg") : nullptr;
    // The cloud half is built first, so the local card comes later among the root's children.
    for (std::int32_t index : {1, 0})
    {
        CCompoundSprite *card = AccountPopupParts::AddCompound(m_pTextureManager, *m_root, kConflictCardFolder, kConflictCardFile);
        card->SetPosition(index == 0 ? -kConflictCardX : kConflictCardX, 0.0f);
        m_cards[index] = card;
        auto *button = new CSpriteButton(m_pInput, index == 0 ? kUseLocal : kUseCloud, buttonFace, true, 0.0f, kConflictButtonY);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        card->AddChild(button);
        // The button is both a child of the card and an entry in the screen's button list. The
        // list entry has to be taken out with RemoveButton, which Uninit and the destructor do.
        AddButton(button);
        m_buttons[index] = button;
        // SetUseButtonEnabled finds this label again by the same name, "LocalUse" or "CloudUse",
        // to grey it out together with its button.
        RegisterText(std::string(kConflictPanelPrefix[index]) + "Use",
                     AccountPopupParts::AddText(m_pFontManager, *button, kConflictTitleFont, "USE", SPRITE_ALIGNMENT_CENTRE,
                                                SPRITE_ALIGNMENT_CENTRE, 0.0f, -5.0f));
        // The spinner shares the button's position and starts hidden; AcceptLocalSave swaps the
        // two on the local card while the upload runs.
        CSpinner *spinner = AccountPopupParts::AddSpinner(m_pTextureManager, *card);
        spinner->SetPosition(0.0f, kConflictButtonY);
        spinner->SetShown(false);
        m_spinners[index] = spinner;
    }
    // Must be set before the panels are built, since BuildSavePanel returns at once without it.
    // The buttons must exist by then too, because an unreadable cloud copy disables its own.
    m_built = true;
    BuildSavePanel(0);
    BuildSavePanel(1);
    GameTime still;
    still.wallClock = std::time(nullptr);
    Process(still);
    CObserver<ProfileUploadCompleted>::Subscribe(m_pEventManager);
}

// Reads one side's values and builds its panel, replacing an earlier panel if there is one, so it
// can be called again for the same side. An index other than 0 or 1 is ignored.
void CSaveDataScreen::BuildSavePanel(std::int32_t index)
{
    if (!m_built || (index != 0 && index != 1))
        return;
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    SSaveSummary &summary = m_summaries[index];
    if (index == 0)
    {
        if (m_pEventManager != nullptr)
        {
            m_pEventManager->SendEvent(new CVornCoreUpdated());
            m_pEventManager->SendEvent(new CMedallionsUpdated(profile->GetMedallions()));
            m_pEventManager->SendEvent(new CEnergyUpdated(profile->GetEnergy()));
        }
        // The local values come from the profile in memory, so this side is always valid; only the
        // cloud side can turn out unreadable.
        summary.valid = true;
        summary.battleScore = profile->GetBattleScore();
        summary.medallions = profile->GetMedallions();
        summary.energy = profile->GetEnergy();
        summary.maxEnergy = profile->GetMaxEnergy();
        summary.saveTime = static_cast<std::time_t>(profile->m_dateTime);
    }
    else
    {
        CBaseFileIO *fileIO = m_pFileIO;
        // The source storage is chosen here, never by changing the file access's shared policies.
        const CFilePolicy *policy = nullptr;
        // Location 5 picks the external policy, 0 the document policy and anything else the cache
        // policy. Without file access the policy stays null and the cloud side gets an empty
        // summary.
        if (fileIO != nullptr)
            policy = m_location == kConflictExternalLocation   ? &fileIO->m_externalPolicy
                     : m_location == kConflictDocumentLocation ? &fileIO->m_documentPolicy
                                                       : &fileIO->m_cachePolicy;
        summary = policy != nullptr ? ReadCloudSummary(fileIO, *profile, CloudPath(), *policy) : SSaveSummary();
    }

    const std::string prefix = kConflictPanelPrefix[index];
    if (m_panels[index] != nullptr)
    {
        // The names go first, because the texts are children of the panel and are deleted with it;
        // a name left registered would point to a deleted object. A text added to the panel under
        // a new name has to be added to this list as well.
        for (const char *name : {"Title", "Score", "Energy", "Medallions", "Date"})
            UnregisterText(prefix + name);
        m_root->RemoveChild(m_panels[index]);
        m_panels[index]->DeleteChildren();
        delete m_panels[index];
    }
    // The panel hangs on the root beside the card, not on the card itself, so a rebuild can delete
    // all its children without touching the card's button and spinner.
    auto *panel = new CBasePositionableObject();
    panel->SetPosition(index == 0 ? -kConflictCardX : kConflictCardX, 0.0f);
    m_root->AddChild(panel);
    m_panels[index] = panel;

    CTextObject *title = AccountPopupParts::AddText(m_pFontManager, *panel, kConflictTitleFont, index == 0 ? "LOCAL" : "THE CLOUD",
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, -90.0f);
    title->SetColour(CRGBA(255, 255, 255, 255));
    title->SetScale(1.3f, 1.3f);
    RegisterText(prefix + "Title", title);
    if (!summary.valid)
    {
        // An unreadable copy shows no values and cannot be chosen.
        CTextObject *unreadable = AccountPopupParts::AddText(m_pFontManager, *panel, kConflictDateFont, "UNREADABLE",
                                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, -18.0f);
        // Registered under "Date" although it holds no date, so the clean-up loop above also finds
        // it on a rebuild.
        RegisterText(prefix + "Date", unreadable);
        SetUseButtonEnabled(index, false);
        return;
    }
    // Without a texture manager the sprite is made with null sprite info, so the panel still gets
    // built.
    const auto icon = [this, panel](const char *sprite, float x, float y) {
        auto *object = new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kConflictSheet, sprite) : nullptr);
        object->SetPosition(x, y);
        panel->AddChild(object);
    };
    // The text starts at x -10, right of the icon at -40, and its y is 5 less than the icon's: -53
    // beside -48, -23 beside -18 and 7 beside 12. Move the two together.
    const auto value = [this, panel, &prefix](const char *name, const std::string &text, float y, const CRGBA &colour) {
        CTextObject *object = AccountPopupParts::AddText(m_pFontManager, *panel, kConflictValueFont, text, SPRITE_ALIGNMENT_LEFT,
                                                         SPRITE_ALIGNMENT_CENTRE, -10.0f, y);
        object->SetColour(colour);
        RegisterText(prefix + name, object);
    };
    icon("vorncore_icon", -40.0f, -48.0f);
    value("Score", ConflictNumber("%llu", summary.battleScore), -53.0f, CRGBA(201, 235, 108, 255));
    icon("energy_icon", -40.0f, -18.0f);
    // Two 20-digit numbers, the slash and the terminator take 42 characters, so the text cannot be
    // cut off.
    char energy[64];
    std::snprintf(energy, sizeof(energy), "%llu/%llu", static_cast<unsigned long long>(summary.energy),
                  static_cast<unsigned long long>(summary.maxEnergy));
    value("Energy", energy, -23.0f, CRGBA(228, 11, 254, 255));
    icon("medal_icon", -40.0f, 12.0f);
    value("Medallions", ConflictNumber("%llu", summary.medallions), 7.0f, CRGBA(255, 185, 1, 255));
    CTextObject *date = AccountPopupParts::AddText(m_pFontManager, *panel, kConflictDateFont, FormatSaveDate(summary.saveTime),
                                                   SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, 45.0f);
    date->SetColour(CRGBA(255, 255, 255, 255));
    RegisterText(prefix + "Date", date);
}

void CSaveDataScreen::Uninit()
{
    for (CSpriteButton *button : m_buttons)
        if (button != nullptr)
            RemoveButton(button);
    // The event subscription lasts until the destructor, so an upload result may still arrive
    // after this. With these pointers cleared, the handler's null checks skip the widgets.
    m_buttons = {};
    m_spinners = {};
    m_cards = {};
    m_panels = {};
    m_built = false;
    // Iterates over a copy, because UnregisterText changes the map being walked. The copy also
    // keeps each name alive while it is passed in.
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    m_root = nullptr;
    CPopupScreenBase::Uninit();
    // Leaving without a choice keeps the local file.
    Answer(QXConflictResolutionKeepLocal);
}

void CSaveDataScreen::Activate()
{
    CPopupScreenBase::Activate();
    // Releases the countdown in Process; until the screen is activated the timer stands still and
    // the buttons take no taps.
    m_timerHeld = false;
}

void CSaveDataScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // One timer serves both opening and backing out. Outside the interactive state it counts down
    // unless held; when it reaches zero, a screen that is backing out is marked for closing, and
    // an opening one starts to accept taps.
    const bool running = m_state != eState_Interactive && !m_timerHeld;
    if (running)
        m_timer -= static_cast<float>(time.elapsed);
    if (running && m_timer <= 0.0f)
    {
        if (m_state == eState_BackingOut)
            MarkForClose(this);
        m_state = eState_Interactive;
    }
}

void CSaveDataScreen::HandleInput(const GameTime &)
{
    if (m_state == eState_Interactive)
        ProcessButtons(this);
}

// Does nothing of its own with a back press, so the choice is left to the buttons.
bool CSaveDataScreen::HandleBackButton() { return false; }

void CSaveDataScreen::OpenConfirmation()
{
    SConfirmationScreenData question;
    // The confirmation's buttons report to this screen, so its answer arrives in ButtonPressed
    // under kConfirmYes or kConfirmNo.
    question.pButtonDelegate = this;
    question.sTitle = "WARNING!";
    question.sText = "You can only have one save file. Ensure you have chosen the correct save file before proceeding. "
                     "After you choose a save it will become your main save file on all devices using this account."
                     "\n\nAre you sure this is the file you want to keep?";
    question.sYesText = "ACCEPT";
    question.sNoText = "CANCEL";
    question.eTextAlignment = 1;
    question.fScale = 1.3f;
    if (CZorbsBaseScreen *screen =
            GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &question, 0, kConflictConfirmationPriority);
}

// Handles this screen's own buttons and those of the confirmation. A USE press commits nothing: it
// sets a flag that kConfirmYes reads later. Presses made during opening or backing out are
// dropped.
void CSaveDataScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr || m_state != eState_Interactive)
        return;
    const std::string &name = button->GetName();
    if (name == kUseLocal)
    {
        m_localChosen = true;
        OpenConfirmation();
    }
    else if (name == kUseCloud)
    {
        // Checks the summary itself instead of relying on the button being disabled, so an
        // unreadable copy never reaches the confirmation.
        if (!m_summaries[1].valid)
            return;
        m_cloudChosen = true;
        OpenConfirmation();
    }
    else if (name == kConfirmYes)
    {
        if (m_cloudChosen)
            AcceptServerSave();
        else if (m_localChosen)
            AcceptLocalSave();
    }
    else if (name == kConfirmNo)
    {
        // Both flags are cleared, so a cancelled cloud choice cannot win over a local choice made
        // afterwards; kConfirmYes tests the cloud flag first.
        m_localChosen = false;
        m_cloudChosen = false;
    }
}

// Gives the resolution at most once; the first caller decides and later calls are ignored. That is
// why Uninit and the destructor can both call it with the keep-local default.
void CSaveDataScreen::Answer(QXConflictResolutionType resolution)
{
    if (m_callbackCalled)
        return;
    // The flag is set and the callback moved to a local before the call, so if the callback leads
    // back into Answer, that inner call returns at once.
    m_callbackCalled = true;
    QXConflictResolver_t resolve = std::move(m_resolve);
    m_resolve = nullptr;
    if (resolve)
        resolve(resolution);
}

void CSaveDataScreen::AcceptServerSave()
{
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    const std::string source = CloudPath();
    const std::string destination = profile->GetFilePath();
    if (m_callbackCalled)
    {
        LogConflictEvent(AnalyticsEventBuilder("profileConflictError")
                     .AddAnalyticsString("stage", kConflictStage)
                     .AddAnalyticsString("reason", "Callback has already been called")
                     .AddAnalyticsString("source", source)
                     .AddAnalyticsString("destination", destination),
                 eCategory_Account);
        QXAssert(false, "Already called the resolution callback, how has this been done twice?");
        return;
    }
    // The checks run from cheap to costly, and each failure leaves adopted at Failed with its
    // reason. For example, a readable copy in external storage gets the cache storage reason,
    // AdoptCloudCopy is not called, and the branch below keeps the local save.
    std::string reason;
    CPlayerProfileV1::eCloudAdopt adopted = CPlayerProfileV1::eCloudAdopt::Failed;
    if (!m_summaries[1].valid)
        reason = "The cloud copy cannot be read";
    else if (m_location != SCloudProfileAvailableData::kCacheLocation)
        reason = "The cloud copy is not in the cache storage";
    else
        adopted = profile->AdoptCloudCopy(m_pFileIO, source, reason);
    if (adopted != CPlayerProfileV1::eCloudAdopt::Adopted)
    {
        // Nothing was taken: the local profile stays as it was and is the answer.
        LogConflictEvent(AnalyticsEventBuilder("profileFileCopyFailed")
                     .AddAnalyticsString("stage", kConflictStage)
                     .AddAnalyticsString("reason", reason.empty() ? "Error copying server file to local file" : reason)
                     .AddAnalyticsString("source", source)
                     .AddAnalyticsString("destination", destination),
                 eCategory_Account);
        QX_PRINT("The cloud save was not taken (%s); the local save is kept", reason.c_str());
        // Answered before BackOut, so the resolver does not have to wait for the closing timer;
        // the Answer in Uninit then has no effect.
        Answer(QXConflictResolutionKeepLocal);
        LogConflictEvent(AnalyticsEventBuilder("manualConflict").AddAnalyticsString("save", "local"), eCategory_Global);
        BackOut();
        return;
    }
    // Sent only once the copy has been adopted, and before the return to the main menu: an Uninit
    // that came first would answer keep-local although the profile already holds the cloud's
    // values.
    Answer(QXConflictResolutionTakeServer);
    auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp);
    if (game == nullptr || !game->ReturnToMainMenu())
    {
        QXAssert(false, "profileConflictError: Should not have got here, but since we did, back out to avoid further issues");
        BackOut();
    }
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new ChoseServerSave());
    LogConflictEvent(AnalyticsEventBuilder("manualConflict").AddAnalyticsString("save", "server"), eCategory_Global);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CAcceptedServerSaveEvent());
}

// Answers keep-local at once, then saves and requests an upload. The screen stays open until
// HandleEvent receives the upload's result, with the local button replaced by its spinner and the
// cloud button disabled, so no second choice can be made meanwhile.
void CSaveDataScreen::AcceptLocalSave()
{
    if (m_spinners[0] != nullptr)
        m_spinners[0]->SetShown(true);
    if (m_buttons[0] != nullptr)
        m_buttons[0]->SetInvisibleAndDisabled();
    SetUseButtonEnabled(1, false);
    Answer(QXConflictResolutionKeepLocal);
    LogConflictEvent(AnalyticsEventBuilder("manualConflict").AddAnalyticsString("save", "local"), eCategory_Global);
    CPlayerProfileV1 *profile = m_pSystemPointers->m_pProfile;
    profile->RequestUpload(CPlayerProfileV1::kUploadNow);
    profile->Save(m_pFileIO, nullptr);
    m_awaitingUpload = true;
}

// Reacts only while AcceptLocalSave is waiting; the result of an upload that this screen did not
// ask for is ignored.
void CSaveDataScreen::HandleEvent(ProfileUploadCompleted *event, bool &)
{
    if (event == nullptr || !m_awaitingUpload)
        return;
    m_awaitingUpload = false;
    const QXError &error = event->m_Error;
    // Success needs the flag and a completely empty error. A result with m_Success true and code 0
    // but some text in reason is still treated as a failure.
    if (event->m_Success && error.code == 0 && error.type.empty() && error.reason.empty() && error.fix.empty())
    {
        LocalSaveComplete();
        return;
    }
    // After a failed upload the local button returns in place of the spinner, so the player can
    // try again. The resolution has already been given, so another local attempt only repeats the
    // save and the upload.
    if (m_spinners[0] != nullptr)
        m_spinners[0]->SetShown(false);
    if (m_buttons[0] != nullptr)
        m_buttons[0]->SetVisibleAndEnabled();
    // The cloud button comes back only if its copy was readable, which keeps the rule set when the
    // panel was built.
    SetUseButtonEnabled(1, m_summaries[1].valid);
}

// Any index other than 0 means the cloud side. Does nothing once Uninit has cleared the buttons.
void CSaveDataScreen::SetUseButtonEnabled(std::int32_t index, bool enabled)
{
    CSpriteButton *button = m_buttons[index != 0 ? 1 : 0];
    if (button == nullptr)
        return;
    button->SetDisabled(!enabled);
    // A button that takes no taps is drawn greyed out, its label too.
    const CRGBA &colour = enabled ? kConflictButtonLive : kConflictButtonDead;
    button->SetColour(colour, CSprite::kAllCorners);
    // The label may be missing, for instance after the texts were unregistered, so it is looked up
    // on each call and not kept as a pointer.
    const auto label = GetNamedTexts().find(std::string(kConflictPanelPrefix[index != 0 ? 1 : 0]) + "Use");
    if (label != GetNamedTexts().end() && label->second != nullptr)
        label->second->SetColour(colour);
}

// Last step of the local route, reached only after a clean upload. If the app is not the expected
// game class or refuses the return to the main menu, the popup closes itself instead.
void CSaveDataScreen::LocalSaveComplete()
{
    auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp);
    if (game == nullptr || !game->ReturnToMainMenu())
    {
        QXAssert(false, "profileConflictError(AcceptLocalSave): Should not have got here, but since we did, back out to "
                        "avoid further issues");
        BackOut();
    }
}

// Starts the closing countdown; Process marks the screen for closing when it runs out. The state
// change stops taps right away, and clearing the hold makes sure that the timer runs.
void CSaveDataScreen::BackOut()
{
    m_timer = kTimerSeconds;
    m_timerHeld = false;
    m_state = eState_BackingOut;
}
