// BMP files and packed DIBs: the bytes as a BMP file read by path (as the
// game opens pictures), made into a display bitmap and drawn into a small
// memory context; and the same bytes as the stream form of a picture inside
// a saved baby (XDib::Load), whose bitmap is drawn too; and the same file
// chosen for a picture frame (its header test and one-frame load, then the
// picture mounted into a small strip).

#include <sstream>

#include "FuzzHarness.h"
#include "Graphics/DibUtil.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDib.h"
#include "Items/Sprite_Pict.h"
#include "Platform/Draw/Gdi.h"

namespace {

// Draws the bitmap, and the DIB when given, into a 16 x 16 context.
void Draw(plat::BitmapHandle bitmap, plat::MemoryHandle dib)
{
    plat::DcHandle dc = plat::OpenMemoryContext(nullptr);
    plat::BitmapHandle target = plat::CreateDisplayBitmap(dc, 16, 16);
    plat::BitmapHandle old = plat::UseBitmap(dc, target);
    if (bitmap != nullptr)
        DrawBitmap(dc, 0, 0, bitmap, plat::rop::Copy);
    if (dib != nullptr) {
        DibBlt(dc, 0, 0, 16, 16, dib, 0, 0, plat::rop::Copy);
        StretchDibBlt(dc, 0, 0, 7, 9, dib, 1, 1, 20, 20, plat::rop::Copy);
    }
    plat::UseBitmap(dc, old);
    plat::DestroyBitmap(target);
    plat::DestroyContext(dc);
}

} // namespace

CUBBIT_FUZZ_HARNESS(dib)
{
    fuzz::SetUpEnvironment();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteProgramFile("Art/fuzz.bmp", bytes);
    if (plat::MemoryHandle dib = OpenDIB(fuzz::ProgramPath("Art/fuzz.bmp").c_str())) {
        plat::BitmapInfoHeader header;
        DibInfo(dib, header);
        if (plat::PaletteHandle palette = CreateDibPalette(dib))
            plat::DestroyPalette(palette);
        plat::BitmapHandle bitmap = BitmapFromDib(dib, nullptr);
        Draw(bitmap, dib);
        if (bitmap != nullptr)
            plat::DestroyBitmap(bitmap);
        RemapDibColor(dib, 253, 243);
        plat::FreeMemory(dib);
    }

    std::istringstream stream{std::string(bytes)};
    XDib picture;
    if (picture.Load(stream))
        Draw(picture.GetBitmap(), picture.GetDib());

    // A frame given the file: only the two headers decide whether it is
    // tried; a refused or broken file leaves the default picture.
    Sprite_Pict frame;
    frame.LoadPicture(fuzz::ProgramPath("Art/fuzz.bmp").c_str(), false);
    Filmstrip mount;
    mount.LoadEmptyFilmstrip(XSize(24, 18));
    frame.DrawPictureTo(mount, XRect(0, 0, 24, 18));
}
