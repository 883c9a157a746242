#pragma once

#include "Game/Profile/PlayerProfileV1.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CAssetBag;
class CColouredQuad;
class CCompoundSprite;
class CFontManager;
class CGameSystemPointers;
class CParticleEmitterObject;
class CSprite;
class CTextureManager;
struct SBattleCardInfo;
struct SBattleCardSection;

// Which sections a card display shows.
enum eBattleCardDisplayType : std::int32_t
{
    eBattleCardDisplay_Split = 0, // tower and Zorb send
    eBattleCardDisplay_Tower = 1,
    eBattleCardDisplay_Zorb = 2,
    eBattleCardDisplay_Power = 3,
};

enum eBattleCardDisplaySize : std::int32_t
{
    eBattleCardDisplaySize_Full = 0,
    eBattleCardDisplaySize_Mini = 1,
};

enum eBattleCardDisplayPanel : std::int32_t
{
    eBattleCardPanel_Tower = 0,
    eBattleCardPanel_Zorb = 1,
    eBattleCardPanel_Power = 2,
};

// The one drawing of a battle card: its frame, its sections (background, art, name, cost, feature icons) and
// the decorations screens switch (featured look, glow, tick, notification, outline, can't-afford and round-lock
// covers). Every part is a descendant of one parts container and is also entered in one of 13 draw layers;
// the item draws layer by layer, and lists draw one layer of all their cards at a time so that parts of one
// sheet follow one another. A rebuild drops every part and every AddToLayer entry and hides the switches, so
// callers set them again after a setter that rebuilds. Main thread only.
class CBattleCardDisplayItem : public CBasePositionableObject
{
public:
    static constexpr std::size_t kLayerCount = 13;
    using tLayers = std::array<std::vector<CBasePositionableObject *>, kLayerCount>;
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Battle Cards/";
    static constexpr const char *kSheet = "battle_cards";
    // The size an item keeps when its frame layout is missing.
    static constexpr float kFullWidth = 100.0f;
    static constexpr float kFullHeight = 140.0f;
    static constexpr float kMiniWidth = 34.0f;
    static constexpr float kMiniHeight = 48.0f;
    static constexpr float kSparkleStepCap = 0.5f;

    // The display type that follows from the sections a card has.
    static eBattleCardDisplayType DisplayTypeOf(const SBattleCardInfo &card);
    // The alpha of a sparkle at the fraction f of its life: an ease in to 255 at half life and out again.
    static std::uint8_t SparkleAlpha(float f);
    // The sheets and fonts every card display draws with.
    static void AddAssets(CAssetBag &assets);
    // The income change the Zorb section shows: its own, or in a match the side's (as the send panel shows it).
    std::int32_t ShownIncomeChange(const struct SBattleCardZorbSection &zorbs) const;
    // A group whose children draw additively (render state 6), as the card's light beam; the child may be null.
    static class CStateObject *MakeAdditive(CBasePositionableObject *child);

    CBattleCardDisplayItem(CGameSystemPointers *pointers, const SBattleCardInfo *card, eBattleCardDisplayType type,
                           eBattleCardDisplaySize size, bool inGame = false, bool lockedPlaceholder = false);
    ~CBattleCardDisplayItem() override;

    // The managers the card is drawn with (the bundle's unless given here); rebuilds.
    void SetLook(CTextureManager *textures, CFontManager *fonts);
    // Rebuilds when forced or when the type or size changed; an active colour multiplier is applied again.
    void Refresh(eBattleCardDisplayType type, eBattleCardDisplaySize size, bool force);
    void SetDisplayType(std::int32_t type);
    void SetDisplaySize(eBattleCardDisplaySize size);
    void SetMini(bool mini) { SetDisplaySize(mini ? eBattleCardDisplaySize_Mini : eBattleCardDisplaySize_Full); }
    void SetCard(const SBattleCardInfo *card, std::int32_t type, bool mini);
    void SetLockType(eBattleCardLockType lock);
    // Takes effect at the next rebuild.
    void SetFeatured(bool featured);
    // Rebuilds when the product of the side's tower-cost multipliers changed since the last rebuild.
    void RefreshCost();

    void ShowGlow(bool shown);
    void ShowStroke(bool shown);
    // Showing the tick hides the notification.
    void ShowTick(bool shown);
    // A shown tick keeps the notification hidden.
    void ShowNotification(bool shown);
    bool IsNotificationShown() const;
    // The Zorb section's round lock: its group and the group's own parts.
    void SetRoundLocked(bool locked);
    bool IsRoundLocked() const { return m_roundLocked; }
    // Panel 0 tower, 1 Zorbs, 2 power; a higher panel is reported and changes nothing.
    void ShowCantAfford(bool cantAfford, std::ptrdiff_t panel);
    bool IsCantAfford(std::ptrdiff_t panel) const;
    void SetGreyedOut(bool greyed);
    void SetColourMultiplier(bool active, const std::array<float, 4> &multiplier);

    // Makes the object a child of the item and draws it in that layer until the next rebuild.
    void AddToLayer(CBasePositionableObject *object, std::size_t layer);
    void RenderLayer(std::size_t layer);

    void Process(const float &dt) override;
    // The sparkles advance in Process only, by the capped step.
    void ProcessAll(const float &dt) override;
    void Render(bool withChildren) override;
    // Skips the parts container and what is drawn by layer.
    void RenderChildren() override;
    void DeleteChildren() override;

    const SBattleCardInfo *GetCard() const { return m_card; }
    // A closed slot: the face-down card drawn for an unknown or hidden card.
    bool IsLockedPlaceholder() const { return m_lockedPlaceholder; }
    eBattleCardDisplayType GetDisplayType() const { return m_type; }
    eBattleCardDisplaySize GetDisplaySize() const { return m_size; }
    bool IsMini() const { return m_size == eBattleCardDisplaySize_Mini; }
    eBattleCardLockType GetLockType() const { return m_lock; }
    bool IsFeatured() const { return m_featured; }
    bool IsGreyedOut() const { return m_colourActive; }
    // The colour multiplier in use (red, green, blue, alpha); all ones when none is active.
    std::array<float, 4> GetColourMultiplier() const
    {
        return m_colourActive ? m_colour : std::array<float, 4> {1.0f, 1.0f, 1.0f, 1.0f};
    }
    const std::vector<CBasePositionableObject *> &GetLayer(std::size_t layer) const { return m_layers.at(layer); }
    CBasePositionableObject &GetParts() { return m_parts; }
    CCompoundSprite *GetFrame() const { return m_frame; }
    CSprite *GetGlow() const { return m_glow; }
    CSprite *GetTick() const { return m_tick; }
    CCompoundSprite *GetNotification() const { return m_notification; }
    CCompoundSprite *GetStroke() const { return m_stroke; }
    CCompoundSprite *GetLightBeam() const { return m_lightBeam; }
    CBasePositionableObject *GetRoundLockGroup() const { return m_roundLock; }
    CColouredQuad *GetCantAffordCover(std::size_t panel) const { return panel < 3 ? m_cantAfford[panel] : nullptr; }
    CParticleEmitterObject *GetSparkles() const { return m_sparkles; }

    // Builds one section; the root is returned unparented. Costs go under costParent; layers points to
    // kLayerCount lists.
    static CBasePositionableObject *CreateSection(CGameSystemPointers &pointers, const SBattleCardSection *section,
                                                  eBattleCardDisplayType type, eBattleCardDisplaySize size,
                                                  eBattleCardDisplayPanel panel, CBasePositionableObject *costParent,
                                                  CBasePositionableObject *unused,
                                                  std::vector<CBasePositionableObject *> *layers,
                                                  eBattleCardLockType lock, bool featured, bool showFeatures,
                                                  bool inGame);

private:
    static CBasePositionableObject *BuildSection(CTextureManager *textures, CFontManager *fonts,
                                                 CGameSystemPointers *pointers, const SBattleCardSection *section,
                                                 eBattleCardDisplayType type, eBattleCardDisplaySize size,
                                                 eBattleCardDisplayPanel panel, CBasePositionableObject *costParent,
                                                 std::vector<CBasePositionableObject *> *layers,
                                                 eBattleCardLockType lock, bool featured, bool showFeatures,
                                                 bool inGame);
    void Rebuild();
    void ClearParts();
    float CostMultiplierProduct() const;
    void ApplyColourMultiplier();
    void Enter(CBasePositionableObject *object, std::size_t layer, CBasePositionableObject *parent);

    CGameSystemPointers *m_pointers;
    CTextureManager *m_textures = nullptr;
    CFontManager *m_fonts = nullptr;
    const SBattleCardInfo *m_card;
    eBattleCardDisplayType m_type;
    eBattleCardDisplaySize m_size;
    CBasePositionableObject m_parts;
    CSprite *m_glow = nullptr;
    CCompoundSprite *m_lightBeam = nullptr;
    float m_costProduct = 1.0f;
    CParticleEmitterObject *m_sparkles = nullptr; // owned; outside the parts container
    CSprite *m_tick = nullptr;
    CCompoundSprite *m_notification = nullptr;
    CCompoundSprite *m_stroke = nullptr;
    CCompoundSprite *m_frame = nullptr;
    CBasePositionableObject *m_roundLock = nullptr;
    bool m_roundLocked = false;
    std::array<CColouredQuad *, 3> m_cantAfford {};
    std::array<float, 4> m_colour {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_colourActive = false;
    bool m_lockedPlaceholder;
    eBattleCardLockType m_lock = eBattleCardLock_Unlocked;
    bool m_inGame;
    bool m_featured = false;
    tLayers m_layers;
};
