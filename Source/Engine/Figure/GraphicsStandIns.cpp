/*
 * Keeps a texture's description and its own copy of the library list, checks that the bitmap can
 * be found, and turns palette colours into remap offsets; the circle fill draws nothing.
 */
#include "Figure/GraphicsStandIns.h"

#include "Foundation/XLibraryList.h"
#include "Foundation/XMemory.h"

// Rows are padded to a multiple of four bytes: a width of 5 gives 8.
XTextureSpec::XTextureSpec(const char* textureName, int width, int height, bool remap, int rampIndex)
    : bounds(0, 0, width, height), rowBytes((width + 3) & ~3), remapable(remap),
      complexRampIndex(rampIndex)
{
    SafeStringCopy(name, textureName != nullptr ? textureName : "", sizeof name);
}

XTexture::XTexture(const XLibraryList* list, const char* textureName, int width, int height,
    bool remap, int rampIndex)
    : XTextureSpec(textureName, width, height, remap, rampIndex),
      libraryList(XLibraryList::s_CopyInstanceList(list))
{
}

XTexture::XTexture(const XTexture& other)
    : XTextureSpec(other), libraryList(XLibraryList::s_CopyInstanceList(other.libraryList))
{
}

XTexture::~XTexture()
{
    delete libraryList;
}

bool XTexture::VerifyActualLoad()
{
    XMemory block(libraryList);
    return block.TestLoadFromFile(name, "rb", 0) == eErrNone;
}

void XTexture::SetRemap(int colorIndex)
{
    // Colour 57 gives shade 7 and ramp 4, or ramp 0 when not remappable.
    if (colorIndex >= 10 && colorIndex <= 229) {
        remapShade = (colorIndex - 10) % 10;
        remapRamp = remapable ? (colorIndex - 10) / 10 : 0;
    } else {
        remapShade = -1;
        remapRamp = -1;
    }
}

int XTexture::GetTextureOffset() const
{
    // Ramp 4 gives 40, or 50 with a complex ramp.
    return complexRampIndex < 0 ? remapRamp * 10 : remapRamp * 10 + 10;
}

bool XFillCircleEx(XDrawPort&, CircleRenderBlock&)
{
    return false;
}
