#pragma once
// STAND-INS until the graphics engine's textures and render blocks exist:
// the parts of XTextureSpec, XTexture, RenderBlock and CircleRenderBlock
// that figure descriptions use, with their real names and fields, and the
// circle fill of XDrawPort as a free function that draws nothing. The
// graphics engine replaces this file: XTexture becomes the shared tiled
// texture, and PaintBallInfo::DrawIt calls port.XFillCircleEx.

#include <cstdint>

#include "Foundation/PathUtil.h"
#include "Foundation/XTRect.h"

class XDrawPort;
class XLibraryList;

enum RenderMode : int32_t {
    eRenderMode_Software = 0,
    eRenderMode_System = 1,
    eRenderMode_SystemFrame = 2,
};

enum DrawModeType : int32_t {
    eDrawModeType_Rotated = -4,
    eDrawModeType_Specular = -3,
    eDrawModeType_EmbossRight = -2,
    eDrawModeType_Normal = -1,
    eDrawModeType_EmbossLeft = 0,
};

// The description of a texture: bitmap name, tiled size and colour handling.
class XTextureSpec {
public:
    XTextureSpec(const char* name, int width, int height, bool remapable, int complexRampIndex);

    const char* GetName() const { return name; }
    bool IsRemapable() const { return remapable; }
    int32_t ComplexRemapRampIndex() const { return complexRampIndex; }
    const XRect& GetSpecBounds() const { return bounds; }

    XRect bounds;
    int32_t rowBytes;
    char name[cMaxPath];
    bool remapable;
    int32_t complexRampIndex;
};

// A texture as a figure holds it. The stand-in keeps the spec and the
// remap; loading only checks that the bitmap can be found.
class XTexture : public XTextureSpec {
public:
    XTexture(const XLibraryList* list, const char* name, int width, int height, bool remapable,
        int rampIndex);
    // A new, independent texture of the same spec.
    XTexture(const XTexture& other);
    XTexture& operator=(const XTexture&) = delete;
    virtual ~XTexture();

    virtual XRect GetBounds() const { return bounds; }

    // True when the bitmap can be had (on disk or in the list's modules);
    // a failure leaves the error cleared, as a failed real load does.
    bool VerifyActualLoad();

    // Remap toward a palette index: its ramp and shade for 10..229 (ramp 0
    // when not remappable), -1 and -1 otherwise.
    void SetRemap(int colorIndex);
    int GetTextureOffset() const;
    int32_t GetRemapRamp() const { return remapRamp; }
    int32_t GetRemapShade() const { return remapShade; }

private:
    XLibraryList* libraryList;
    int32_t remapShade = -1;
    int32_t remapRamp = -1;
};

// The parameters of one primitive.
class RenderBlock {
public:
    explicit RenderBlock(RenderMode mode = eRenderMode_Software) : itsRenderMode(mode) {}

    RenderMode itsRenderMode;
    int32_t itsColor = 244;
    int32_t itsOutlineColor = 244;
    int32_t itsFuzz = 0;
    XTexture* itsTexture = nullptr; // not owned
    int32_t itsTextureOffset = 0;
    bool itsComplexRemap = false;
};

class CircleRenderBlock : public RenderBlock {
public:
    explicit CircleRenderBlock(RenderMode mode = eRenderMode_Software) : RenderBlock(mode) {}

    DrawModeType itsDrawMode = eDrawModeType_Normal;
    XRect itsBounds;
    XPoint* itsTexturePos = nullptr;         // not owned
    int32_t itsAngle = 0;
    int32_t itsCoverHeight = 0;
    CircleRenderBlock* itsClipCircle = nullptr; // not owned
};

// Stands for XDrawPort::XFillCircleEx: draws nothing and returns false.
bool XFillCircleEx(XDrawPort& port, CircleRenderBlock& block);
