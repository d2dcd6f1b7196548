// The three-state button: states and callbacks from the mouse, auto-repeat,
// the hit rectangle, the linked door, and the data words.

#include "RoomArtFixture.h"

#include <utility>

#include "Graphics/Filmstrip.h"
#include "World/Sprite_Tri_State_Button.h"

namespace {

// Lies inside the 40 by 20 picture at (100, 100) that the test film gives the lit button, and
// still inside once the hit rectangle is inset by a few pixels.
constexpr XPoint cOnButton(120, 110);
constexpr XPoint cOffButton(20, 250);

// The states are kept in call order, so a test can compare the whole sequence and catch an extra
// or missing callback as well as a wrong one.
struct CallLog {
    std::vector<int> states;
    std::vector<void*> firstData;
};

// The first data word is the pointer handed to the button's constructor, so a button using this
// callback must be given a CallLog there; the cast cannot check it.
void Record(int state, void* data[Sprite_Tri_State_Button::cNumCallbackData])
{
    auto* log = static_cast<CallLog*>(data[0]);
    log->states.push_back(state);
}

class TriStateButtonTest : public RoomArtTest {
protected:
    // Initialises the button, moves it into the room, then works out its rectangles. Buttons made
    // here share the same art and so the same place, which is why a test making several removes
    // one before the next.
    Sprite_Tri_State_Button* MakeButton(bool repeat, Sprite_Bi_State_Zura* linked = nullptr,
                                        int32_t top = 0, int32_t bottom = 0, int32_t left = 0, int32_t right = 0)
    {
        auto* b = new Sprite_Tri_State_Button("Btn", &Record, &m_Calls, linked, repeat, top, bottom, left, right);
        b->Initialize_Button(GetNewSessionID(1000), nullptr, "\\Art\\Sprites\\Area\\Test.flm");
        g_Oberon.MoveZuraToHere(*b, -1);
        b->FixRects(true);
        return b;
    }

    CallLog m_Calls;
};

TEST_F(TriStateButtonTest, InitialisesOnItsLitFrameAsUntouchableRoomArt)
{
    Sprite_Tri_State_Button* b = MakeButton(false);
    EXPECT_EQ(b->GetClassID(), 203);
    EXPECT_STREQ(b->GetSName(), "Btn Button");
    EXPECT_EQ(b->GetAddY(), -50000);
    EXPECT_TRUE(b->GetZNow());
    EXPECT_EQ(b->GetDrawRect(), XRect(100, 100, 140, 120));
    EXPECT_FALSE(b->GetGrabable());
    EXPECT_FALSE(b->GetSaveable());
    EXPECT_EQ(b->GetState(), 0);
}

// The four callbacks are 1 on moving over the button, 2 on the press, 1 on the frame after it and
// 0 on leaving. The first rest off the button logs nothing, because the state is already 0.
TEST_F(TriStateButtonTest, OneFrameClickCallsBackDepressedThenLit)
{
    Sprite_Tri_State_Button* b = MakeButton(true);
    Rest(cOffButton);
    EXPECT_TRUE(m_Calls.states.empty());
    Rest(cOnButton);
    Frame(cOnButton, true);
    EXPECT_EQ(b->GetState(), 2);
    Rest(cOnButton);
    Rest(cOffButton);
    EXPECT_EQ(m_Calls.states, (std::vector<int>{1, 2, 1, 0}));
}

TEST_F(TriStateButtonTest, HeldButtonRepeatsEveryEightFramesOnlyWhenRepeating)
{
    for (bool repeat : {true, false}) {
        m_Calls.states.clear();
        Sprite_Tri_State_Button* b = MakeButton(repeat);
        Rest(cOnButton);
        // Drops the 1 logged by moving onto the button, so the log starts at the press.
        m_Calls.states.clear();
        std::vector<int> firedAt;
        for (int frame = 0; frame < 20; ++frame) {
            // Callbacks past this size came from the current frame, which dates each firing.
            const size_t before = m_Calls.states.size();
            Frame(cOnButton, true);
            for (size_t i = before; i < m_Calls.states.size(); ++i)
                if (m_Calls.states[i] == 2)
                    firedAt.push_back(frame);
            // Frames 0, 8 and 16 are left out because a repeating button is in state 2 there; in
            // between it must have fallen back to 1.
            if (frame > 0 && frame % 8 != 0) {
                EXPECT_EQ(b->GetState(), 1) << repeat << " frame " << frame;
            }
        }
        EXPECT_EQ(firedAt, repeat ? (std::vector<int>{0, 8, 16}) : (std::vector<int>{0})) << repeat;
        Rest(cOffButton);
        // The button is marked and the run then lets it go, so the next pass does not have two
        // buttons under the cursor.
        b->SetShouldIBeDeleted(true);
        g_Oberon.Run();
    }
}

// The press begins off the button and is carried onto it. A repeating button goes straight to 2
// with no 1 before it, while a plain one needs a fresh press and just lights.
TEST_F(TriStateButtonTest, PressDraggedInFiresARepeatingButtonAndLightsAPlainOne)
{
    for (bool repeat : {true, false}) {
        m_Calls.states.clear();
        Sprite_Tri_State_Button* b = MakeButton(repeat);
        Rest(cOffButton);
        Frame(cOffButton, true);
        Frame(cOnButton, true);
        EXPECT_EQ(m_Calls.states, (std::vector<int>{repeat ? 2 : 1})) << repeat;
        Rest(cOffButton);
        b->SetShouldIBeDeleted(true);
        g_Oberon.Run();
    }
}

TEST_F(TriStateButtonTest, HitRectangleTakesTheInsetsAndFollowsTheShiftedView)
{
    Sprite_Tri_State_Button* b = MakeButton(false, nullptr, 4, 4, 2, 2);
    // The insets come in the order top, bottom, left, right: 100 + 2, 100 + 4, 140 - 2 and 120 -
    // 4.
    EXPECT_EQ(b->GetHitRect(), XRect(102, 104, 138, 116));
    Rest(XPoint(101, 110));
    EXPECT_EQ(b->GetState(), 0);
    Rest(XPoint(102, 104));
    EXPECT_EQ(b->GetState(), 1);
    Rest(XPoint(138, 110)); // right edge is outside
    EXPECT_EQ(b->GetState(), 0);

    g_ShlGlobals->m_clipOffset = XPoint(10, 5);
    // The rectangles are stored, so they must be worked out again after the view shifts. The
    // offset is subtracted: left 100 - 10 = 90, and the inset hit edge 102 - 10 = 92.
    b->FixRects(true);
    EXPECT_EQ(b->GetDrawRect(), XRect(90, 95, 130, 115));
    EXPECT_EQ(b->GetHitRect(), XRect(92, 99, 128, 111));
}

TEST_F(TriStateButtonTest, DrawsOnlyItsLitAndDepressedPictures)
{
    Sprite_Tri_State_Button* b = MakeButton(false);
    Rest(cOffButton);
    EXPECT_EQ(Painted(*b), 0);
    Rest(cOnButton);
    EXPECT_EQ(Painted(*b), 40 * 20);
    Frame(cOnButton, true);
    EXPECT_EQ(Painted(*b), 40 * 10);
}

TEST_F(TriStateButtonTest, BehindAClosedDoorItIsInertAndResumesWhenTheDoorOpens)
{
    // The door starts in its default state, which counts as closed for the button.
    RecordingDecoration* door = MakeDecoration("Door", true);
    Sprite_Tri_State_Button* b = MakeButton(false, door);
    Rest(cOnButton);
    Frame(cOnButton, true);
    EXPECT_EQ(b->GetState(), 0);
    EXPECT_TRUE(m_Calls.states.empty());

    door->m_State = e_bi_state_zura_non_default;
    Rest(cOnButton);
    EXPECT_EQ(b->GetState(), 1);
    EXPECT_EQ(Painted(*b), 40 * 20);

    // Shut again: the lit state is kept but nothing is drawn or changed, and
    // the film strip stands still.
    door->m_State = e_bi_state_zura_default;
    // Puts the strip on another group, so that a strip still being advanced would show up as a
    // changed index.
    b->GetFilmstrip()->PushGroup("Btn_Depressed", false);
    const short frame = b->GetFilmstrip()->GetCurIndex();
    Rest(cOffButton);
    EXPECT_EQ(b->GetState(), 1);
    EXPECT_EQ(Painted(*b), 0);
    EXPECT_EQ(b->GetFilmstrip()->GetCurIndex(), frame);

    door->m_State = e_bi_state_zura_non_default;
    // Painted again from the kept state before another frame has run; the cursor's absence is
    // noticed in the next one.
    EXPECT_EQ(Painted(*b), 40 * 20);
    Rest(cOffButton);
    EXPECT_EQ(b->GetState(), 0);
    EXPECT_NE(b->GetFilmstrip()->GetCurIndex(), frame);
}

// The owner of several closets fills further data words; one callback then
// reaches every receiver.
void ScrollAll(int state, void* data[Sprite_Tri_State_Button::cNumCallbackData])
{
    if (state != 2)
        return;
    // A null word means no receiver; any other must point to an int.
    for (int i = 0; i < Sprite_Tri_State_Button::cNumCallbackData; ++i)
        if (data[i] != nullptr)
            ++*static_cast<int*>(data[i]);
}

TEST_F(TriStateButtonTest, OneButtonDrivesSeveralReceiversThroughItsDataWords)
{
    int first = 0;
    int second = 0;
    int stray = 0;
    auto* b = new Sprite_Tri_State_Button("Btn", &ScrollAll, &first, nullptr, false, 0, 0, 0, 0);
    b->Initialize_Button(GetNewSessionID(1000), nullptr, "\\Art\\Sprites\\Area\\Test.flm");
    g_Oberon.MoveZuraToHere(*b, -1);
    b->FixRects(true);
    b->set_callback_data(1, &second);
    // Outside the ten words: ignored.
    b->set_callback_data(10, &stray);
    b->set_callback_data(-1, &stray);
    Click(cOnButton);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(stray, 0);
}

TEST_F(TriStateButtonTest, BadArtAndNamesFindNoFrame)
{
    // A film strip without the lit frame: the first frame's bounds.
    auto* plain = new Sprite_Tri_State_Button("Nope", nullptr, nullptr, nullptr, false, 0, 0, 0, 0);
    plain->Initialize_Button(GetNewSessionID(1000), nullptr, "\\Art\\Sprites\\Area\\Test.flm");
    EXPECT_EQ(plain->GetDrawRect(), XRect(0, 0, 10, 10));

    // A name longer than its field is cut; a missing film loads nothing.
    const std::string longName(400, 'x');
    auto* cut = new Sprite_Tri_State_Button(longName.c_str(), nullptr, nullptr, nullptr, true, 0, 0, 0, 0);
    EXPECT_EQ(std::string(cut->get_name()), longName.substr(0, 255));
    cut->Initialize_Button(GetNewSessionID(1000), nullptr, "\\Art\\Sprites\\Area\\Missing.flm");
    EXPECT_EQ(cut->GetFilmstrip(), nullptr);
    // From here on the button has neither film nor callback, and placing, clicking and painting it
    // must all cope with that.
    g_Oberon.MoveZuraToHere(*cut, -1);
    cut->FixRects(true);
    Click(cOnButton);
    EXPECT_EQ(Painted(*cut), 0);
}

} // namespace
