/*
 * Drives the General Options dialog with scripted answers and checks what it shows, what it
 * changes at once and what it stores only on OK. A test fills the sandbox with chests, sets the
 * globals, then runs the dialog; the answer carries box settings, a closing button and actions
 * performed in order while the dialog is up. Results are read from the dialog's record, from
 * values the actions captured, and from the globals afterwards. Muting, resetting warnings and
 * choosing a chest take effect immediately and survive Cancel, whereas the wallpaper name and the
 * shortcut are checked after OK.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Dialogs/DialogBitmaps.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "World/Sprite_Case.h"
#include "OptionsFixture.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/System/TextCase.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Sound/DirectMusicEngine.h"

namespace {

namespace go = general_options;
using plat::ClickControl;
using plat::DialogAnswer;
using plat::ScrollControl;

constexpr plat::ColorQuad cRed{0, 0, 255, 0};  // blue, green, red

using GeneralOptionsTest = OptionsFixture;

// What the chosen chest shows: PaintToyChestChoice into a picture of the
// dialog's client area, and the number of red pixels inside the frame.
struct Shown {
    bool painted = false;
    int redPixels = 0;
    std::string name;
};

// Must be called while the dialog is open, since it paints from the dialog and reads its text. The
// callback sees one pixel at a time and counts only exact full red, the colour the good thumbnails
// are filled with.
Shown PaintChoice(plat::WindowHandle dialog)
{
    Shown shown;
    shown.painted = PaintChestChoiceInto(dialog, [&](uint32_t pixel) { shown.redPixels += pixel == 0xFF0000; });
    shown.name = plat::GetDialogItemText(dialog, go::ChestName);
    return shown;
}

TEST_F(GeneralOptionsTest, OpensWithTheSettingsAndOkStoresTheBoxesLeavingTheOthersAlone)
{
    AddChest("Wood");
    CShlGlobals& g = *g_ShlGlobals;
    g.m_wantBannerHelp = false;
    g.m_playSoundEffects = true;
    g.m_onlySoundInFront = true;
    g.m_autoSavePhotos = true;
    g.m_turnOffBubbles = true;
    g.m_startInFullscreen = true;
    // Settings the template has no boxes for.
    g.m_coverMouseHole = true;
    g.m_playAreaSounds = false;
    g.m_wantDoorLocked = true;

    // Only three boxes are changed here; the others must come back from the dialog as they were
    // loaded.
    Run(DialogAnswer{{{go::Tips, true}, {go::AutoSavePhotos, false}, {go::Bubbles, false}}, plat::kIdOk});

    const plat::DialogRecord* r = Record(cGeneralOptionsDialog);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->title, "General Options");
    // The record holds the boxes as the dialog opened, before the answer was applied: Tips is
    // still off and AutoSavePhotos still on, the reverse of what is stored below.
    EXPECT_FALSE(r->checks.at(go::Tips));
    EXPECT_TRUE(r->checks.at(go::Sounds));
    EXPECT_TRUE(r->checks.at(go::OnlySoundInFront));
    EXPECT_TRUE(r->checks.at(go::AutoSavePhotos));
    EXPECT_TRUE(r->checks.at(go::Bubbles));
    EXPECT_FALSE(r->checks.at(go::StartAtLogin));
    EXPECT_EQ(r->result, plat::kIdOk);

    EXPECT_TRUE(g.m_wantBannerHelp);
    EXPECT_TRUE(g.m_playSoundEffects);
    EXPECT_TRUE(g.m_onlySoundInFront);
    EXPECT_FALSE(g.m_autoSavePhotos);
    EXPECT_FALSE(g.m_turnOffBubbles);
    // Started true and ends false although the answer never mentions it, unlike the three settings
    // below, which keep their values.
    EXPECT_FALSE(g.m_startInFullscreen);
    EXPECT_TRUE(g.m_coverMouseHole);
    EXPECT_FALSE(g.m_playAreaSounds);
    EXPECT_TRUE(g.m_wantDoorLocked);
    EXPECT_EQ(g.m_interfaceActive, 0);
}

TEST_F(GeneralOptionsTest, SoundsBoxMutesAndRestoresTheMusicAtOnceAndDisablesFrontOnly)
{
    AddChest("Wood");
    DirectMusicEngine* music = g_ShlGlobals->get_direct_music_engine();
    ASSERT_NE(music, nullptr);
    // Muted at 30: opening with sounds on brings 30 back.
    music->set_volume_percent(30.0);
    music->mute();
    // Each look notes whether the front-only box is enabled, together with the music volume at
    // that moment.
    std::vector<std::pair<bool, double>> seen;
    auto look = [&](plat::WindowHandle dialog) {
        seen.emplace_back(plat::IsWindowEnabled(plat::GetDialogItem(dialog, go::OnlySoundInFront)), music->GetVolumeForTesting());
    };
    Run(DialogAnswer{{}, plat::kIdCancel, 0, {}, {look, ClickControl(go::Sounds), look, ClickControl(go::Sounds), look}});

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(true, 30.0));
    // -10000 is the volume the engine reports while muted.
    EXPECT_EQ(seen[1], std::make_pair(false, -10000.0));
    EXPECT_EQ(seen[2], std::make_pair(true, 30.0));
    EXPECT_TRUE(g_ShlGlobals->m_playSoundEffects);

    // Opening with sounds off mutes; OK with sounds on again un-mutes.
    g_ShlGlobals->m_playSoundEffects = false;
    seen.clear();
    Run(DialogAnswer{{{go::Sounds, true}}, plat::kIdOk, 0, {}, {look}});
    ASSERT_EQ(seen.size(), 1u);
    // The answer ticks Sounds, yet the look still finds the dialog as it opened, muted and with
    // front-only disabled. The volume is back at 30 once OK has closed it.
    EXPECT_EQ(seen[0], std::make_pair(false, -10000.0));
    EXPECT_EQ(music->GetVolumeForTesting(), 30.0);
    EXPECT_TRUE(g_ShlGlobals->m_playSoundEffects);
}

TEST_F(GeneralOptionsTest, ResetTurnsEveryWarningOnEvenWhenCancelled)
{
    AddChest("Wood");
    CDlgGlobals& d = *g_DlgGlobals;
    // The switches live in two globals objects, so they are gathered as pointers. All start false,
    // so a true afterwards can only come from this run.
    std::vector<bool*> warnings = {&d.m_confirmWebLaunch, &d.m_warnUsedNametag, &d.m_warnAboutMonitor,
        &d.m_warnAboutSoundInit, &d.m_warnAboutNoACM, &d.m_warnAboutBadACM, &d.m_warnAbout8BitSound,
        &d.m_warnAboutMakingPet, &d.m_warnAboutPerformance, &d.m_warnAboutWorkspace, &d.m_warnAboutNoBreed,
        &d.m_warnAboutNoBreed2, &d.m_warnAboutNoVoiceRec, &d.m_warnAboutNoFamilyModel, &d.m_warnAboutCleanUpVoda,
        &d.m_warnAboutTurnMicOn, &g_SSvGlobals->m_ssvShowcaseMsg};
    for (bool* w : warnings)
        *w = false;

    // Reset is clicked before Cancel closes the dialog, and Cancel does not take it back.
    Run(DialogAnswer{{}, plat::kIdCancel, 0, {}, {ClickControl(go::Reset)}});

    for (size_t i = 0; i < warnings.size(); ++i)
        EXPECT_TRUE(*warnings[i]) << "switch " << i;
}

TEST_F(GeneralOptionsTest, ScrollingChoosesTheChestAtOnceByTheScrollRulesAndCancelKeepsIt)
{
    // Sorted without regard to case: Ash, beech, Cedar, elm, Fir, Oak.
    for (const char* name : {"Oak", "elm", "Ash", "Fir", "beech", "Cedar"})
        AddChest(name);
    Sprite_Case::set_case_instance_type("Ash");

    struct Step {
        uint32_t code;
        uint16_t thumb;
        const char* chosen;
    };
    // As positions 0 to 5, starting at Ash: 1, then 1 + 5 = 6 held at 5, 5, 4, then 4 - 5 held at
    // 0, 2, 300 held at 5, 5 again because ThumbPosition is ignored, and 4.
    const Step steps[] = {
        {plat::scroll::LineDown, 0, "beech"},
        {plat::scroll::PageDown, 0, "Oak"},   // 1 + 4 + 1, kept at the last
        {plat::scroll::LineDown, 0, "Oak"},
        {plat::scroll::LineUp, 0, "Fir"},
        {plat::scroll::PageUp, 0, "Ash"},     // 4 - 5, kept at the first
        {plat::scroll::ThumbTrack, 2, "Cedar"},
        {plat::scroll::ThumbTrack, 300, "Oak"}, // past the table: the last
        {plat::scroll::ThumbPosition, 0, "Oak"},
        {plat::scroll::LineUp, 0, "Fir"},
    };
    std::vector<DialogAnswer> answers(1);
    answers[0].press = plat::kIdCancel;
    std::vector<std::string> kinds;
    std::vector<std::string> names;
    for (const Step& s : steps) {
        // Every scroll is followed by its own look, so entry i of both lists belongs to step i.
        answers[0].actions.push_back(ScrollControl(go::ChestScroll, s.code, s.thumb));
        answers[0].actions.push_back([&](plat::WindowHandle dialog) {
            kinds.push_back(Sprite_Case::GetCurrentTypeName());
            names.push_back(plat::GetDialogItemText(dialog, go::ChestName));
        });
    }
    Run(answers[0]);

    ASSERT_EQ(kinds.size(), std::size(steps));
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(kinds[i], steps[i].chosen) << "step " << i;
        std::string shown = steps[i].chosen;
        // The dialog shows the name with a capital, "Beech", while the stored type keeps the
        // chest's own spelling, "beech".
        shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
        EXPECT_EQ(names[i], shown) << "step " << i;
    }
    // The last step chose Fir, and Cancel does not bring back Ash.
    EXPECT_STREQ(Sprite_Case::GetCurrentTypeName(), "Fir");
}

TEST_F(GeneralOptionsTest, ThumbnailIsPaintedAndAChestWithoutAGoodOneShowsItsNameOnly)
{
    // Each builder spoils one property of an otherwise ordinary bitmap. The huge one declares
    // 30000 by 30000 pixels but is cut to 2000 bytes, so its header promises far more data than
    // there is.
    testsupport::BmpBuilder badBits;
    badBits.bitCount = 7;
    testsupport::BmpBuilder zeroWidth;
    zeroWidth.width = 0;
    testsupport::BmpBuilder topDown;
    topDown.height = -4;
    testsupport::BmpBuilder huge;
    huge.width = 30000;
    huge.height = 30000;
    huge.truncateTo = 2000;
    testsupport::BmpBuilder shortTable;
    shortTable.colorsUsed = 256;
    const std::string good = SolidBmp(8, 4, cRed);

    struct Case {
        const char* name;
        std::string thumbnail;
        bool painted;
    };
    // The truncated picture lacks its last 5 bytes. The one cut to 30 bytes ends inside the
    // headers, which take 14 + 40 bytes in a bitmap file.
    const std::vector<Case> cases = {
        {"GOOD", good, true},
        {"plain", "", false},                          // no THUMBNAIL
        {"truncated", good.substr(0, good.size() - 5), false},
        {"headonly", good.substr(0, 30), false},
        {"bits", badBits.Build(), false},
        {"zerowide", zeroWidth.Build(), false},
        {"topdown", topDown.Build(), false},
        {"huge", huge.Build(), false},
        {"table", shortTable.Build(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the case's own chest as the only one in the list.
        DownloadInfo::GetZedUzozadInfo().RemoveAll();
        AddChest(c.name, c.thumbnail);
        Sprite_Case::set_case_instance_type(c.name);
        Shown shown;
        Run(DialogAnswer{{}, plat::kIdCancel, 0, {}, {[&](plat::WindowHandle d) { shown = PaintChoice(d); }}});
        EXPECT_EQ(shown.painted, c.painted);
        // A refused thumbnail must leave no red at all, so a partly painted picture fails as well.
        EXPECT_EQ(shown.redPixels > 0, c.painted);
        // The shown name is lower case with a capital first letter, so "GOOD" reads "Good".
        std::string expected = plat::LowerCase(c.name);
        expected[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(expected[0])));
        EXPECT_EQ(shown.name, expected);
    }
}

TEST_F(GeneralOptionsTest, ChestNamesThatLeaveTheChestFolderOpenNoModule)
{
    // A module that "..\Sneaky" would reach.
    WriteChestModule("../Sneaky", SolidBmp(4, 4, cRed));
    DownloadInfo::GetZedUzozadInfo().Append(LoadInfo(-1, "..\\Sneaky"));
    // Stored so by an older version: the unchecked setter.
    Sprite_Case::SetCurrentTypeName("..\\Sneaky");
    Shown shown;
    Run(DialogAnswer{{}, plat::kIdCancel, 0, {}, {[&](plat::WindowHandle d) { shown = PaintChoice(d); }}});
    // The module exists and holds a red thumbnail, so the lack of red shows that the name was
    // refused and not merely that nothing was found.
    EXPECT_FALSE(shown.painted);
    EXPECT_EQ(shown.redPixels, 0);
    // The text is still put in lower case, but the first character is a dot, which has no capital.
    EXPECT_EQ(shown.name, "..\\sneaky");
    EXPECT_STREQ(Sprite_Case::GetCurrentTypeName(), "..\\Sneaky");
}

TEST_F(GeneralOptionsTest, WithoutAnyChestTheDialogClosesAtOnce)
{
    Sprite_Case::set_case_instance_type("Wood");
    Run(DialogAnswer{{}, plat::kIdOk});
    // No record means the dialog never came up for the queued answer. The chest type and the modal
    // flag are left as they were.
    EXPECT_EQ(Record(cGeneralOptionsDialog), nullptr);
    EXPECT_STREQ(Sprite_Case::GetCurrentTypeName(), "Wood");
    EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
}

TEST_F(GeneralOptionsTest, AWallpaperOfTheChosenNameThatIsNot8BitIsRefused)
{
    for (const char* name : {"Ash", "Birch", "Cedar", "Oak"})
        AddChest(name);
    testsupport::BmpBuilder deep;
    deep.bitCount = 24;
    m_Sandbox.Write("Resource/Wallpaper/Birch", deep.Build());
    m_Sandbox.Write("Resource/Wallpaper/Cedar", SolidBmp(2, 2, cRed));
    Sprite_Case::set_case_instance_type("Ash");

    // One line down from Ash chooses Birch, whose wallpaper file is the 24-bit one.
    Run(DialogAnswer{{}, plat::kIdOk, 0, {}, {ScrollControl(go::ChestScroll, plat::scroll::LineDown)}});
    const auto& boxes = m_Backend->MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Unrecognized or Bad .BMP");
    EXPECT_NE(boxes[0].text.find("(Birch) is not 8-Bit"), std::string::npos);
    EXPECT_EQ(boxes[0].style & plat::mb::IconMask, plat::mb::IconInformation);
    const bool warned = !boxes.empty();
    EXPECT_TRUE(warned);
    // Only the wallpaper is refused: its name does not become Birch, while the chest type does.
    EXPECT_STREQ(g_ShlGlobals->m_playpenWallpaper, "Ash");
    EXPECT_STREQ(Sprite_Case::GetCurrentTypeName(), "Birch");

    // Empties the log so that the check below sees only the second run, which starts from Birch
    // and moves on to Cedar.
    m_Backend->ClearLogs();
    Run(DialogAnswer{{}, plat::kIdOk, 0, {}, {ScrollControl(go::ChestScroll, plat::scroll::LineDown)}});
    EXPECT_TRUE(m_Backend->MessageBoxLog().empty());
    EXPECT_STREQ(g_ShlGlobals->m_playpenWallpaper, "Cedar");
}

TEST_F(GeneralOptionsTest, AnUncataloguedChestShowsTheFirstAndChangesNothingUnlessScrolled)
{
    AddChest("Oak");
    AddChest("Ash");
    // No chest of this name was added, so the dialog has no position for the current type and
    // shows the first in sorted order, Ash.
    Sprite_Case::set_case_instance_type("Gone");
    std::snprintf(g_ShlGlobals->m_playpenWallpaper, sizeof g_ShlGlobals->m_playpenWallpaper, "Logo");

    std::string shown;
    auto look = [&](plat::WindowHandle d) { shown = plat::GetDialogItemText(d, go::ChestName); };
    // Even OK must not store the name shown, because the user did not choose it.
    for (int press : {plat::kIdCancel, plat::kIdOk}) {
        Run(DialogAnswer{{}, press, 0, {}, {look}});
        EXPECT_EQ(shown, "Ash");
        EXPECT_STREQ(Sprite_Case::GetCurrentTypeName(), "Gone");
        EXPECT_STREQ(g_ShlGlobals->m_playpenWallpaper, "Logo");
    }
    // The scroll counts from the chest on show, so one line down from Ash gives Oak, and now both
    // names are stored.
    Run(DialogAnswer{{}, plat::kIdOk, 0, {}, {ScrollControl(go::ChestScroll, plat::scroll::LineDown)}});
    EXPECT_STREQ(Sprite_Case::GetCurrentTypeName(), "Oak");
    EXPECT_STREQ(g_ShlGlobals->m_playpenWallpaper, "Oak");
}

TEST_F(GeneralOptionsTest, StartAtLoginBoxMakesAndDeletesTheShortcut)
{
    AddChest("Wood");
    Run(DialogAnswer{{{go::StartAtLogin, true}}, plat::kIdOk});
    EXPECT_TRUE(std::filesystem::exists(Autostart() / "Cubbit.desktop"));

    // Drops the first run's record, so the one read below belongs to the second opening.
    m_Backend->ClearLogs();
    Run(DialogAnswer{{{go::StartAtLogin, false}}, plat::kIdOk});
    // The box opens ticked because of the shortcut the first run made; the answer's untick comes
    // after the record was taken.
    EXPECT_TRUE(Record(cGeneralOptionsDialog)->checks.at(go::StartAtLogin));
    EXPECT_FALSE(std::filesystem::exists(Autostart() / "Cubbit.desktop"));
}

TEST_F(GeneralOptionsTest, RefusedWhileAnotherModalDialogIsUp)
{
    AddChest("Wood");
    // Acts as though another modal dialog were already up.
    g_ShlGlobals->m_interfaceActive = 1;
    Run(DialogAnswer{{}, plat::kIdOk});
    EXPECT_EQ(Record(cGeneralOptionsDialog), nullptr);
    // The refused call must not clear a flag that belongs to the other dialog.
    EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 1);
    g_ShlGlobals->m_interfaceActive = 0;
}

TEST_F(GeneralOptionsTest, MenuCommandOpensTheDialog)
{
    AddChest("Wood");
    // Queued before the command is sent, since the dialog runs to its end inside that call.
    m_Backend->QueueDialogAnswer(DialogAnswer{{}, plat::kIdCancel});
    EXPECT_TRUE(g_FuzloApp.DoWM_COMMAND(g_ShlGlobals->m_hMainWindow, 20010, 0));
    EXPECT_NE(Record(cGeneralOptionsDialog), nullptr);
}

} // namespace
