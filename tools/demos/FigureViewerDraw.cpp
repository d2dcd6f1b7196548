/*
 * Loads a figure's frame data and description, turns a pose into a ball state and draws the figure
 * from that state. Both constructors read the frame data before they join the description to the
 * figure, and the destructor takes the pair apart in the opposite order. The two draw methods
 * rebuild m_State from the pose and pass it on; filling the whole port is the same drawing with a
 * cell as large as the port.
 */
#include "FigureViewerDraw.h"

#include "Figure/Linez.h"
#include "Figure/LinezCache.h"
#include "Figure/XOrbel.h"
#include "Graphics/XDrawPort.h"

FigureViewerSource FigureViewerBaby()
{
    return {"\\FzlFiles\\Baby\\baby.lnz", "\\FzlFiles\\Baby\\", "baby"};
}

FigureViewerFigure::FigureViewerFigure(const FigureViewerSource& source, unsigned int seed)
{
    m_Figure = new XOrbel;
    // This counted reference keeps the figure alive. m_Figure is a plain pointer to the same
    // object, kept because m_Ref is typed to the base class.
    m_Ref = m_Figure;
    // The header first, so the description reader knows the ball count.
    m_Figure->InitOrbelData(source.folder.c_str(), source.tag.c_str(), nullptr);
    m_Figure->DoInitOrbel();
    m_Linez = std::make_unique<Linez>(nullptr);
    m_Linez->LoadLinezFile(source.description.c_str(), m_Figure, seed);
    m_Figure->InitOrbel(source.folder.c_str(), m_Linez.get(), source.tag.c_str());
}

FigureViewerFigure::FigureViewerFigure(const FigureViewerSource& frame, std::unique_ptr<Linez> description)
{
    m_Figure = new XOrbel;
    m_Ref = m_Figure;
    m_Figure->InitOrbelData(frame.folder.c_str(), frame.tag.c_str(), nullptr);
    m_Figure->DoInitOrbel();
    m_Linez = std::move(description);
    // This description was made without the figure, so it is pointed at it before InitOrbel joins
    // the two. The other constructor passes the figure to LoadLinezFile instead.
    m_Linez->SetOrbel(m_Figure);
    m_Figure->InitOrbel(frame.folder.c_str(), m_Linez.get(), frame.tag.c_str());
}

FigureViewerFigure::~FigureViewerFigure()
{
    // The description points back at the figure; it goes first.
    m_Linez.reset();
    m_Ref = nullptr;
}

int32_t FigureViewerFigure::FrameCount() const
{
    return m_Figure->GetNumFrames();
}

bool FigureViewerFigure::HasEveryBallsInfo()
{
    LinezCache& text = m_Linez->GetCache();
    int32_t lines = 0;
    if (text.SetFilePosition("[Orbel Info]"))
        while (text.GetNextLine() != nullptr)
            ++lines;
    // Extra lines are accepted: with 60 balls, 59 lines fail while 60 or 61 pass.
    return m_Linez->IsValid() && lines >= m_Figure->GetNumOrbel();
}

BallState FigureViewerStateOf(const XOrbel& figure, const FigureViewerPose& pose)
{
    BallState s;
    // The pose counts frames from the figure's start frame: start 10 and pose frame 3 give 13.
    // Nothing clamps the sum here.
    s.m_Frame = figure.GetStartFrame() + pose.frame;
    s.m_Step = pose.step;
    s.m_Scale = pose.scale;
    s.m_BallScale = pose.scale;
    s.m_Rotation.m_Yaw = pose.yaw;
    s.m_Rotation.m_Pitch = pose.pitch;
    s.m_Rotation.m_Roll = pose.roll;
    s.m_LeftEyelidHeight = 30;
    s.m_RightEyelidHeight = 30;
    s.m_BlendFrame = -1;
    for (int k = 0; k < cNumDiffLayers; ++k)
        s.m_LayerFrameA[k] = s.m_LayerFrameB[k] = -1;
    return s;
}

void FigureViewerDrawCentred(XOrbel& figure, XDrawPort& port, BallState& state, int background)
{
    const XSize size = port.GetSize();
    port.XAbstractDraw::XFillRect(XRect(0, 0, size.cx, size.cy), background);
    FigureViewerDrawInCell(figure, port, state, XRect(0, 0, size.cx, size.cy));
}

void FigureViewerDrawInCell(XOrbel& figure, XDrawPort& port, BallState& state, const XRect& cell)
{
    const BallFrameEx& f = figure.GetCartesianCoordinates(state);
    const int width = f.m_Bounds[3] - f.m_Bounds[0];
    const int height = f.m_Bounds[4] - f.m_Bounds[1];
    // A 100 wide figure in a cell from 0 to 160 gets left 30 and right 130. One 200 wide gets left
    // -20 and overhangs both sides equally.
    const int left = cell.left + (cell.right - cell.left - width) / 2;
    const int top = cell.top + (cell.bottom - cell.top - height) / 2;
    figure.DisplayOrbelFrame(&port, XRect(left, top, left + width, top + height), state);
}

BallState FigureViewerFigure::StateOf(const FigureViewerPose& pose) const
{
    return FigureViewerStateOf(*m_Figure, pose);
}

void FigureViewerFigure::Draw(XDrawPort& port, const FigureViewerPose& pose, int background)
{
    m_State = StateOf(pose);
    FigureViewerDrawCentred(*m_Figure, port, m_State, background);
}

void FigureViewerFigure::DrawInCell(XDrawPort& port, const FigureViewerPose& pose, const XRect& cell)
{
    m_State = StateOf(pose);
    FigureViewerDrawInCell(*m_Figure, port, m_State, cell);
}
