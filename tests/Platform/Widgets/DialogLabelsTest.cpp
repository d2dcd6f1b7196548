// Every label of every dialog of the program fits its control in the dialog
// font as drawn here: the templates' dialog units are scaled from that
// font's own average width and line height.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Draw/Font.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowSystem.h"
#include "Platform/headless/HeadlessBackend.h"

namespace {

// The room each kind of control leaves its label (the widgets' drawing): a
// check box's label starts after the 13-pixel box and a 4-pixel gap; a push
// button's inside its frame and raised edge; a group box's label sits 9
// pixels in from the left and must end before the right corner.
struct LabelRoom {
    int width;
    int height;
};

bool RoomFor(plat::ControlKind kind, const plat::Rect& r, LabelRoom& room)
{
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    switch (kind) {
    case plat::ControlKind::PushButton:
    case plat::ControlKind::DefPushButton: room = {w - 6, h - 4}; return true;
    case plat::ControlKind::CheckBox: room = {w - 13 - 4, h}; return true;
    case plat::ControlKind::GroupBox: room = {w - 9 - 4 - 7, h}; return true;
    case plat::ControlKind::Static:
    case plat::ControlKind::CenteredStatic:
    case plat::ControlKind::RightStatic: room = {w, h}; return true;
    default: return false;
    }
}

bool IsStaticKind(plat::ControlKind kind)
{
    return kind == plat::ControlKind::Static || kind == plat::ControlKind::CenteredStatic ||
           kind == plat::ControlKind::RightStatic;
}

} // namespace

TEST(DialogLabels, EveryTemplateLabelFitsItsControl)
{
    plat::InstallHeadlessBackend();
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_EQ(plat::ReadPackFromFile("/proc/self/exe", bytes, error), plat::PackFile::Found) << error;
    plat::ResourcePack pack;
    ASSERT_TRUE(pack.Parse(std::move(bytes), error)) << error;

    int dialogs = 0, labels = 0;
    for (const plat::ResourceObject& entry : pack.Entries()) {
        if (entry.type.isText || entry.type.number != uint32_t(plat::rt::Dialog))
            continue;
        plat::DialogTemplate dialog;
        ASSERT_TRUE(plat::DecodeDialog(pack.Data(entry), entry.size, dialog, error)) << error;
        ++dialogs;
        plat::FontHandle font = plat::DialogTemplateFont(dialog.font.c_str(), dialog.points);
        ASSERT_NE(font, nullptr);
        const plat::DialogBaseUnits units = plat::DialogBaseUnitsOf(font);
        plat::FontMetrics metrics;
        ASSERT_TRUE(plat::GetFontMetrics(font, metrics));
        const plat::Rect client = plat::DialogUnitsToPixels(units, 0, 0, dialog.width, dialog.height);

        for (const plat::DialogControlTemplate& c : dialog.controls) {
            const auto kind = static_cast<plat::ControlKind>(c.kind);
            const plat::Rect r = plat::DialogUnitsToPixels(units, c.x, c.y, c.width, c.height);
            LabelRoom room{};
            const std::string shown = plat::winsys::StripMnemonic(c.text, nullptr);
            if (shown.empty() || !RoomFor(kind, r, room))
                continue;
            ++labels;
            const std::string where = dialog.title + ": \"" + c.text + "\"";
            EXPECT_LE(r.right, client.right) << where;
            EXPECT_LE(r.bottom, client.bottom) << where;
            if (IsStaticKind(kind)) {
                // Static texts break at words: every line within the width,
                // all the lines within the height.
                const auto lines = plat::winsys::WrapText(font, shown, room.width);
                for (const std::string& line : lines)
                    EXPECT_LE(plat::winsys::TextWidth(font, line), room.width) << where << " line \"" << line << "\"";
                EXPECT_LE(int(lines.size()) * metrics.height, room.height) << where;
            } else {
                EXPECT_LE(plat::winsys::TextWidth(font, shown), room.width) << where;
                EXPECT_LE(metrics.height, room.height) << where;
            }
        }
    }
    EXPECT_GE(dialogs, 2);
    EXPECT_GT(labels, 20);
}

TEST(DialogLabels, BaseUnitsFollowTheFont)
{
    plat::InstallHeadlessBackend();
    // A wider and taller font makes larger units; the fixed cell stands in
    // for a font that cannot be measured.
    const plat::DialogBaseUnits small = plat::DialogBaseUnitsOf(plat::DialogTemplateFont("MS Sans Serif", 8));
    const plat::DialogBaseUnits large = plat::DialogBaseUnitsOf(plat::DialogTemplateFont("MS Sans Serif", 16));
    EXPECT_GT(large.x, small.x);
    EXPECT_GT(large.y, small.y);
    EXPECT_EQ(small.y, 13);
    const plat::DialogBaseUnits none = plat::DialogBaseUnitsOf(nullptr);
    EXPECT_EQ(none.x, plat::kDialogBaseX);
    EXPECT_EQ(none.y, plat::kDialogBaseY);
    // Rounded to the nearest pixel: 3 quarters of a 7-pixel cell is 5.25.
    const plat::Rect r = plat::DialogUnitsToPixels(plat::DialogBaseUnits{7, 13}, 3, 4, 2, 1);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 5 + 4);
    EXPECT_EQ(r.bottom, 7 + 2);
}
