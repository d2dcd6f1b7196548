// The camera: the error when nobody can be photographed and the tick it
// skips.

#include <gtest/gtest.h>

#include "Dialogs/BabyPhotos.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/CDlgGlobals.h"
#include "OptionsFixture.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

namespace {

class PhotoShootTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        g_DlgGlobals->LoadGlobals();
        g_Oberon.KillOberon();
        auto* room = new DownloadArea;
        room->SetAreaName("Kitchen");
        room->RealInitArea();
        g_Oberon.SetHere(*room);
        m_Backend->ClearLogs();
    }
    void TearDown() override
    {
        g_Oberon.KillOberon();
        OptionsFixture::TearDown();
    }
};

TEST_F(PhotoShootTest, WithNobodyOutThePhotoIsRefusedAndTheNextTickIsSkipped)
{
    BabyPhotos photos;
    // What the message box leaves of the skip count by itself.
    g_DlgGlobals->m_SkipTimerMsg = 0;
    BabyPhotos::DoPhotoError(eErrNobodyToPhotograph, 0, nullptr);
    const int32_t byTheBox = g_DlgGlobals->m_SkipTimerMsg;
    m_Backend->ClearLogs();
    g_DlgGlobals->m_SkipTimerMsg = 0;
    photos.DoPhotoDialog(ePhotoType_Normal, nullptr);
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find("There are no Cubbit out to photograph"), std::string::npos);
    EXPECT_EQ(g_DlgGlobals->m_SkipTimerMsg, byTheBox + 1);
    EXPECT_EQ(photos.m_Picture, nullptr);
    EXPECT_EQ(g_DlgGlobals->m_hModelessDialog, nullptr);
}

} // namespace
