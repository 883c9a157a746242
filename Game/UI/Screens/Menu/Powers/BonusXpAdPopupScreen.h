#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/Powers/PowersScreenData.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Platform/Shared/AdListener.h"

#include <cstdint>
#include <string>
#include <vector>

class CTextObject;
class CVec2;

// The offer after a match to watch a rewarded advert for bonus power XP: it lists the XP per category and the
// universal XP, how many such adverts are left, "YES" (WatchAd) and Close. Close, the back button or a touch
// starting outside the panel decline the offer (counted in the profile). The XP is paid once, only for the
// advert this popup asked for (reward "bonusxp" shown as "BonusXp_WATCHAD") with a non-zero amount: the
// module gets the XP, the watch counters are reset, the profile is saved, then each grant is reported and
// CBonusXpFromAdEvent sent. The popup closes when the advert ends or cannot be shown. Main thread only.
class BonusXpAdPopupScreen : public CPopupScreenBase,
                             public IAdListener,
                             public CObserver<CAdRewardEvent>,
                             public CObserver<CAdWillNotShow>
{
public:
    static constexpr const char *kName = "BonusXpAdPopupScreen";
    static constexpr const char *kWatchButton = "WatchAd";
    // What the advert is asked for with, and what its reward event carries back.
    static constexpr const char *kAdReward = "bonusxp";
    static constexpr const char *kAdTag = "BonusXp_WATCHAD";
    static constexpr float kTapAreaWidth = 342.0f;
    static constexpr float kTapAreaHeight = 202.0f;

    explicit BonusXpAdPopupScreen(CGameSystemPointers *bundle);
    ~BonusXpAdPopupScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    // Declines the offer while the popup is open; whether it was.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void HandleEvent(CAdRewardEvent *event, bool &stop) override;
    void HandleEvent(CAdWillNotShow *event, bool &stop) override;
    void AdFinished(bool failed) override;

    // Whether the point lies strictly inside the panel's tap area (its edge is outside).
    bool IsInsideTapArea(const CVec2 &point) const;
    // The text of the adverts left ("5 Left").
    const std::string &GetAdsLeftText() const { return m_adsLeftText; }
    // The XP lines, in the order shown.
    const std::vector<std::string> &GetLines() const { return m_lines; }
    bool IsWatching() const { return m_watching; }
    bool HasPaid() const { return m_paid; }

private:
    void HandleButton(const std::string &name);
    void WatchAd();
    void Pay();
    void StopWatching();
    void SaveProfile();

    std::uint64_t m_universalXP = 0;
    float m_multiplier = 0.0f;
    BonusXpAdPopupScreenData::tCategoryXP m_categoryXP;
    CBasePositionableObject *m_pTapArea = nullptr;
    CPendingFlashClick m_pending;
    std::vector<CBaseButton *> m_buttons;
    std::vector<std::string> m_lines;
    std::string m_adsLeftText;
    // Asked for the advert and not yet paid or ended.
    bool m_watching = false;
    bool m_paid = false;
};
