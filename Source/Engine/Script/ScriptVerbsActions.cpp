// The script verbs that play actions inside the one being read: nested
// plays on a fresh stack of the stack list, transitions, and actions on the
// layered tracks, with the track base-frame and rotation verbs.

#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"

// ---- nested plays ----

void ScriptSprite::VerbPlayAction(ScriptVerb verb, int32_t action, int32_t count, Stack& stack)
{
    // An action that does not exist ends the verb before the stack is touched, so a doneTalking
    // word behind it stays there and is read as a verb of its own.
    if (!IsOKAction(action)) {
        CDxSound::dsprintf("###WARNING:  play verb %d: no action %d; ignored\n", VerbWord(verb), action);
        return;
    }
    // Both ends are allowed: 0 plays nothing, though a doneTalking word behind is still handled,
    // and cMaxNestedPlays is the largest count taken.
    if (count < 0 || count > cMaxNestedPlays) {
        CDxSound::dsprintf("###WARNING:  play verb %d: play count %d out of range; ignored\n", VerbWord(verb), count);
        return;
    }
    // A vocal action that this sprite may not play is played 0 times.
    const int plays = verb == ScriptVerb::playVocalAction2 && !GetCanIDoVocalScripts() ? 0 : count;

    // A doneTalking word directly behind goes with the played words.
    enum class Done { None, Now, Placed } done = Done::None;
    // Only a peek: the pointer is saved and restored around the Pop, because the verb can still be
    // refused below and must then leave the word in place.
    if (!stack.IsStackEmpty()) {
        stack.SavePtr();
        const int32_t next = stack.Pop();
        stack.RestorePtr();
        if (next == VerbWord(ScriptVerb::doneTalking0))
            done = Done::Now;
        else if (next == VerbWord(ScriptVerb::doneTalking1))
            done = Done::Placed;
    }

    // Tested before anything is consumed or pushed. A fresh stack is needed for one or more plays,
    // and also for doneTalking0 with 0 plays; doneTalking1 with 0 plays pushes none, so a full
    // stack list does not stop it.
    if ((plays > 0 || done == Done::Now) && !CanPushStackList()) {
        CDxSound::dsprintf("###WARNING:  play verb %d for action %d: no nested stack left (depth %d); ignored\n",
            VerbWord(verb), action, m_Block.m_StackListDepth);
        return;
    }
    int placeAt = 0;
    // From here on the verb goes through, so the peeked word is taken off. doneTalking1 carries
    // one argument, its place, which is popped as well; if the stack ends right after the word,
    // the place is 0.
    if (done != Done::None) {
        stack.Skip(1);
        if (done == Done::Placed)
            placeAt = stack.IsStackEmpty() ? 0 : stack.Pop();
    }

    int32_t returnTo = 0;
    if (plays > 0) {
        PushStackList();
        // Where the figure stands now, to return to once the plays are over.
        returnTo = m_Block.m_CurNeutralPos;
        // -1 means no particular variant. Only playActionRecall2 asks for the stored one, and if
        // none was stored it prints the banner and falls back to -1, so the action is still
        // played.
        int variant = -1;
        if (verb == ScriptVerb::playActionRecall2) {
            variant = m_Scripts.GetLastScriptIndex(action);
            if (variant < 0) {
                CDxSound::dsprintf("***********************************************\n");
                CDxSound::dsprintf("*                                             *\n");
                CDxSound::dsprintf("###WARNING:  Recalling script without storing *\n");
                CDxSound::dsprintf("*                                             *\n");
                CDxSound::dsprintf("***********************************************\n");
                variant = -1;
            }
        }
        // Each pass overwrites the index, so after three plays it holds what the third push
        // returned. That last one is what playActionStore2 records.
        int played = -1;
        for (int i = 0; i < plays; ++i)
            played = PushStoredAction(action, variant, false);
        if (verb == ScriptVerb::playActionStore2) {
            // The other pet, when there is one, gets the same index under the same action, so both
            // sprites hold the same choice for a later recall. With 0 plays nothing is stored, and
            // an earlier index stays.
            SetLastScriptIndex(action, played);
            if (ScriptSprite* other = GetOtherPetPtr_CanReturnNull())
                other->SetLastScriptIndex(action, played);
        }
    }

    // With plays above 0 the stack pushed earlier is reused; with 0 plays one is pushed here just
    // for these two words. The test further up has already made sure there is room for it.
    if (done == Done::Now) {
        if (plays == 0)
            PushStackList();
        PushScriptElements({VerbWord(ScriptVerb::doneTalking0), VerbWord(ScriptVerb::endPos)});
    } else if (done == Done::Placed && m_CurStack != nullptr) {
        PlaceDoneTalking(*m_CurStack, placeAt);
    }

    // Uses the position read before the plays were pushed. With 0 plays the figure has not been
    // sent anywhere, so no way back is needed.
    if (plays > 0)
        PushTransitionToNeutralPos(returnTo);
}

// Pushes only the transition that leads to the action, not the action itself. Both refusals come
// before PushStackList, so a refused verb leaves the stack list as it was.
void ScriptSprite::VerbPlayTransitionToAction(int32_t action)
{
    if (!IsOKAction(action)) {
        CDxSound::dsprintf("###WARNING:  playTransitionToAction1: no action %d; ignored\n", action);
        return;
    }
    if (!CanPushStackList()) {
        CDxSound::dsprintf("###WARNING:  playTransitionToAction1: no nested stack left (depth %d); ignored\n",
            m_Block.m_StackListDepth);
        return;
    }
    PushStackList();
    PushTransitionToAction(action);
}

// ---- layered tracks ----

bool ScriptSprite::CheckVerbTrack(int track, const char* verbName) const
{
    // Valid tracks run from 0 to m_NumTracks - 1. -1 fails here too, so a verb that gives -1 a
    // meaning of its own has to test for it before calling.
    if (track >= 0 && track < m_Block.m_NumTracks)
        return true;
    CDxSound::dsprintf("###WARNING:  %s: no layered track %d (this sprite has %d); ignored\n", verbName, track,
        m_Block.m_NumTracks);
    return false;
}

void ScriptSprite::VerbPlayLayered(int32_t action, int count, int track, int baseFrame)
{
    if (!IsOKAction(action)) {
        CDxSound::dsprintf("###WARNING:  layered play: no action %d; ignored\n", action);
        return;
    }
    if (!CheckVerbTrack(track, "layered play"))
        return;
    // -1 stands for no base frame given, which is what the verbs without that argument pass, so it
    // skips the figure check.
    if (baseFrame != -1 && !IsFigureFrame(baseFrame)) {
        CDxSound::dsprintf("###WARNING:  layered play: base frame %d not in the figure; ignored\n", baseFrame);
        return;
    }
    PushLayeredAction(action, -1, count, track, baseFrame);
}

void ScriptSprite::VerbSetLayeredBaseFrame(int32_t frame, int track)
{
    if (track == -1) {
        CDxSound::dsprintf("####WARNING:  Ambiguous track number specefied for setLayeredBaseFrame2.  Layer base "
                           "frame NOT SET!!\n");
        return;
    }
    if (!CheckVerbTrack(track, "setLayeredBaseFrame2"))
        return;
    // A base frame of -1 marks a track that is not in a layer. The index is used only after
    // CheckVerbTrack has accepted it.
    if (m_Block.m_TrackBaseFrame[track] == -1) {
        CDxSound::dsprintf("####WARNING:  Calling verb 'setLayeredBaseFrame2', but you're not in a layer.  IGNORED\n");
        return;
    }
    // -1 is accepted and stored as well; after that the test above refuses further calls for this
    // track until something else sets its base frame.
    if (frame != -1 && !IsFigureFrame(frame)) {
        CDxSound::dsprintf("###WARNING:  setLayeredBaseFrame2: frame %d not in the figure; ignored\n", frame);
        return;
    }
    m_Block.m_TrackBaseFrame[track] = frame;
}

void ScriptSprite::VerbLayerRotation(int track, bool suspended)
{
    // Track -1 addresses all tracks of this sprite, unlike in setLayeredBaseFrame2, where it is
    // refused as ambiguous.
    if (track == -1) {
        for (int t = 0; t < m_Block.m_NumTracks; ++t)
            m_Block.m_TrackRotationSuspended[t] = suspended;
        return;
    }
    if (CheckVerbTrack(track, suspended ? "suspendLayerRotation1" : "resumeLayerRotation1"))
        m_Block.m_TrackRotationSuspended[track] = suspended;
}
