#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CBaseButton;
class CBattleCardDisplayItem;
class CColouredButton;
class CDebugCircle;
class CGameSystemPointers;
class CInput;
class CPoppingObject;
class CRoundManager;
class CSprite;
class CSpriteButton;
class CStateObject;
class CTextureManager;
class IButtonDelegate;
struct SBattleCardInfo;

// The HUD's hand of five battle cards with the next card beside it: a compact row that opens into a fan of
// full cards when touched, closes by itself 1.5 s after the last opening, shows what can be played now,
// shows a slot's lock as a clock window into the dark card, lets cards fly in from the next-card preview,
// and tells the opponent the hand's cards (record 56) at creation and on every change of a slot.
class CardHandHolder : public CBasePositionableObject,
                       public CObserver<CRoundStartedEvent>,
                       public CObserver<CardHandUnlockedEvent>
{
public:
    static constexpr std::size_t kSlotCount = 5;
    static constexpr float kFanRadius = 10000.0f;
    static constexpr float kRaiseDistance = 65.0f;
    static constexpr float kMoveTime = 0.05f;
    static constexpr float kDragOutThreshold = 0.309014f;
    static constexpr float kAutoCloseTime = 1.5f;
    static constexpr float kUnlockPulseTime = 0.5f;
    static constexpr float kArrivalTime = 0.2f;
    static constexpr float kClockRadius = 10.0f;
    static constexpr float kNextChangeWait = 0.25f;
    static constexpr float kNextChangePulse = 0.075f;
    static constexpr const char *kCardButtonName = "BattleCard";
    static constexpr const char *kHolderButtonName = "CardHolder";
    static constexpr const char *kToggleButtonName = "ToggleCardSelection";
    static constexpr const char *kSheet = "battle_cards";

    struct SCardLayout
    {
        float x = 0.0f;
        float y = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float angle = 0.0f;
    };
    CardHandHolder(CGameSystemPointers *own, CRoundManager *opponentQueue, CTextureManager *textures, CInput *input,
                   IButtonDelegate *delegate, const std::array<const SBattleCardInfo *, kSlotCount> &hand,
                   const SBattleCardInfo *next, std::uint8_t side);
    ~CardHandHolder() override;

    void Process(const float &dt) override;
    void HandleEvent(CRoundStartedEvent *event, bool &stop) override;
    void HandleEvent(CardHandUnlockedEvent *event, bool &stop) override;

    void Open();
    void Close();
    bool IsOpen() const { return m_open; }
    void SelectCard(CBaseButton *card);
    CBaseButton *GetSelected() const { return m_selected; }
    CBaseButton *FindCardAt(float x, float y) const;

    using CBasePositionableObject::HitTest;
    bool HitTest(const CVec2 &point) const;
    bool HitTestToggle(const CVec2 &point) const;
    bool HitTestCards(const CVec2 &point) const;
    bool IsOnSelectedCard(const CVec2 &point) const;
    bool IsOutsideFan(const CVec2 &point) const;
    bool IsDragOut(const CVec2 &start, const CVec2 &current, const CBaseButton *card) const;

    const SBattleCardInfo *GetCard(std::size_t slot) const;
    CVec2 GetCardPosition(std::size_t slot) const;
    std::int32_t GetCardIndex(const CBaseButton *card) const;
    CColouredButton *GetCardButton(std::size_t slot) const;
    void SetCard(std::size_t slot, const SBattleCardInfo *card);
    void SetNextCard(const SBattleCardInfo *card);
    const SBattleCardInfo *GetNextCard() const { return m_nextCard; }
    CBattleCardDisplayItem *GetNextFace() const { return m_nextFace; }
    CBattleCardDisplayItem *GetNextLockedLook() const { return m_nextLocked; }
    void PopInCard(std::size_t slot);
    void DisableButtons();
    void EnableButtons();
    bool AreButtonsDisabled() const { return m_buttonsDisabled; }
    void ShowCardButtons();
    // The HUD hides the played card's button until the placement ends.
    void HideCardButton(std::size_t slot);
    bool IsCardButtonShown(std::size_t slot) const;
    void RefreshCardState(std::size_t slot);

    // Every button of the hand, for the screen that processes them.
    std::vector<CBaseButton *> GetButtons() const;
    CBattleCardDisplayItem *GetSlotDisplay(std::size_t slot) const { return slot < kSlotCount ? m_displays[slot] : nullptr; }
    CDebugCircle *GetClockSector(std::size_t slot) const { return slot < kSlotCount ? m_locks[slot].clock : nullptr; }
    CStateObject *GetStencilWriter(std::size_t slot) const { return slot < kSlotCount ? m_locks[slot].writer : nullptr; }
    CStateObject *GetStencilEnd(std::size_t slot) const { return slot < kSlotCount ? m_locks[slot].end : nullptr; }
    const CVec2 &GetPivot() const { return m_pivot; }
    const SCardLayout &GetOpenLayout(std::size_t slot) const { return m_openLayout[slot]; }
    const SCardLayout &GetClosedLayout(std::size_t slot) const { return m_closedLayout[slot]; }
    float GetAutoCloseTimer() const { return m_autoCloseTimer; }

    // How far the hand reaches from its origin towards the board's outer edge (the end cap, the next card and
    // the open fan's outer card), for the HUD that keeps it inside the window.
    float GetOuterReach() const { return m_outerReach; }

    // The holder's width that the phone HUD sizes its panel by.
    float m_width = 0.0f;

private:
    struct SLock
    {
        CStateObject *writer = nullptr;
        CStateObject *end = nullptr;
        CDebugCircle *clock = nullptr;
        CBasePositionableObject *darkContainer = nullptr;
        CBattleCardDisplayItem *dark = nullptr;
        float unlockTimer = -1.0f;
        bool rebuild = false;
    };

    void ApplyLayout(std::size_t slot, const SCardLayout &layout);
    void StepNextChange(float dt);
    void SendCardsChanged(bool withLocks);
    void SizeTouchQuad(std::size_t slot);
    void SetUnlockPulseScale(std::size_t slot, float t);
    void RefreshRoundLock(std::size_t slot);
    bool IsSlotLocked(std::size_t slot) const;
    // A display of the card drawn with the hand's managers.
    CBattleCardDisplayItem *MakeDisplay(const SBattleCardInfo *card, bool mini) const;

    CGameSystemPointers *m_own;
    CRoundManager *m_opponentQueue;
    CTextureManager *m_textures = nullptr;
    CSpriteButton *m_toggle = nullptr;
    CBaseButton *m_holderButton = nullptr;
    CSprite *m_holderSprite = nullptr;
    CSprite *m_endCap = nullptr;
    const SBattleCardInfo *m_nextCard = nullptr;
    std::array<const SBattleCardInfo *, kSlotCount> m_hand {};
    CPoppingObject *m_nextPop = nullptr;
    CBattleCardDisplayItem *m_nextLocked = nullptr;
    CBattleCardDisplayItem *m_nextFace = nullptr;
    std::array<CColouredButton *, kSlotCount> m_cardButtons {};
    std::array<CPoppingObject *, kSlotCount> m_slotPops {};
    std::array<CBattleCardDisplayItem *, kSlotCount> m_displays {};
    std::array<SLock, kSlotCount> m_locks {};
    std::array<SCardLayout, kSlotCount> m_closedLayout {};
    std::array<SCardLayout, kSlotCount> m_openLayout {};
    std::array<float, kSlotCount> m_moveTimers {};
    std::array<float, kSlotCount> m_arrivalTimers {};
    std::array<CVec2, kSlotCount> m_arrivalStart {};
    std::array<float, kSlotCount> m_arrivalStartScale {};
    CVec2 m_pivot;
    float m_direction = 1.0f;
    float m_closedScale = 1.0f;
    float m_outerReach = 0.0f;
    CBaseButton *m_selected = nullptr;
    float m_autoCloseTimer = -1.0f;
    bool m_open = false;
    bool m_buttonsDisabled = false;
    CBasePositionableObject *m_nextContainer = nullptr;
    // Seconds into the change of the next card: the face-down look waits, pulses and turns; -1 when idle.
    float m_nextChange = -1.0f;
};
