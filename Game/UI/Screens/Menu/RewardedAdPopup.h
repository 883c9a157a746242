#pragma once

#include "Game/UI/Screens/Menu/AlertScreen.h"

#include <cstdint>
#include <string>

// What the advert popup shows: the advert type ("interstitial", "rewarded"), the reward it pays ("none",
// "energy", "medallions") and the placement reported with the reward.
class SRewardedAdPopupData : public IScreenData
{
public:
    std::string sAdType;
    std::string sReward;
    std::string sPlacement;
};

// The advert popup: while it shows, the advert plays (the music pauses through the advert listeners); its
// CLOSE ends the advert. A paying advert grants its reward once, saved with the profile before CAdRewardEvent
// announces it; then CAdEndedEvent follows. At most one is open at a time.
class CRewardedAdPopup : public CAlertScreen
{
public:
    static constexpr const char *kName = "RewardedAdPopup";
    static constexpr float kPriority = -30.0f;

    // Opens the popup on the root unless one is open; with no advert of the type ready (always so on the
    // desktop unless scripted) posts CAdWillNotShow and opens nothing. Whether it opened.
    static bool Show(CGameSystemPointers *bundle, const std::string &adType, const std::string &reward,
                     const std::string &placement);
    static CRewardedAdPopup *GetOpen() { return s_open; }
    // What the advert pays: the amount the advert offers, nothing for the reward "none" (the menu's plain advert).
    static std::int64_t RewardAmount(const std::string &reward, std::int64_t offered);

    explicit CRewardedAdPopup(CGameSystemPointers *bundle);
    ~CRewardedAdPopup() override;

    void Init(IScreenData *data) override;

    const SRewardedAdPopupData &GetAdvert() const { return m_advert; }
    std::int32_t GetRewardAmount() const { return m_amount; }
    bool HasEnded() const { return m_ended; }

protected:
    void OnAnswer() override;

private:
    // Adds an energy or medallion reward to the profile and saves it; whether a reward is to be announced (another
    // kind is announced for its asker to grant).
    bool GrantReward();

    static CRewardedAdPopup *s_open;
    SRewardedAdPopupData m_advert;
    std::int32_t m_amount = 0;
    bool m_started = false;
    bool m_ended = false;
};
