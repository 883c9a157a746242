#include "Game/UI/Screens/Menu/RecordingPopup.h"

#include <gtest/gtest.h>

namespace RecordingPopupTestDetail
{
// The message: the last recording when offered; else whether the device records.
TEST(RecordingPopup, TheMessageOffersTheRecordingOrSaysWhetherTheDeviceRecords)
{
    using eMessage = CRecordingPopup::eMessage;
    EXPECT_EQ(CRecordingPopup::ChooseMessage(true, true), eMessage::LastRecording);
    EXPECT_EQ(CRecordingPopup::ChooseMessage(false, true), eMessage::CanRecord);
    EXPECT_EQ(CRecordingPopup::ChooseMessage(false, false), eMessage::CannotRecord);
}
} // namespace RecordingPopupTestDetail
