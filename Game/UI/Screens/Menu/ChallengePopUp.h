#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Online/Spectate/Replay.h"
#include "Game/Online/Spectate/SpectateClient.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// A request to the main menu to open a popup over it by factory name. The menu queues the requests in
// arrival order and opens one at a time while no menu popup is open. The screen data goes with the request.
class COpenMenuPopupEvent : public IEvent
{
public:
    // Takes the data (may be null).
    COpenMenuPopupEvent(std::string screenName, std::int32_t depth, IScreenData *data, bool unique,
                        bool keepOnDiscard)
        : sScreenName(std::move(screenName)), iDepth(depth), pScreenData(data), bUnique(unique),
          bKeepOnDiscard(keepOnDiscard)
    {
    }

    std::string sScreenName;
    // Draw priority of the popup.
    std::int32_t iDepth;
    std::unique_ptr<IScreenData> pScreenData;
    // Dropped when one of that name is already queued or was the last opened from the queue.
    bool bUnique;
    // Survives a discard unless the discard is forced.
    bool bKeepOnDiscard;
};

// What the challenge popup presents: a copy of the active challenge event (none: the popup fails at once).
class SChallengePopUpScreenData : public IScreenData
{
public:
    SChallengePopUpScreenData() = default;
    explicit SChallengePopUpScreenData(const CVornSpecialEvents::QXRaziriChallenge &event) : challenge(event) {}
    std::optional<CVornSpecialEvents::QXRaziriChallenge> challenge;
};

class CFlashingButton;
class CSpinner;
class CSprite;
class CTextObject;
struct QXError;

// The current challenge: downloads its document (the recorded match and its metadata), shows its difficulty,
// text, map preview, rules icon, the recorded match's highest round, the reward and the opponent's towers, and
// on OK starts the match against the recorded opponent. Every failure closes the popup and asks the menu for an
// "ERROR OCCURRED" alert. The download is cancelled when the popup goes, so its answer never reaches a closed
// popup.
class CChallengePopup : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "ChallengePopUp";
    static constexpr float kBackdropAlpha = 200.0f;
    static constexpr float kPreviewWidth = 186.0f;
    static constexpr float kPreviewHeight = 124.0f;
    static constexpr std::size_t kMaxReasonBytes = 200;
    static constexpr const char *kDownloadFailed =
        "Unable to download challenge, please check your connection and try again.";

    enum eStep : int
    {
        eStep_Request = 0,
        eStep_Downloading = 1,
        eStep_Received = 2,
        eStep_Ready = 3,
        eStep_Failed = 4,
    };

    explicit CChallengePopup(CGameSystemPointers *bundle);
    ~CChallengePopup() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void OnBackRequested() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // OK (any name holding "OK") starts the challenge once; any other button closes the popup.
    void HandleButton(CBaseButton *button);
    // The download's answer (either may be null).
    void OnChallengeDataReceived(Replays::tSharedReplay replay, const QXError *error);
    // Fails: step 4, the error alert through the menu, the popup closing.
    void ShowError(const std::string &text, const std::string &reason, const std::string &footnote);

    int GetStep() const { return m_step; }
    std::int32_t GetHighestRound() const { return m_highestRound; }
    bool HasStarted() const { return m_started; }
    const std::optional<CVornSpecialEvents::QXRaziriChallenge> &GetChallenge() const { return m_challenge; }
    CSprite *GetMapPreview() const { return m_mapPreview; }
    CSprite *GetRulesIcon() const { return m_rulesIcon; }
    CTextObject *GetRoundText() const { return m_roundText; }
    const std::array<CSpinner *, 3> &GetTowerSpinners() const { return m_towerSpinners; }
    // The tower icons by slot; null where no icon stands.
    const std::array<CSprite *, 3> &GetTowerIcons() const { return m_towerIcons; }

private:
    void BuildLayout();
    void ShowReceived();
    void PlaceTowerIcons();
    CSprite *MakeSprite(const std::string &sheet, const std::string &name);
    CSpinner *MakeSpinner();

    int m_step = eStep_Request;
    std::optional<CVornSpecialEvents::QXRaziriChallenge> m_challenge;
    Replays::tSharedSpectateClients m_clients;
    Replays::tSharedReplay m_replay;
    std::int32_t m_highestRound = 0;
    std::uint32_t m_requestID = 0;
    bool m_started = false;

    CBasePositionableObject *m_root = nullptr;
    CSprite *m_mapPreview = nullptr;
    CSprite *m_rulesIcon = nullptr;
    CSpinner *m_previewSpinner = nullptr;
    CSpinner *m_roundSpinner = nullptr;
    CTextObject *m_roundText = nullptr;
    CBasePositionableObject *m_towersBox = nullptr;
    CTextObject *m_towersLabel = nullptr;
    std::array<CSpinner *, 3> m_towerSpinners {};
    std::array<CSprite *, 3> m_towerIcons {};
    CFlashingButton *m_okButton = nullptr;
    CFlashingButton *m_cancelButton = nullptr;
};
