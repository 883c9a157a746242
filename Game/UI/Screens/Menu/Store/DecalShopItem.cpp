/*
 * Runs one shop card frame by frame: it asks the asset bag for the card's sheets while they are
 * needed, steps the shrink-and-grow refresh and turns the free card to the side that fits the ad
 * answer. A refresh goes from idle through hiding to showing and back to idle. The midpoint
 * callback runs between the two phases, so the owner can change the card while its parts are
 * shrunk away. Nothing moves by itself: StartHideAnimation begins a refresh and Process has to be
 * called for it to advance.
 */
#include "Game/UI/Screens/Menu/Store/DecalShopItem.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Screens/Menu/Store/DecalShopRules.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "Utilities/Misc/AssetBag.h"

#include <algorithm>
#include <cmath>


CDecalShopItem::CDecalShopItem(std::string name, std::vector<std::string> sheets, bool isBundle, std::int32_t cost,
                               std::string productId, bool isLimitedEdition, CGameSystemPointers *systems)
    : m_Name(std::move(name)), m_Sheets(std::move(sheets)), m_IsBundle(isBundle), m_Cost(cost),
      m_ProductId(std::move(productId)), m_IsLimitedEdition(isLimitedEdition),
      m_textures(systems != nullptr ? systems->m_pTextureManager : nullptr)
{
    if (systems != nullptr && systems->m_pTextureManager != nullptr)
        m_AssetBag.reset(new CAssetBag(systems, "DecalShopItem"));
}

CDecalShopItem::~CDecalShopItem()
{
    m_Running.clear();
    m_OnMidpoint = nullptr;
    if (m_AssetBag)
        m_AssetBag->StopUsingAll();
}

// An override of 0 or more decides alone; the default of -1 leaves the answer to m_visible.
bool CDecalShopItem::IsInView() const { return m_inViewOverride >= 0 ? m_inViewOverride != 0 : m_visible; }

CFlipCard *CDecalShopItem::GetCard() const
{
    for (const CBasePositionableObject &child : GetChildren())
        if (const auto *card = dynamic_cast<const CFlipCard *>(&child))
            return const_cast<CFlipCard *>(card);
    return nullptr;
}

void CDecalShopItem::Render(bool withChildren)
{
    if (IsInView())
        CBaseScrollerItem::Render(withChildren);
}

void CDecalShopItem::Stream()
{
    if (!m_AssetBag || m_textures == nullptr)
        return;
    // An animating card counts as active even when it is out of view, so its pictures are not
    // released halfway through a refresh.
    const bool active = IsInView() || m_AnimState != eIdle;
    m_SheetTextures.resize(m_Sheets.size(), nullptr);
    for (std::size_t i = 0; i < m_Sheets.size(); ++i)
    {
        const std::string &sheet = m_Sheets[i];
        // The manager keeps a texture for its lifetime: looked up by name until it is found, then kept.
        const CTexture *&texture = m_SheetTextures[i];
        if (texture == nullptr)
            texture = m_textures->GetTexture(sheet);
        if (texture == nullptr)
            continue;
        switch (DecalShopRules::StreamStep(active, texture->GetState()))
        {
        case DecalShopRules::eStream::Load:
            ++m_loadRequests;
            m_AssetBag->StartUsing(CAssetBag::eAssetType_Texture, sheet);
            break;
        case DecalShopRules::eStream::Release:
            ++m_releaseRequests;
            m_AssetBag->StopUsing(CAssetBag::eAssetType_Texture, sheet, true);
            break;
        case DecalShopRules::eStream::Keep:
            break;
        }
    }
}

void CDecalShopItem::Step(float dt)
{
    if (m_AnimState == eIdle)
        return;
    ShopScaleSteps::Advance(m_Running, dt, m_AnimState == eHiding);
    if (!m_Running.empty())
        return;
    if (m_AnimState == eShowing)
    {
        m_AnimState = eIdle;
        // StartShowAnimation cleared the flag, so it is set here only if a hide was asked for
        // during this growth.
        if (m_HideAgain)
            StartHideAnimation();
    }
    else
    {
        // The state is still eHiding, so a hide asked for inside the callback is ignored. What the
        // callback does to m_RestingScale and m_BottomObjects counts for the growth, because
        // StartShowAnimation reads both afterwards.
        if (m_OnMidpoint)
            m_OnMidpoint(this);
        StartShowAnimation();
    }
}

void CDecalShopItem::Process(const float &dt)
{
    CBaseScrollerItem::Process(dt);
    Stream();
    Step(dt);
    // The free-medallions card follows whether a rewarded ad may be offered.
    if (m_Name.empty() && m_BuyButton != nullptr && m_AdAllowed)
    {
        CFlipCard *card = GetCard();
        const std::uint32_t wanted = m_AdAllowed() ? 0 : 1;
        // A running flip is left to finish; if the answer changed meanwhile, a later frame turns
        // the card again.
        if (card != nullptr && !card->IsFlipping() && card->GetCurrent() != wanted)
            card->FlipTo(wanted);
    }
}

void CDecalShopItem::StartHideAnimation()
{
    if (m_AnimState == eShowing)
    {
        m_HideAgain = true;
        return;
    }
    if (m_AnimState == eHiding)
        return;
    m_AnimState = eHiding;
    // The second value staggers the parts: 0.25, 0.40 and 0.55 for indexes 0, 1 and 2.
    for (std::size_t i = 0; i < m_BottomObjects.size(); ++i)
        m_Running.push_back({m_BottomObjects[i], 0.25f + 0.15f * static_cast<float>(i), 0.2f, 1.0f, 0.0f, false});
    for (CBasePositionableObject *object : {m_Examples, m_ActiveTick})
        if (object != nullptr)
            m_Running.push_back({object, 0.0f, 0.15f, m_RestingScale, 0.0f, false});
    for (const SRun &run : m_Running)
        run.object->SetScale(run.from, run.from);
}

void CDecalShopItem::StartShowAnimation()
{
    m_HideAgain = false;
    m_AnimState = eShowing;
    for (std::size_t i = 0; i < m_BottomObjects.size(); ++i)
    {
        m_BottomObjects[i]->SetShown(true);
        m_Running.push_back({m_BottomObjects[i], 0.25f + 0.25f * static_cast<float>(i), 0.15f, 0.0f, 1.0f, true});
    }
    if (m_Examples != nullptr)
    {
        m_Examples->SetShown(true);
        m_Running.push_back({m_Examples, 0.0f, 0.2f, 0.0f, m_RestingScale, true});
    }
    // The tick is not made visible here as the examples are: the owner decides that, and shows it
    // only for the active decal.
    if (m_ActiveTick != nullptr)
        m_Running.push_back({m_ActiveTick, 0.0f, 0.2f, 0.0f, m_RestingScale, true});
}
