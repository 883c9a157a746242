/*
 * Runs a menu page whose buttons slide in, wait for a press and slide out toward a target. Process
 * drives the states in order: transition in, idle, transition out, done. A press is held until its
 * button stops flashing, and ActOnPress then starts the exit, by default with the button's name as
 * the target. When the exit ends, ActOnTarget runs and the page closes. Init has to run before the
 * slides are used, since it binds them to the transitions.
 */
#include "Game/UI/Screens/Menu/MenuSlidingPage.h"

#include "Game/UI/Screens/Menu/MenuScreenData.h"

#include "Events/EventManager.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Graphics/Font/TextObject.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"

namespace
{
namespace Parts = MenuSubScreenParts;
}

CMenuSlidingPage::CMenuSlidingPage(const std::string &name, CGameSystemPointers *bundle)
    : CZorbsBaseScreen(name, bundle), m_slides(nullptr)
{
}

void CMenuSlidingPage::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    m_slides.Bind(m_pTransitions);
}

// Uninit empties the tree too; this covers a page destroyed without it.
CMenuSlidingPage::~CMenuSlidingPage() { m_Root.DeleteChildren(); }

void CMenuSlidingPage::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, Parts::kLabelFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, Parts::kSmallFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
}

// The button belongs to the page's tree, and its label is registered under the same name. Buttons
// other than Back join the slides here; Back is moved through its holder instead.
CFlashingButton *CMenuSlidingPage::CreateButton(const std::string &name, const std::string &label,
                                                const std::string &compound, bool back, const std::string &badge,
                                                float x, float y, const std::string &folder)
{
    CTextObject *text = nullptr;
    CFlashingButton *button = Parts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, &m_Root, name,
                                                label, compound, back, x, y, badge, text, folder);
    RegisterText(name, text);
    AddButton(button);
    if (!back)
        m_slides.Add(button);
    return button;
}

void CMenuSlidingPage::CreateBackButton()
{
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    m_pBackButton = CreateButton("Back", "BACK", Parts::kBackButton, true, std::string(), 0.0f, 0.0f);
    m_pBackHolder = new CBasePositionableObject();
    // The holder is made even when there is no button, because StepSlides passes it on each step.
    m_Root.AddChild(m_pBackHolder);
    if (m_pBackButton == nullptr)
        return;
    // CreateButton put the button directly under the root; it is taken out first so that it has a
    // single parent, the holder.
    m_Root.RemoveChild(m_pBackButton);
    m_pBackHolder->AddChild(m_pBackButton);
    PlaceBack();
}

void CMenuSlidingPage::PlaceBack()
{
    if (m_pBackButton != nullptr)
        m_pBackButton->SetPosition(Parts::BottomLeft(*m_pBackButton, 3.0f).Resolve());
}

// Called once the page's buttons exist. The pass with zero elapsed time updates the page without
// moving its clock on.
void CMenuSlidingPage::FinishInit()
{
    GameTime still;
    still.elapsed = 0.0f;
    Process(still);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CShowTitleEvent());
}

void CMenuSlidingPage::Uninit()
{
    CZorbsBaseScreen::Uninit();
    // The slides refer to the buttons, so they are cleared before the tree deletes them.
    m_slides.Clear();
    m_Root.DeleteChildren();
    m_pBackButton = nullptr;
    m_pBackHolder = nullptr;
    m_pPendingButton = nullptr;
}

void CMenuSlidingPage::Activate()
{
    CZorbsBaseScreen::Activate();
    StartSlidesIn();
}

void CMenuSlidingPage::StartSlidesIn() { m_slides.Start(); }

void CMenuSlidingPage::StartSlidesOut() { m_slides.StartOut(); }

bool CMenuSlidingPage::StepSlides() { return m_slides.Step(m_pBackHolder); }

void CMenuSlidingPage::ActOnPress(CFlashingButton *button) { StartTransitionOut(button->GetName()); }

void CMenuSlidingPage::Process(const GameTime &time)
{
    m_Root.ProcessAll(time.elapsed);
    if (m_ePageState == ePageTransitionIn || m_ePageState == ePageTransitionOut)
    {
        const bool finished = StepSlides();
        // Runs on the finishing step too, so whatever a derived page moves alongside also reaches
        // its end position.
        OnSlideStep();
        if (!finished)
            return;
        if (m_ePageState == ePageTransitionIn)
            m_ePageState = ePageIdle;
        else
        {
            // Set before ActOnTarget, so input, Back and requests for the store are refused during
            // that call. The page is marked for closing only after the target has been acted on.
            m_ePageState = ePageDone;
            ActOnTarget();
            MarkForClose(this);
        }
        return;
    }
    if (m_ePageState == ePageIdle && m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        CFlashingButton *pending = m_pPendingButton;
        // Cleared first, so the press is handled once and ActOnPress starts with none pending.
        m_pPendingButton = nullptr;
        ActOnPress(pending);
    }
}

void CMenuSlidingPage::HandleInput(const GameTime &time)
{
    (void)time;
    if (m_ePageState == ePageIdle && m_pPendingButton == nullptr)
        ProcessButtons(this);
}

void CMenuSlidingPage::Draw() { m_Root.Render(true); }

bool CMenuSlidingPage::HandleBackButton()
{
    // False leaves the press unhandled: during a slide, while a button flashes, or when the
    // derived page blocks it.
    if (m_ePageState != ePageIdle || m_pPendingButton != nullptr || IsBackBlocked())
        return false;
    GoBack();
    return true;
}

// Accepts only the store, and only while idle. A refusal leaves the data with the caller;
// accepting takes it and starts the exit.
bool CMenuSlidingPage::CloseToStore(const std::string &screenName, std::unique_ptr<IScreenData> &data,
                                    const std::string &returnButton)
{
    if (m_ePageState != ePageIdle || screenName != "StoreScreen")
        return false;
    m_sNextScreenName = screenName;
    m_pNextScreenData = std::move(data);
    // Only data of the store's type gets the return details; null or other data passes on
    // unchanged. An empty return screen stands for the main menu, where returnButton becomes the
    // pending button.
    if (auto *store = dynamic_cast<SStoreScreenData *>(m_pNextScreenData.get()))
    {
        store->sReturnScreen.clear();
        store->sReturnButton = returnButton;
    }
    StartTransitionOut("Store");
    return true;
}

void CMenuSlidingPage::HoldPress(CBaseButton *button)
{
    // Only flashing buttons are held, since Process waits for the flash to end.
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        m_sTarget = button->GetName();
        m_pPendingButton = flashing;
    }
}

void CMenuSlidingPage::GoBack() { StartTransitionOut("Back"); }

// Leaves with an empty target, so no button name is given to ActOnTarget's stage.
void CMenuSlidingPage::TransitionOut() { StartTransitionOut(std::string()); }

// Does not test the state itself: callers that must wait for an idle page check that first. The
// state set here makes Process step the slides and stops further presses.
void CMenuSlidingPage::StartTransitionOut(const std::string &target)
{
    m_sTarget = target;
    StartSlidesOut();
    m_ePageState = ePageTransitionOut;
}

void CMenuSlidingPage::HandleEvent(ScreenResizedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    PlaceBack();
}
