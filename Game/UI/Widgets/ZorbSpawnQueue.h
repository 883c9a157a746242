#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CGame;
class CGameSystemPointers;
class CTextObject;
class CZorbWave;
struct SBattleCardInfo;
struct SSpriteInfo;

// The HUD's column of one side's queued Zorb waves, rebuilt on every change of that side's queue: in an
// ordinary match up to five queue buttons (the wave spawning now in the red frame), in a card match up to
// ten small cards, one per wave a battle card started, each counting the Zorbs still to come.
class ZorbSpawnQueue : public CBasePositionableObject, public CObserver<CZorbWaveQueueChanged>
{
public:
    static constexpr std::size_t kPlainLimit = 5;
    static constexpr std::size_t kCardLimit = 10;
    static constexpr float kPlainStep = 38.0f;
    static constexpr float kCardStep = 30.0f;

    // One wave a card started. The wave is the queue's own and is pointed at only while it is queued.
    class CardSpawnItem : public CBasePositionableObject
    {
    public:
        CardSpawnItem(std::uint32_t waveId, const CZorbWave *wave, CTextObject *countText)
            : m_waveId(waveId), m_wave(wave), m_countText(countText)
        {
        }
        ~CardSpawnItem() override;
        void Process(const float &dt) override;

        std::uint32_t m_waveId;
        const CZorbWave *m_wave;
        CTextObject *m_countText;
    };

    // Watches the watched side's queue only (its own event manager); draws with the own bundle's systems.
    ZorbSpawnQueue(CGameSystemPointers *own, CGame *watched);
    ~ZorbSpawnQueue() override;

    void HandleEvent(CZorbWaveQueueChanged *event, bool &stop) override;
    // The layout of a card's small face in the strip, named after the card ("Assets/JSON/UILayout/Battle Cards/").
    static std::string CardLayoutName(const SBattleCardInfo &card);
    // Where the last card item is on screen, else the strip.
    CVec2 GetLastItemPosition() const;
    const std::vector<CardSpawnItem *> &GetCardItems() const { return m_cardItems; }

private:
    void RebuildPlain(const std::vector<CZorbWave *> &queue);
    void RebuildCards(const std::vector<CZorbWave *> &queue);

    CGameSystemPointers *m_own;
    std::vector<CardSpawnItem *> m_cardItems;
    SSpriteInfo *m_normalFrame = nullptr;
    SSpriteInfo *m_frontFrame = nullptr;
};
