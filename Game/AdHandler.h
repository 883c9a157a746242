#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class CGameSystemPointers;

// Least form of the game's ad handler: no ads are offered on the desktop; it counts its settings loads.
class C_AdHandler
{
public:
    explicit C_AdHandler(CGameSystemPointers *systems) : m_systems(systems) {}
    virtual ~C_AdHandler() = default;

    void LoadSettings() { ++m_settingsLoads; }
    int GetSettingsLoadCount() const { return m_settingsLoads; }
    // The premium item of the starter pack offered for sale now; empty while none is (nothing is offered on the
    // desktop unless set).
    const std::string &GetStarterPackForSale() const { return m_starterPackForSale; }
    void SetStarterPackForSale(std::string item) { m_starterPackForSale = std::move(item); }
    // Open a session at once when the back-up prompt comes due; the handler's copy starts false and is set from
    // the profile settings when a read changes them.
    void SetAttemptCreateAccount(bool attempt) { m_attemptCreateAccount = attempt; }
    bool GetAttemptCreateAccount() const { return m_attemptCreateAccount; }

    // Whether a rewarded advertisement may be offered for the placement; none is on the desktop unless set.
    bool IsAdAllowed(const std::string &placement) const
    {
        (void)placement;
        return m_adsAllowed;
    }
    void SetAdsAllowed(bool allowed) { m_adsAllowed = allowed; }
    // Opens the rewarded-video popup for the reward kind; the desktop records the request (kind, source).
    void ShowRewardedAdPopup(const std::string &reward, const std::string &source)
    {
        m_rewardedAdRequests.emplace_back(reward, source);
    }
    const std::vector<std::pair<std::string, std::string>> &GetRewardedAdRequests() const
    {
        return m_rewardedAdRequests;
    }
    // The reward multiplier of a rewarded placement: 1 unless a special event raised it.
    int GetPlacementMultiplier(const std::string &placement) const
    {
        const auto found = m_placementMultipliers.find(placement);
        return found != m_placementMultipliers.end() ? found->second : 1;
    }
    void SetPlacementMultiplier(const std::string &placement, int multiplier)
    {
        m_placementMultipliers[placement] = multiplier;
    }

private:
    [[maybe_unused]] CGameSystemPointers *m_systems;
    bool m_adsAllowed = false;
    std::vector<std::pair<std::string, std::string>> m_rewardedAdRequests;
    std::map<std::string, int> m_placementMultipliers;
    int m_settingsLoads = 0;
    std::string m_starterPackForSale;
    bool m_attemptCreateAccount = false;
};
