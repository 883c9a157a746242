#include "Game/UI/Screens/Menu/RecordingPopup.h"

#include <gtest/gtest.h>

namespace RecordingPopupTestDetail
{
// The message: the last recording when offered; else whether the device records (the desktop does not, and only
// the menu's press by name, which no button makes, opens the popup there without a recorder).
TEST(RecordingPopup, TheMessageOffersTheRecordingOrSaysWhetherTheDeviceRecords)
{
    using eMessage = CRecordingPopup::eMessage;
    EXPECT_EQ(CRecordingPopup::ChooseMessage(true, true), eMessage::LastRecording);
    EXPECT_EQ(CRecordingPopup::ChooseMessage(false, true), eMessage::CanRecord);
    EXPECT_EQ(CRecordingPopup::ChooseMessage(false, false), eMessage::CannotRecord);
}
} // namespace RecordingPopupTestDetail
