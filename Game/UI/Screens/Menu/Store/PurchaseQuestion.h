#pragma once

#include "IAP/StoreInterface.h"

#include <string>

class CGameSystemPointers;

// The question the desktop's offline store asks in place of a platform's payment sheet: the product, its price
// and that no money is taken, answered BUY or CANCEL; and the alert that tells the player of a purchase the
// store did not pay. Both open over every screen, so the screen that asked shows them. Main thread.
namespace PurchaseQuestion
{
// The question's buttons are "ConfirmYes" and "ConfirmNo" followed by this.
constexpr const char *kButtonSuffix = "Purchase";
constexpr const char *kTitle = "CONFIRM PURCHASE";
// Over the popups (-10) and the input blockers (-20).
constexpr float kDepth = -30.0f;

std::string QuestionText(const SProductInfo &product);
// Opens the question; the answer hears BUY as true and CANCEL, the back key or a close without an answer as
// false. Without a screen to show, the answer is false at once.
void Ask(CGameSystemPointers &systems, const SProductInfo &product, const CStoreInterface::tPurchaseAnswer &answer);

// What the player is told of a request that did not pay: a cancel (error null) or a failure.
struct SNotice
{
    std::string title;
    std::string text;
};
SNotice NoticeFor(const SStoreError *error);
void Tell(CGameSystemPointers &systems, const SNotice &notice);
} // namespace PurchaseQuestion
