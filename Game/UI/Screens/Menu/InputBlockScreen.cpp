/*
 * Shows a centred status line, with an optional spinner above it, in a popup that is flagged to
 * block input. Init builds the widgets from the opening record, then subscribes to text events,
 * and HandleEvent replaces the status line when one arrives. The base class's content root holds
 * the widgets, so the pointers kept here are borrowed. Uninit drops them before the base tears
 * down.
 */
#include "Game/UI/Screens/Menu/InputBlockScreen.h"

#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"

namespace
{
constexpr const char *kBlockSheet = "lobby_screen";
constexpr const char *kBlockWheel = "loading_wheel";
constexpr float kBlockWheelY = -50.0f;
}

CInputBlockScreen::CInputBlockScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CInputBlockScreen::~CInputBlockScreen()
{
    // Repeats the unsubscribe from Uninit, so a screen destroyed without Uninit doesn't stay
    // registered for events.
    CObserver<CInputBlockScreenTextEvent>::Subscribe(nullptr);
}

void CInputBlockScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kBlockSheet);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    m_status = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, "", SPRITE_ALIGNMENT_CENTRE,
                                    SPRITE_ALIGNMENT_CENTRE);
    m_contentRoot->AddChild(m_status);
    RegisterText("status", m_status);
    // With no record, or one of another type, the popup keeps an empty line, no wheel and the
    // base's dimming.
    if (const auto *record = dynamic_cast<const SInputBlockScreenData *>(data))
    {
        if (!record->sText.empty())
            m_status->SetText(record->sText);
        if (record->bShowLoadingWheel)
        {
            m_wheel = new CSpinner(m_pTextureManager != nullptr
                                       ? m_pTextureManager->GetSpriteInfoPtr(kBlockSheet, kBlockWheel)
                                       : nullptr);
            m_contentRoot->AddChild(m_wheel);
            m_wheel->SetY(kBlockWheelY);
        }
        if (record->bDarkBackdrop)
            m_fullDimAlpha = kDarkBackdropAlpha;
    }
    // Subscribed last, once the status text exists for an event to write to.
    CObserver<CInputBlockScreenTextEvent>::Subscribe(m_pEventManager);
}

void CInputBlockScreen::Uninit()
{
    UnregisterText("status");
    m_status = nullptr;
    m_wheel = nullptr;
    CObserver<CInputBlockScreenTextEvent>::Subscribe(nullptr);
    CPopupScreenBase::Uninit();
}

void CInputBlockScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
}

void CInputBlockScreen::HandleEvent(CInputBlockScreenTextEvent *event, bool &)
{
    // The status is null before Init and after Uninit. The stop flag is left alone, so this
    // handler doesn't end the event's delivery.
    if (m_status != nullptr)
        m_status->SetText(event->sText);
}
