/*
 * Puts the offline store's purchase question to the player and words the alert for a purchase that
 * did not pay. Ask wraps the store's callback in a CAnswerAction that the confirmation screen
 * calls, while NoticeFor chooses a text that Tell shows. Both screens are opened through Open, at
 * the same depth.
 */
#include "Game/UI/Screens/Menu/Store/PurchaseQuestion.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/StoreDisplayBuilders.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Screens.h"

#include <memory>
#include <utility>

namespace PurchaseQuestion
{
namespace
{
// Hands the player's choice to the store once; a question closed without one cancels.
class CAnswerAction final : public IConfirmationResultAction
{
public:
    explicit CAnswerAction(CStoreInterface::tPurchaseAnswer answer) : m_answer(std::move(answer)) {}
    ~CAnswerAction() override { Answer(false); }
    void OnYes() override { Answer(true); }
    void OnNo() override { Answer(false); }

private:
    // Passes on the first answer only. After OnYes has answered true, the destructor's false stops
    // at the empty test.
    void Answer(bool pay)
    {
        if (!m_answer)
            return;
        // The callback is taken out and the member emptied before the call, so that closing the
        // question from inside the callback cannot answer twice. A moved-from function need not be
        // empty, hence the explicit null.
        const CStoreInterface::tPurchaseAnswer answer = std::move(m_answer);
        m_answer = nullptr;
        answer(pay);
    }
    CStoreInterface::tPurchaseAnswer m_answer;
};

bool Open(CGameSystemPointers &systems, const char *name, IScreenData *data)
{
    CScreenManager *screens = systems.m_pScreenManager;
    CZorbsBaseScreen *screen =
        screens != nullptr ? GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), &systems) : nullptr;
    if (screen == nullptr)
        return false;
    screens->AddScreen(screen, data, 0, kDepth);
    return true;
}
} // namespace

// Falls back to the generic id when the title is empty, and leaves out " for" and the price when
// there is no price text.
std::string QuestionText(const SProductInfo &product)
{
    const std::string name = !product.title.empty() ? product.title : product.genericId;
    const std::string price = GetProductPriceText(product);
    return "Buy " + name + (price.empty() ? std::string() : " for " + price) +
           "?\nThis store is offline: no money is taken.";
}

void Ask(CGameSystemPointers &systems, const SProductInfo &product, const CStoreInterface::tPurchaseAnswer &answer)
{
    SConfirmationScreenData question(nullptr, new CAnswerAction(answer), kTitle, QuestionText(product));
    question.sYesText = "BUY";
    question.sNoText = "CANCEL";
    question.sButtonNameSuffix = kButtonSuffix;
    question.eStyle = eConfirmationStyle_MainMenu;
    // Without a screen the action goes with the data, and its close without an answer cancels.
    Open(systems, CConfirmationScreen::kName, &question);
}

// A null error means a cancel. An error without a description still gets a reason, so the text
// begins "The store did not answer."
SNotice NoticeFor(const SStoreError *error)
{
    if (error == nullptr)
        return {"PURCHASE CANCELLED", "Nothing was bought and no money was taken."};
    const std::string reason =
        !error->localisedDescription.empty() ? error->localisedDescription : std::string("The store did not answer");
    if (error->deferred)
        return {"PURCHASE PENDING", reason + ".\nIt is given to you once it is approved."};
    return {"PURCHASE FAILED", reason + ".\nNothing was bought and no money was taken."};
}

void Tell(CGameSystemPointers &systems, const SNotice &notice)
{
    SAlertScreenData alert(nullptr, notice.title, notice.text);
    Open(systems, CAlertScreen::kName, &alert);
}
} // namespace PurchaseQuestion
