#pragma once

#include "Game/UI/Widgets/SpriteChangeButton.h"

#include <cstdint>
#include <functional>
#include <string>

class CGameSystemPointers;
class CSpecialEvents;

// The store shortcut: the label "STORE" with the store icon, or a promotion badge that follows the server's
// special events (sales, medallion and energy multipliers). Its compact form shows, in place of any badge, a
// banner offering the removal of forced ads to players who have spent at most 2.90. The decoration (all
// children of the button) is rebuilt only when what it shows changes, or when forced. Main thread only.
class CStoreButton : public CSpriteChangeButton
{
public:
    // The server time in milliseconds; false while it is not synced.
    using tServerClock = std::function<bool(std::int64_t &nowMS)>;

    static constexpr std::uint64_t kRemoveAdsSpendLimitInCents = 290;

    // The pointers (not owned) give the texture and font managers and the player profile.
    CStoreButton(CGameSystemPointers *pointers, CInput *input, const std::string &name, SSpriteInfo *sprite,
                 const std::string &clickSound, bool scaleOnPress, float x, float y);
    ~CStoreButton() override;

    using CSpriteChangeButton::Process;
    // An unforced update, every frame.
    void Process(const float &dt) override;
    void UpdatePromoBadge(bool force);

    // The web API's server time and the global events registry by default; tests hand in their own.
    void SetServerClock(tServerClock clock) { m_serverClock = std::move(clock); }
    // Not owned; null: the global registry.
    void SetSpecialEvents(const CSpecialEvents *events) { m_events = events; }

    // The badge layout on show ("frontend_boost_sale.json"); empty without one.
    const std::string &GetBadge() const { return m_badge; }
    std::uint32_t GetMultiplier() const { return m_multiplier; }
    bool IsShowingRemoveAds() const { return m_removeAds; }
    // How often the decoration was built.
    int GetBuildCount() const { return m_buildCount; }

    // Set by the owner right after construction for the compact form.
    bool m_compact = false;

private:
    struct SInputs
    {
        bool club = false;
        bool medallions = false;
        bool energy = false;
        bool iapSale = false;
        bool storeItemSale = false;
        std::uint32_t multiplier = 1;
        bool operator==(const SInputs &) const = default;
    };

    // What the events and the profile ask for now, and the badge for it.
    SInputs ReadInputs(std::string &badge) const;
    void Build(const std::string &badge);
    float IconScale() const;

    CGameSystemPointers *m_pointers;
    SInputs m_built;
    bool m_builtCompact = false;
    std::string m_badge;
    std::uint32_t m_multiplier = 1;
    bool m_removeAds = false;
    int m_buildCount = 0;
    tServerClock m_serverClock;
    const CSpecialEvents *m_events = nullptr;
};
