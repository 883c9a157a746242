/*
 * Shows a one-button popup described by an SAlertScreenData. Init copies that record, then builds
 * the backdrop, box, texts and button from it; Place lays them out around the display's centre, at
 * the end of Init and again in each Process. A click comes back through ButtonPressed, which tells
 * the record's delegate and may close the screen. The base class is given raw pointers to the
 * button and the texts, so Uninit takes them back before it frees the objects.
 */
#include "Game/Screens/AlertScreen.h"

#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Input/Input.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace
{
constexpr float kAlertTitleRise = 70.0f;
constexpr float kAlertButtonDrop = 70.0f;
constexpr float kAlertMessageWidth = 300.0f;
// Left edge of a left-aligned message, from the centre: half of the 300 wrap width, so the text
// spans -150 to 150 at scale 1.
constexpr float kAlertMessageLeft = -150.0f;
constexpr std::uint8_t kAlertBackdropAlpha = 128;
}

CAlertScreen::CAlertScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CAlertScreen::~CAlertScreen()
{
    // Covers deletion without Uninit; after Uninit m_button is null.
    if (m_button)
        RemoveButton(m_button.get());
}

void CAlertScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet);
    StartUsingAsset(CAssetBag::eAssetType_Font, kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kBodyFont);
}

void CAlertScreen::Init(IScreenData *data)
{
    // A null record or one of another type fails the cast and leaves the defaults. The copy must
    // come before the button is made, since GetButtonName reads m_data.buttonID.
    if (auto *record = dynamic_cast<SAlertScreenData *>(data))
        m_data = *record;
    CZorbsBaseScreen::Init(data);
    const SScreenMetrics *metrics = GetScreenMetrics();
    m_backdrop = std::make_unique<CColouredQuad>(0.0f, 0.0f, static_cast<float>(metrics->logicalWidth),
                                                 static_cast<float>(metrics->logicalHeight));
    m_backdrop->SetColourRGBA(0, 0, 0, kAlertBackdropAlpha, CColouredQuad::kAllCorners);
    if (m_pTextureManager != nullptr)
        if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(kLayoutFolder, kLayoutFile))
            m_box = std::make_unique<CCompoundSprite>(CVec2(), definition, nullptr);
    if (m_box)
        m_box->SetScale(m_data.boxScale, m_data.boxScale);

    const auto makeText = [this](const char *fontName, const std::string &text) {
        auto object = std::make_unique<CTextObject>();
        if (m_pFontManager != nullptr)
            if (boost::shared_ptr<CFont> font = m_pFontManager->GetFont(fontName))
                object->SetFont(font);
        object->SetText(text);
        object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        return object;
    };
    m_title = makeText(kTitleFont, m_data.title);
    m_title->SetColour(CRGBA(255, 222, 0, 255));
    m_message = makeText(kBodyFont, m_data.message);
    if (m_data.messageAlignment == 1)
        m_message->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    // Divided by the text scale so that the drawn line keeps its width: at 0.8 the wrap is 375,
    // and 375 * 0.8 gives 300. A scale of 0 or below divides by 1 instead.
    m_message->SetWrapWidth(true, kAlertMessageWidth / (m_data.messageScale > 0.0f ? m_data.messageScale : 1.0f));
    m_message->SetScale(m_data.messageScale, m_data.messageScale);
    m_buttonLabel = makeText(kBodyFont, m_data.buttonLabel);
    RegisterText("title", m_title.get());
    RegisterText("message", m_message.get());
    RegisterText("button", m_buttonLabel.get());

    SSpriteInfo *buttonSprite =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, kButtonSprite) : nullptr;
    m_button = std::make_unique<CSpriteButton>(m_pInput, GetButtonName(), buttonSprite, true, 0.0f, 0.0f);
    m_button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(m_button.get());
    Place();
}

void CAlertScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    if (m_button)
        RemoveButton(m_button.get());
    m_button.reset();
    UnregisterText("title");
    UnregisterText("message");
    UnregisterText("button");
    m_title.reset();
    m_message.reset();
    m_buttonLabel.reset();
    m_box.reset();
    m_backdrop.reset();
}

// Distances from the centre grow with boxScale, but the message's own offsets are added unscaled.
// On a 480 by 320 display at scale 1 the centre is (240, 160), the title sits at y 90, the button
// and its label at y 230. m_box stays null when its layout did not load.
void CAlertScreen::Place()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float x = static_cast<float>(metrics->logicalWidth / 2);
    const float y = static_cast<float>(metrics->logicalHeight / 2);
    const float scale = m_data.boxScale;
    if (m_backdrop)
        m_backdrop->SetPosition(x, y);
    if (m_box)
        m_box->SetPosition(x, y);
    if (m_title)
        m_title->SetPosition(x, y - kAlertTitleRise * scale);
    if (m_message)
    {
        const float left = m_data.messageAlignment == 1 ? kAlertMessageLeft * scale : 0.0f;
        m_message->SetPosition(x + left + m_data.messageOffsetX, y + m_data.messageOffsetY);
    }
    if (m_button)
        m_button->SetPosition(x, y + kAlertButtonDrop * scale);
    if (m_buttonLabel)
        m_buttonLabel->SetPosition(x, y + kAlertButtonDrop * scale);
}

void CAlertScreen::Process(const GameTime &time)
{
    Place();
    if (m_box)
        m_box->ProcessAll(time.elapsed);
}

void CAlertScreen::HandleInput(const GameTime &)
{
    ProcessButtons(this);
}

void CAlertScreen::Draw()
{
    // Back to front: the backdrop first, the label last so that it lies over the button.
    for (CBasePositionableObject *object : std::initializer_list<CBasePositionableObject *>{
             m_backdrop.get(), m_box.get(), m_title.get(), m_message.get(), m_button.get(), m_buttonLabel.get()})
        if (object != nullptr)
            object->Render(true);
}

void CAlertScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || button->GetName() != GetButtonName())
        return;
    // The delegate hears of the press before the close is requested. It is not owned, so it must
    // outlive the alert.
    if (m_data.delegate != nullptr)
        m_data.delegate->ButtonPressed(button, info);
    if (m_data.closeOnPress)
    {
        MarkForClose(this);
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
    }
}

bool CAlertScreen::HandleBackButton()
{
    // Only an alert that closes on its button closes on back.
    if (!m_data.closeOnPress)
        return false;
    // Closing this way does not call the delegate.
    MarkForClose(this);
    return true;
}
