// The camera: the error when nobody can be photographed and the tick it
// skips.

#include <gtest/gtest.h>

#include "Dialogs/BabyPhotos.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/CDlgGlobals.h"
#include "Graphics/DibUtil.h"
#include "Objects/ObjectTypes.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowClass.h"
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
        g_ShlGlobals->ConstructBabyPhotoEngineForTesting();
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

TEST_F(PhotoShootTest, TheWindowTakesItsSavedPlaceOnlyWhenValidAndSaveCancelledDiscardsThePicture)
{
    BabyPhotos& photos = *g_ShlGlobals->get_baby_photo_engine();
    const std::string bmp = SolidBmp(40, 30, plat::ColorQuad{0, 0, 255, 0});
    m_Sandbox.Write("shot.bmp", bmp);
    const XRect work = g_ShlGlobals->GetWorkspaceRect();
    struct Case {
        XRect saved;
        bool used;
    };
    const Case cases[] = {
        {XRect(30, 40, 330, 340), true},
        {XRect(30, 40, 30, 340), false},                               // no width
        {XRect(-1, 40, 300, 340), false},                              // off the left
        {XRect(work.right - 40, 40, work.right + 200, 340), false},    // too far right
        {XRect(30, work.bottom - 40, 330, work.bottom + 200), false},  // too far down
    };
    for (const Case& c : cases) {
        g_DlgGlobals->m_photoDialogPosition = c.saved;
        photos.m_Picture = OpenDIB((m_Sandbox.Program() / "shot.bmp").c_str());
        ASSERT_NE(photos.m_Picture, nullptr);
        plat::WindowHandle window = plat::CreateModelessDialog(plat::ProgramModule(), photo_dialog::Id,
                                                               g_ShlGlobals->m_hMainWindow, BabyPhotos::PhotoDlgProc, 1);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(g_DlgGlobals->m_photoDialogOpen);
        plat::Rect r;
        plat::GetWindowScreenRect(window, r);
        EXPECT_EQ(r.left == c.saved.left && r.top == c.saved.top, c.used) << c.saved.left << "," << c.saved.top;
        // One baby: only "Take Another Photo"; the refresh with nobody out
        // leaves it on.
        EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDialogItem(window, photo_dialog::TakeAnother)));
        EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDialogItem(window, photo_dialog::TakeOther)));
        plat::SendDialogMessage(window, cMsgHostOpenChanged, c_FuzloMsgTag, 0);
        EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDialogItem(window, photo_dialog::TakeAnother)));
        EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDialogItem(window, photo_dialog::TakeAll)));
        // Save, then Cancel in the save dialog: no file, the window closed,
        // the picture freed, the place kept.
        m_Backend->QueueDialogAnswer({{}, plat::kIdCancel});
        plat::SendDialogMessage(window, plat::msg::Command, photo_dialog::Save, 0);
        EXPECT_EQ(photos.m_Picture, nullptr);
        EXPECT_EQ(photos.m_Window, nullptr);
        EXPECT_FALSE(g_DlgGlobals->m_photoDialogOpen);
        EXPECT_EQ(g_DlgGlobals->m_hModelessDialog, nullptr);
        EXPECT_EQ(g_DlgGlobals->m_photoDialogPosition.left, r.left);
        EXPECT_FALSE(std::filesystem::exists(m_Sandbox.Program() / "BabyPix" / "cubbit0.bmp"));
    }
}

} // namespace
