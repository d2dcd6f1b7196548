// The figure mixer's textures and colours: texture translation, the coat
// from the fur ancestor on the fur colour traits' ramps, tongue, eye and
// eyelid colours.

#include "Heredity/XSex.h"

#include "Foundation/XApex.h"
#include "Heredity/XFurInfo.h"
#include "Sound/CDxSound.h"
#include "Heredity/Traits.h"

namespace {

// The parameter of error 4 for a texture the mixer cannot find.
constexpr long c_MissingTextureParam = 44208;

constexpr int32_t c_Black = 244;

// In these modes CalcOutlineColor returns -1 whatever the two colours are; the colours matter only
// in the other modes.
bool IsOutlineMode(DrawModeType mode)
{
    return mode == eDrawModeType_Normal || mode == eDrawModeType_Specular || mode == eDrawModeType_Rotated;
}

} // namespace

// Fur info decides when the ancestor has it. Without it, a ball with a colour area of 0 or more
// counts as area 0 and the rest as -1. The slot test comes first because it guards the array
// index.
int XSex::GetFurColorTraitArea(const Linez& a, int ball) const
{
    if (a.GetFurInfo() != nullptr)
        return a.GetFurInfo()->GetFurColorTraitArea(ball);
    return XSpeciesInfo::IsBallSlot(ball) && a.m_ColorArea[ball] >= 0 ? 0 : -1;
}

// The result is either -1, meaning no outline, or c_Black; an outline colour is never passed
// through. With sameRamp set, outline 35 on fill 38 (both ramp 2) gives -1, while 35 on 52 (ramp
// 4) in a non-outline mode gives 244.
int XSex::CalcOutlineColor(int outline, int inColor, DrawModeType mode, bool sameRamp) const
{
    if (outline < 0)
        return -1;
    if (IsRampColor(outline) && IsRampColor(inColor) && RampOfColor(outline) == RampOfColor(inColor) &&
        (sameRamp || IsOutlineMode(mode)))
        return -1;
    if (IsOutlineMode(mode))
        return -1;
    // An odd outline colour is only logged; the line still gets black below.
    if (!IsRampColor(outline) && outline != c_Black)
        CDxSound::dsprintf("#### WARNING: non-ramp/non-black outlinecolor = %d, incolor = %d", outline, inColor);
    return c_Black;
}

int XSex::CalcLinezOutlineColor(int outline, int inColor) const
{
    // Passing true for sameRamp drops an outline on the fill's own ramp whatever the draw mode is.
    return CalcOutlineColor(outline, inColor, static_cast<DrawModeType>(1), true);
}

void XSex::ChangeBallColor(int ball, int color)
{
    if (IsChildBall(ball))
        SetChildColor(ball, color);
}

void XSex::ChangeBallRampColor(int ball, int color)
{
    if (!IsChildBall(ball))
        return;
    const int32_t old = ChildColor(ball);
    // The ball keeps its shade and takes only the ramp of the new colour: a ball of 37 given 52
    // becomes 10 + 40 + 7 = 57. A ball that was not on a ramp has no shade to keep and gets 2. A
    // new colour that is not on a ramp is stored as it is.
    const int32_t shade = IsRampColor(old) ? ShadeOf(old) : 2;
    SetChildColor(ball, IsRampColor(color) ? 10 + 10 * RampOfColor(color) + shade : color);
}

void XSex::ChangeColorArea(int ball, int area)
{
    if (!IsChildBall(ball))
        return;
    m_FurInfo->ChangeFurColorArea(ball, area);
    if (m_ColorArea[ball] != area) {
        m_ColorArea[ball] = area;
        // An added ball has a second copy of its area in m_AddBalls, counted from m_NumRealOrbel,
        // and the two must change together.
        const int32_t k = ball - m_NumRealOrbel;
        if (k >= 0 && k < m_NumAddedOrbel)
            m_AddBalls[k].m_ColorArea = area;
    }
}

// ---------------------------------------------------------------- textures

int XSex::GetMyTextureIndexByTextureIndex(int texture, const Linez& a)
{
    if (texture < 0)
        return -1;
    // The index is checked against both the array and the stored count before it is used to read
    // the ancestor's list.
    if (texture >= a.m_Textures.GetSize() || texture >= a.m_NumTextures)
        RaiseEngineErrorNumber(eErrResourceNotFound, c_MissingTextureParam);
    const TextureLookup& theirs = a.m_Textures[texture];
    // An equal texture already in the child's list is reused; otherwise it is appended and the
    // count follows the list size. With three textures present, a new one gets index 3.
    for (int32_t i = m_Textures.GetSize() - 1; i >= 0; --i)
        if (m_Textures[i] == theirs)
            return i;
    m_Textures.Append(theirs);
    m_NumTextures = m_Textures.GetSize();
    return m_NumTextures - 1;
}

// A negative ball asks for the base texture, which is index 0 of the child's list. A ball outside
// the slots has no texture and gives -1.
int XSex::GetMyTextureIndex(int ball, const Linez& a)
{
    if (ball >= 0)
        return XSpeciesInfo::IsBallSlot(ball) ? GetMyTextureIndexByTextureIndex(a.m_TextureInfo[ball].m_TextureIndex, a)
                                              : -1;
    // Only a child without textures takes the ancestor's first one. Once the count is above zero,
    // a is not looked at and index 0 stands for whatever was put there first.
    if (m_NumTextures == 0) {
        if (a.m_Textures.GetSize() < 1 || a.m_NumTextures < 1)
            RaiseEngineErrorNumber(eErrResourceNotFound, c_MissingTextureParam);
        // Clearing the list makes sure that the appended texture lands at index 0, which is what
        // this method returns.
        m_Textures.RemoveAll();
        m_Textures.Append(a.m_Textures[0]);
        m_NumTextures = 1;
    }
    return 0;
}

void XSex::SetMyTextureInfo(TextureInfo& info, int ball, const Linez& a)
{
    // The index refers to the child's list, so this may append one of a's textures to it. Paint
    // balls already in info are left alone.
    info.m_TextureIndex = GetMyTextureIndex(ball, a);
    // Without a ball (a tongue ancestor without tongue balls) the texture
    // rotates.
    info.m_Rotates = XSpeciesInfo::IsBallSlot(ball) ? a.m_TextureInfo[ball].m_Rotates : true;
}

void XSex::SetBaseTexture(const Linez& a)
{
    // The returned index is not needed; the call is made to fill entry 0 while the child has no
    // textures.
    GetMyTextureIndex(-1, a);
}

// ---------------------------------------------------------------- the coat

void XSex::SetBallTextureAndColor(int ball, const Linez& a)
{
    if (!IsChildBall(ball))
        return;
    const bool added = IsAddball(ball);
    const int32_t k = ball - m_NumRealOrbel;
    int32_t root = added ? m_AddBalls[k].m_BaseBall : ball;
    // Two balls of the ancestor are tracked: src gives the texture and the trait area, root gives
    // the colour. For an added ball both start at its base ball, but src moves to the ancestor's
    // own added ball when that is where it came from.
    int32_t src = root;
    if (added && k < m_AddLookups.GetSize() && m_AddLookups[k].GetParent() == &a)
        src = m_AddLookups[k].GetParentBallIndex();
    if (!a.IsValidBallIndex(src) || !a.IsValidBallIndex(root))
        return;
    const int32_t fa = GetFurColorTraitArea(a, src);
    int32_t area = m_ColorArea[ball];
    // An added ball without a colour area keeps the texture and colour it has.
    if (added && area < 0)
        return;
    const XFurInfo* fur = a.GetFurInfo();
    if (fur == nullptr) {
        if (area >= 0)
            area = 0;
    } else if (area >= 0) {
        // Areas below 4 follow the ancestor: child area 2 with ancestor area 1 becomes 1.
        // Otherwise the child's area stays if the ancestor uses it, and if not it falls back to
        // the ancestor's area when that is below 4, else to 0. So an unused area 5 becomes 3 for f
        // = 3 and 0 for f = 6.
        const int32_t f = fa < 0 ? 0 : fa;
        if (area < 4 && f < 4)
            area = f;
        else if (!fur->IsUsed(area))
            area = f < 4 ? f : 0;
        // An area of the fur ancestor that uses no ball leaves the root.
        const int32_t from = fur->Ball2UseColorFrom(area);
        if (a.IsValidBallIndex(from))
            root = from;
    }
    // Fur pattern balls keep their own texture, colour and area, yet still take part in
    // registering the area below.
    if (!m_FurInfo->IsFurPatternAddball(ball)) {
        SetMyTextureInfo(m_TextureInfo[ball], src, a);
        m_Color[ball] = a.GetOrigBallColor(root);
        m_ColorArea[ball] = area;
        if (added) {
            m_AddBalls[k].m_ColorArea = area;
            m_AddBalls[k].m_Texture = m_TextureInfo[ball].m_TextureIndex;
            m_AddBalls[k].m_Color = m_Color[ball];
        }
    }
    // The child's fur info takes a colour ball and ramp base only for an area it does not use yet,
    // so an entry already in use is not overwritten by a later ball.
    if (area >= 0 && !m_FurInfo->IsUsed(area) && area < XFurInfo::c_NumFurAreas) {
        m_FurInfo->SetFurColor(area, root);
        if (fur != nullptr && fur->GetRampBaseIndex(area) >= 0)
            m_FurInfo->SetRampBaseIndex(area, fur->GetRampBaseIndex(area));
    }
}

// The order matters: lines average the fuzz that the ball steps set, and the markings at the end
// read the child's colour areas and fur info, which the ball steps fill.
void XSex::MixFur(const Linez& a)
{
    // 1. Base balls.
    for (int32_t j = 0; j < m_NumRealOrbel && j < c_MaxBalls; ++j) {
        SetBallTextureAndColor(j, a);
        if (a.IsValidBallIndex(j))
            m_Fuzz[j] = a.m_Fuzz[j];
    }
    // 2. Added balls after the primary figure's three.
    for (int32_t k = 3; k < m_NumAddedOrbel; ++k) {
        const int32_t ball = m_NumRealOrbel + k;
        if (!IsBallSlot(ball))
            break;
        SetBallTextureAndColor(ball, a);
        BallAdd& r = m_AddBalls[k];
        // Added balls from another parent take the fuzz of their base ball so that they match this
        // coat; ears are excepted.
        const bool other = k < m_AddLookups.GetSize() && m_AddLookups[k].GetParent() != &a;
        if (other && r.m_BodyArea != eBodyArea_RightEar && r.m_BodyArea != eBodyArea_LeftEar &&
            IsChildBall(r.m_BaseBall)) {
            m_Fuzz[ball] = m_Fuzz[r.m_BaseBall];
            r.m_Fuzz = m_Fuzz[ball];
        }
    }
    // 3. Lines: fuzz between their balls', outlines on their colour.
    for (int32_t i = 0; i < m_NumLinez; ++i) {
        LinezInfo& line = m_Linez[i];
        if (!IsChildBall(line.m_StartBall) || !IsChildBall(line.m_EndBall))
            continue;
        auto keeps = [this](int32_t b) {
            const EBodyArea area = GetBodyArea(b);
            return area == eBodyArea_RightEar || area == eBodyArea_LeftEar || area == eBodyArea_Tongue;
        };
        // A line touching an ear or the tongue at either end keeps its fuzz. The average is an
        // integer one, so 3 and 6 give 4.
        if (!keeps(line.m_StartBall) && !keeps(line.m_EndBall))
            line.m_Fuzz = (m_Fuzz[line.m_StartBall] + m_Fuzz[line.m_EndBall]) / 2;
        int32_t c = line.m_Color;
        // A line without its own colour is judged by the colour of its start ball in the parent it
        // came from, looked up with that parent's ball number. The value is used only for the
        // outlines and is not stored in the line.
        if (c < 0 && i < m_ParentLines.GetSize() && m_ParentLines[i].GetParLinez() != nullptr) {
            const Linez& parent = *m_ParentLines[i].GetParLinez();
            const int32_t first = m_ParentLines[i].GetLineInfo().m_StartBall;
            c = parent.IsValidBallIndex(first) ? parent.GetOrigBallColor(first) : c;
        }
        line.m_LeftOutlineColor = CalcLinezOutlineColor(line.m_LeftOutlineColor, c);
        line.m_RightOutlineColor = CalcLinezOutlineColor(line.m_RightOutlineColor, c);
    }
    // 4 and 5.
    MixFurColors(a);
    SetValid();
    // 6. Markings.
    MixPrimaryMarkingPaintBalls(a);
    MixPawMarkingPaintBalls(*m_Phenotype.GetAncestor(eTrait_FeetSize));
}

void XSex::MixFurColors(const Linez& a)
{
    const XFurInfo* fur = a.GetFurInfo();
    for (int32_t j = 0; j < GetTotalNumOrbel() && j < c_MaxBalls; ++j) {
        const int32_t area = m_ColorArea[j];
        if (area < 0 || area >= XFurInfo::c_NumFurAreas || m_FurInfo->IsFurPatternAddball(j))
            continue;
        const int32_t c = ChildColor(j);
        // The trait for an area is the area plus 14, and its value is a ramp number. Area 1 reads
        // trait 15; with value 4, colour 37 moves to 10 + 40 + 7 = 57.
        const int32_t v = m_Phenotype.GetIntVal(static_cast<ETrait>(area + 14));
        if (IsRampColor(c)) {
            SetChildColor(j, 10 + 10 * v + ShadeOf(c));
        } else if (c == c_Black && fur != nullptr && fur->GetRampBaseIndex(area) >= 0) {
            const int32_t w = m_Phenotype.GetIntVal(static_cast<ETrait>(fur->GetRampBaseIndex(area) + 14));
            // Black stays only when the area's own trait and that of its ramp base are both 2.
            // Otherwise it becomes the ramp's tenth shade, for example 59 for value 4.
            if (!(v == 2 && w == 2))
                SetChildColor(j, 10 * v + 19);
        }
    }
}

void XSex::MixTongueColor(const Linez& a)
{
    // Colour 1 remains if the ancestor has no tongue balls. Otherwise the last tongue ball found
    // sets the colour, while the first one sets the texture.
    int32_t c = 1;
    int32_t first = -1;
    for (int32_t j = 0; j < a.GetTotalNumOrbel() && j < c_MaxBalls; ++j) {
        if (a.GetBodyArea(j) != eBodyArea_Tongue)
            continue;
        c = a.GetOrigBallColor(j);
        if (first < 0)
            first = j;
    }
    for (int32_t j = 0; j < GetTotalNumOrbel() && j < c_MaxBalls; ++j) {
        if (GetBodyArea(j) != eBodyArea_Tongue)
            continue;
        SetMyTextureInfo(m_TextureInfo[j], first, a);
        // Area -1 makes MixFurColors pass over the tongue, so no fur trait recolours it.
        m_ColorArea[j] = -1;
        m_Color[j] = c;
        const int32_t k = j - m_NumRealOrbel;
        if (k >= 0 && k < m_NumAddedOrbel) {
            m_AddBalls[k].m_ColorArea = -1;
            m_AddBalls[k].m_Color = c;
            m_AddBalls[k].m_Texture = m_TextureInfo[j].m_TextureIndex;
        }
    }
    for (int32_t i = 0; i < m_NumLinez; ++i) {
        LinezInfo& line = m_Linez[i];
        if (GetBodyArea(line.m_StartBall) != eBodyArea_Tongue || GetBodyArea(line.m_EndBall) != eBodyArea_Tongue)
            continue;
        line.m_Color = -1;
        if (line.m_OutlineStyle == -1) {
            line.m_LeftOutlineColor = line.m_RightOutlineColor = -1;
        } else {
            // Black outlines survive; others take the tongue colour.
            if (line.m_LeftOutlineColor != c_Black)
                line.m_LeftOutlineColor = c;
            if (line.m_RightOutlineColor != c_Black)
                line.m_RightOutlineColor = c;
        }
    }
}

void XSex::MixEyeColor(int color)
{
    // A figure without irises has nothing to colour.
    for (const int32_t iris : {GetRIris(), GetLIris()})
        if (IsBallSlot(iris))
            m_OutlineColor[iris] = color;
}

void XSex::MixEyeLidColor(int color)
{
    m_Eyelid.m_Color = color;
    m_Eyelid.m_DefaultColor = color;
    m_Eyelid.m_ColorArea = -1;
}
