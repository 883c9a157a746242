#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class CEventManager;
class CFont;
class CGameSystemPointers;
class CSprite;
class CTextObject;
class CTowerManager;
struct SSpriteInfo;

enum eTowerButtonKind : std::int32_t
{
    eTowerButtonKind_Money = 0,
    eTowerButtonKind_Energy = 1,
    eTowerButtonKind_OneUse = 2,
};

// One item of a tower strip: a tower type's picture in a box with its price, an energy badge for a power and
// two counters (one-use towers held, placements left of a limited type). The owning screen sets its state
// every frame (0 available, 1 unavailable, 3 no button); the button shows it, keeps its price text current,
// swaps to its alternative type when the one-use towers of its own run out, and follows whether a tower of
// its type stands on the board.
class CTowerSelectionButtons : public CBaseScrollerItem,
                               public CObserver<CTowerSpawnedEvent>,
                               public CObserver<CTowerRemovedEvent>
{
public:
    static constexpr std::uint32_t kCountCap = 50;
    static constexpr const char *kPlaceholderShader = "saturation_default_alpha";

    // Each sprite is made only when its frame is given; the texts only with a font.
    CTowerSelectionButtons(std::uint64_t towerType, SSpriteInfo *overlayFrame, SSpriteInfo *iconFrame,
                           SSpriteInfo *boxFrame, SSpriteInfo *badgeFrame, const std::string &name,
                           const std::string &iconName, const boost::shared_ptr<CFont> &font, bool hideCounts);
    ~CTowerSelectionButtons() override;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;
    void HandleEvent(CTowerSpawnedEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

    void Subscribe(CEventManager *events);
    void UpdateLimit(CTowerManager *towers);
    void UpdateCost(std::int32_t cost);
    void SetPlaceholder(SSpriteInfo *frame, CEventManager *events);

    CGameSystemPointers *m_systemPointers = nullptr; // the side; set by the owner
    SSpriteInfo *m_iconFrame = nullptr;
    SSpriteInfo *m_altIconFrame = nullptr;
    CSprite *m_overlay = nullptr;
    CSprite *m_icon = nullptr;
    CSprite *m_placeholder = nullptr;
    CSprite *m_badge = nullptr;
    CSprite *m_box = nullptr;
    std::uint64_t m_towerType = 0;
    std::uint64_t m_altTowerType = 0;
    std::string m_name;
    std::string m_iconName;
    std::string m_altIconName;
    std::int32_t m_state = 4;
    std::uint32_t m_countCap = kCountCap;
    CTextObject *m_costText = nullptr;
    CTextObject *m_oneUseText = nullptr;
    CTextObject *m_limitedText = nullptr;
    SSpriteInfo *m_cachedIconFrame = nullptr; // the owning screen's
    SSpriteInfo *m_cachedGreyFrame = nullptr;
    std::int32_t m_kind = eTowerButtonKind_Money;
    std::uint64_t m_energyPrice = 0;
    std::int64_t m_lastShownCost = 0;
    bool m_allowMultiple = true;
    bool m_autoPlace = false; // the deployment bar's agents: placed by a tap, never dragged
    bool m_noneOnBoard = true;
    bool m_hideCounts = false;
    bool m_placeholderMode = false;

private:
    void SwapToAlternative();
    void UpdateCounts();
};
