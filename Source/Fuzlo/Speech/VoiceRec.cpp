/*
 * Opens, feeds and listens to the speech recogniser through one session object, held in s_Self.
 * The calls build on each other: Init makes the object, OpenEngine registers the handlers,
 * ConnectToEngine connects, and defining the base vocabulary marks the session connected. From
 * then on VRecDoDispatch passes notifications to the layer, whose static handlers forward to the
 * Real methods on s_Self. A recognised word is looked up in the base words, the adopted babies'
 * names and the extra words, and the result waits in m_CurrRecPhrase. The vocabularies, the
 * microphone flag and the connection flags are shared by nearly all of these steps.
 */
#include "Speech/VoiceRec.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Platform/Speech/SpeechKit.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Records/FuzloInfo.h"
#include "Shell/FuzloApp.h"
#include "Dialogs/PetDialogs.h"
#include "Sound/CDxSound.h"
#include "World/Sprite_BBar_X1.h"

// Owned here: made by Init and deleted by Destroy. self() dereferences it unchecked, so
// Initialized() has to be true first.
VoiceRec* VoiceRec::s_Self = nullptr;

namespace {

constexpr const char* cMicStateKey = "VoiceRecMicState";
constexpr const char* cCaption = "Cubbit";
// Indexed by EVocabType, so the order must follow the enumerators. DefineVocabulary turns other
// types away before it indexes.
constexpr const char* cVocabNames[2] = {"BaseVocab", "ExtraVocab"};
// Warning 83: its caption and lead-in strings.
constexpr int cNoEngineCaption = 5563;
constexpr int cNoEngineLeadIn = 5540;
// Engine switches: recognise at once (14), microphone (12).
constexpr int32_t cSwitchRecognise = 14;
constexpr int32_t cSwitchMicrophone = 12;
// At most one box of a kind in this many milliseconds.
constexpr uint32_t cBoxSpacing = 1000;
// Ties in with the size of m_LevelMeter: two characters per unit give 20, plus the terminator
// makes 21.
constexpr int cMaxLevel = 10;

// Formats in two passes: the first measures the text, the second writes it into a string of
// exactly that size. A formatting error (negative n) gives an empty string.
std::string VoiceRecText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Measuring uses up its argument list, so it works on a copy and the original is still fresh
    // for the writing pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

// The handlers receive the reply handle as the value of the pointer itself; it is converted back
// and never dereferenced.
plat::SpeechReplyHandle SpeechHandleOf(void* reply)
{
    return static_cast<plat::SpeechReplyHandle>(reinterpret_cast<intptr_t>(reply));
}

// The name of adopted baby n, bounded by its field.
std::string_view AdoptedBabyName(int n)
{
    const LoadInfo& info = FuzloInfo::s_AdoptedPetLoadInfo[n];
    // strnlen stops at the end of the field, so a name that fills it without a terminator is still
    // read correctly. The view points into the adoption table and must not outlive the entry.
    return std::string_view(info.itsName, strnlen(info.itsName, sizeof info.itsName));
}

} // namespace

// A second call replaces the session, so references from self() to the earlier one become invalid.
// No engine call is made here.
VoiceRec& VoiceRec::Init(plat::WindowHandle window)
{
    Destroy();
    s_Self = new VoiceRec(window);
    return *s_Self;
}

// Frees the object without disconnecting or closing the engine; those are separate calls to make
// beforehand. With s_Self null, a handler that still runs answers 0 and does nothing.
void VoiceRec::Destroy()
{
    delete s_Self;
    s_Self = nullptr;
}

void VoiceRec::LogMessage(const char* text) const
{
    CDxSound::dsprintf("%s", text);
}

// The text shortens as the level rises, because a unit is one '=' but its absence is two '-'.
// Level 3 gives 3 + 14 = 17 characters, level 0 gives 20 and level 10 gives 10.
void VoiceRec::LogLevel(int16_t level)
{
    const int units = level < 0 ? 0 : (level > cMaxLevel ? cMaxLevel : level);
    std::string meter(static_cast<size_t>(units), '=');
    meter.append(static_cast<size_t>(2 * (cMaxLevel - units)), '-');
    meter.resize(std::min(meter.size(), sizeof m_LevelMeter - 1));
    std::memcpy(m_LevelMeter, meter.c_str(), meter.size() + 1);
}

// Gives the same 20 dashes as LogLevel(0).
void VoiceRec::SetZeroLevel()
{
    std::memset(m_LevelMeter, '-', sizeof m_LevelMeter - 1);
    m_LevelMeter[sizeof m_LevelMeter - 1] = '\0';
}

// The debug print comes before the time check, so a failure whose box is held back is still
// logged.
void VoiceRec::ShowBox(const std::string& kind, const std::string& text)
{
    CDxSound::dsprintf("%s", text.c_str());
    const uint32_t now = plat::Milliseconds();
    const auto last = m_BoxTimes.find(kind);
    // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967040 to 256
    // it gives 512, which is under 1000, so no box is shown.
    if (last != m_BoxTimes.end() && now - last->second < cBoxSpacing)
        return;
    // Noted before the box opens, so the interval runs from its opening and not from when the user
    // closes it.
    m_BoxTimes[kind] = now;
    plat::ShowMessageBox(nullptr, text.c_str(), cCaption, plat::mb::Ok);
}

void VoiceRec::Report(const char* operation, const char* call, int32_t result, bool withText)
{
    if (result == 0)
        return;
    const std::string text = withText ? VoiceRecText("%s %s = %d (%s)", operation, call, result, plat::SpeechResultText(result))
                                      : VoiceRecText("%s %s = %d", operation, call, result);
    // The kind leaves out the result code, so different errors of the same call in the same
    // operation share one time limit.
    ShowBox(std::string(operation) + " " + call, text);
}

void VoiceRec::ReportMissingWords(const std::vector<std::string>& missing, const char* name)
{
    // No pronunciations can be made here: the words stay left out.
    std::string text = VoiceRecText("Missing %d word(s) from '%s': ", static_cast<int>(missing.size()), name);
    // Words 'ba' and 'da' left out of BaseVocab read "Missing 2 word(s) from 'BaseVocab': ba da .
    // NOT all missing words were generated." The kind includes the vocabulary's name, so each
    // vocabulary has its own time limit.
    for (const std::string& word : missing)
        text += word + " ";
    text += ". NOT all missing words were generated.";
    ShowBox(std::string("Missing ") + name, text);
}

void VoiceRec::StoreMicState(bool on)
{
    g_DataFile.SetInstZQBool(cMicStateKey, on);
}

// Registers the handlers before ConnectToEngine is called, so they are in place for the first
// notification. A failed open is reported but does not stop the registration, and the answer is 0
// either way.
int32_t VoiceRec::OpenEngine()
{
    SetZeroLevel();
    LogMessage("Opening Engine...");
    Report("OpenEngine", "SmOpen", plat::SpeechOpen(cCaption, m_Window, cConnectionId));
    using plat::SpeechEvent;
    plat::SpeechRegisterHandler(SpeechEvent::Disconnected, DisconnectCB);
    plat::SpeechRegisterHandler(SpeechEvent::MicOn, MicOnCB);
    plat::SpeechRegisterHandler(SpeechEvent::MicOff, MicOffCB);
    plat::SpeechRegisterHandler(SpeechEvent::AudioLevel, MicLevelCB);
    plat::SpeechRegisterHandler(SpeechEvent::VocabDefined, DefineVocabCB);
    plat::SpeechRegisterHandler(SpeechEvent::VocabEnabled, EnableVocabCB);
    plat::SpeechRegisterHandler(SpeechEvent::NextWordReady, RecoNextWordCB);
    plat::SpeechRegisterHandler(SpeechEvent::WordsRecognised, RecoWordCB);
    plat::SpeechRegisterHandler(SpeechEvent::EngineState, EngineStateCB);
    plat::SpeechRegisterHandler(SpeechEvent::EngineError, EngineErrorCB);
    LogMessage("Engine Open");
    return 0;
}

// Success does not set m_IsConnected; defining the base vocabulary does that. A failure is
// remembered: later calls skip the attempt, show the warning again and return the stored result,
// and DefineVocabulary refuses from then on.
int32_t VoiceRec::ConnectToEngine(bool)
{
    int32_t result = m_ConnectResult;
    if (!m_ConnectFailed) {
        LogMessage("Connecting...");
        plat::SpeechReplyHandle reply = 0;
        result = plat::SpeechConnect(&reply);
        if (result == 0) {
            LogMessage("Connected");
            plat::SpeechSetSwitch(cSwitchRecognise, 1);
            return 0;
        }
    }
    m_ConnectFailed = true;
    m_ConnectResult = result;
    // The option that lets the user shut the warning off lives in the dialog globals, which may
    // not exist yet; null is passed then.
    bool* show = g_DlgGlobals != nullptr ? &g_DlgGlobals->m_warnAboutNoVoiceRec : nullptr;
    WarnErr::WarningMessageWithShutoff(eErrNoSpeechKit, cNoEngineCaption, cNoEngineLeadIn, show, 0,
        plat::SpeechResultText(result), nullptr, 0);
    g_FuzloApp.GreyVoiceRecMenu();
    return result;
}

// Replaces one vocabulary in a fixed order: halt, disable, drop, define, enable, listen again. The
// pointers in words are kept, not the texts, so the strings must stay alive as long as the session
// can match against them.
int32_t VoiceRec::DefineVocabulary(EVocabType type, std::vector<const char*> words)
{
    // The base vocabulary is let through before m_IsConnected is set, because defining it is what
    // sets the flag. The extra vocabulary therefore has to come after it.
    if ((type != eBaseVocab && !m_IsConnected) || m_ConnectFailed || (type != eBaseVocab && type != eExtraVocab))
        return cCannotDefine;
    LogMessage("Defining a Vocab");
    plat::SpeechReplyHandle reply = 0;
    // With the microphone on, the recogniser is stopped while its words change; the listen call at
    // the end starts it again.
    if (m_IsMicOn)
        Report("DefineVocabulary", "SmHaltRecognizer", plat::SpeechHalt(&reply));
    (type == eBaseVocab ? m_BaseVocab : m_ExtraVocab) = words;
    const char* name = cVocabNames[type];
    const int32_t disabled = plat::SpeechDisableVocab(name, &reply);
    // Unknown and not enabled are normal answers, for instance on the first definition, so they
    // raise no box.
    if (disabled != 0 && disabled != plat::eSpeechVocabUnknown && disabled != plat::eSpeechVocabNotEnabled)
        Report("DefineVocabulary", "SmDisableVocab", disabled);
    // Dropped only if the disable succeeded, that is, if a vocabulary of this name was in use.
    if (disabled == 0)
        Report("DefineVocabulary", "SmDisableVocab", plat::SpeechDropVocab(name, &reply));
    Report("DefineVocabulary", "SmDefineVocab", plat::SpeechDefineVocab(name, words, &reply));
    std::vector<std::string> missing;
    // reply must still be the handle of the define call here. The enable call below is given the
    // same variable, so the words are read first.
    Report("DefineVocabulary", "SmGetVocWords", plat::SpeechGetMissingWords(reply, missing));
    const bool generated = missing.empty();
    if (!generated)
        ReportMissingWords(missing, name);
    Report("DefineVocabulary", "SmEnableVocab", plat::SpeechEnableVocab(name, &reply));
    // The session counts as connected even if some words were left out, since recognition goes on
    // with the rest.
    if (type == eBaseVocab) {
        m_IsConnected = true;
        g_FuzloApp.UpdateVoiceRecMenu();
    }
    if (m_IsMicOn)
        Report("DefineVocabulary", "SmRecognizeNextWord", plat::SpeechListenForNextWord());
    return generated ? 0 : -1;
}

// Handles the reply at once, with the same steps as RealMicOnCB, and also stores the state as on,
// which that handler does not. The reports carry the handler's name, so both routes share one box
// limit.
int32_t VoiceRec::TurnMicOn()
{
    LogMessage("Turning mic on");
    plat::SpeechReplyHandle reply = 0;
    Report("TurnMicOn", "SmMicOn", plat::SpeechMicOn(&reply));
    plat::SpeechSetSwitch(cSwitchMicrophone, 1);
    try {
        int32_t result = 0;
        Report("MicOnCB", "SmGetRc", plat::SpeechGetResult(reply, result));
        Report("MicOnCB", "SmRecognizeNextWord", plat::SpeechListenForNextWord());
        m_IsMicOn = true;
        StoreMicState(true);
        g_FuzloApp.UpdateVoiceRecMenu();
        LogMessage("Microphone On");
    } catch (...) {
    }
    return 0;
}

// Only sends the request. RealMicOffCB clears m_IsMicOn, stores the state as off and updates the
// menu once the notification arrives.
int32_t VoiceRec::TurnMicOff()
{
    LogMessage("Turning mic off");
    Report("TurnMicOff", "SmMicOff", plat::SpeechMicOff());
    plat::SpeechSetSwitch(cSwitchMicrophone, 0);
    return 0;
}

// m_IsConnected stays set until RealDisconnectCB runs, and VRecDoDispatch needs it set to deliver
// that very notification. Clearing the flag here would block it.
int32_t VoiceRec::DisconnectFromEngine()
{
    LogMessage("Disconnecting");
    Report("DisconnectFromEngine", "SmDisconnect", plat::SpeechDisconnect());
    return 0;
}

int32_t VoiceRec::CloseEngine()
{
    LogMessage("Closing Engine");
    Report("CloseEngine", "SmClose", plat::SpeechClose());
    return 0;
}

void VoiceRec::VRecDoDispatch(intptr_t param)
{
    if (m_IsConnected)
        plat::SpeechDispatch(param);
}

// Positions in out are not phrase indexes for extra words. With 50 base words, extra word 3 is at
// out[53] but its phrase index is 10003.
void VoiceRec::GetAllVocab(std::vector<const char*>& out) const
{
    out = m_BaseVocab;
    out.insert(out.end(), m_ExtraVocab.begin(), m_ExtraVocab.end());
}

void VoiceRec::GetVocab(std::vector<const char*>& out, EVocabType type) const
{
    // Cleared first, so a type that is neither vocabulary gives an empty list.
    out.clear();
    if (type == eBaseVocab)
        out = m_BaseVocab;
    else if (type == eExtraVocab)
        out = m_ExtraVocab;
}

// Defines each static handler by pasting Real before its name, so a new handler needs a Real
// method of matching name. The null check covers notifications that arrive without a session.
#define CUBBIT_VOICEREC_FORWARD(name)                                                                                  \
    int VoiceRec::name(void* reply, char*, char*) { return s_Self != nullptr ? s_Self->Real##name(reply) : 0; }
CUBBIT_VOICEREC_FORWARD(DisconnectCB)
CUBBIT_VOICEREC_FORWARD(MicOnCB)
CUBBIT_VOICEREC_FORWARD(MicOffCB)
CUBBIT_VOICEREC_FORWARD(MicLevelCB)
CUBBIT_VOICEREC_FORWARD(DefineVocabCB)
CUBBIT_VOICEREC_FORWARD(EnableVocabCB)
CUBBIT_VOICEREC_FORWARD(RecoNextWordCB)
CUBBIT_VOICEREC_FORWARD(RecoWordCB)
CUBBIT_VOICEREC_FORWARD(EngineStateCB)
CUBBIT_VOICEREC_FORWARD(EngineErrorCB)
#undef CUBBIT_VOICEREC_FORWARD

int VoiceRec::RealDisconnectCB(void*)
{
    LogMessage("Disconnected");
    m_IsConnected = false;
    g_FuzloApp.UpdateVoiceRecMenu();
    return 0;
}

int VoiceRec::RealMicOnCB(void* reply)
{
    // An exception ends here and does not pass into the speech layer that called the handler.
    try {
        int32_t result = 0;
        Report("MicOnCB", "SmGetRc", plat::SpeechGetResult(SpeechHandleOf(reply), result));
        Report("MicOnCB", "SmRecognizeNextWord", plat::SpeechListenForNextWord());
        m_IsMicOn = true;
        g_FuzloApp.UpdateVoiceRecMenu();
        LogMessage("Microphone On");
    } catch (...) {
    }
    return 0;
}

int VoiceRec::RealMicOffCB(void* reply)
{
    int32_t result = 0;
    // The result is read without a report; the microphone counts as off whatever it says.
    plat::SpeechGetResult(SpeechHandleOf(reply), result);
    m_IsMicOn = false;
    StoreMicState(false);
    g_FuzloApp.UpdateVoiceRecMenu();
    LogMessage("Microphone Off");
    return 0;
}

// Sends one level to three places: the text meter, the button bar and m_CurrMicLevel. Each holds
// the value to 0..10 by itself, because the raw level is passed on.
int VoiceRec::RealMicLevelCB(void* reply)
{
    try {
        int32_t result = 0;
        Report("MicLevelCB", "SmGetRc", plat::SpeechGetResult(SpeechHandleOf(reply), result));
        int16_t level = 0;
        Report("MicLevelCB", "SmGetAudioLevel", plat::SpeechGetLevel(SpeechHandleOf(reply), level));
        LogLevel(level);
        RealMicLevelCB(static_cast<int>(level));
        m_CurrMicLevel = level < 0 ? 0 : (level > cMaxLevel ? cMaxLevel : level);
    } catch (...) {
    }
    return 0;
}

void VoiceRec::RealMicLevelCB(int level)
{
    // The engine's range is 0 to 10; anything else is held to it.
    const int clamped = level < 0 ? 0 : (level > cMaxLevel ? cMaxLevel : level);
    // Adding 5, half the divisor, rounds to the nearest. With a meter maximum of 8, level 6 gives
    // (48 + 5) / 10 = 5 and level 3 gives (24 + 5) / 10 = 2. This relies on clamped not being
    // negative.
    const int scaled = (clamped * Sprite_BBar_X1::cMaxMikeLevel + 5) / 10;
    // The button bar may not exist when a level arrives; the level is then not drawn.
    if (Sprite_BBar_X1* bar = g_BBar_X1.Get())
        bar->set_mike_level(scaled);
}

// Does the closing steps of DefineVocabulary for a definition answered by notification: list the
// words left out, enable, listen. The vocabulary is known here by the name in the reply, not by
// its type.
int VoiceRec::RealDefineVocabCB(void* reply)
{
    int32_t result = 0;
    Report("DefineVocabCB", "SmGetRc", plat::SpeechGetResult(SpeechHandleOf(reply), result));
    std::string name;
    Report("DefineVocabCB", "SmGetVocabName", plat::SpeechGetVocabName(SpeechHandleOf(reply), name));
    std::vector<std::string> missing;
    Report("DefineVocabCB", "SmGetVocWords", plat::SpeechGetMissingWords(SpeechHandleOf(reply), missing));
    if (!missing.empty())
        ReportMissingWords(missing, name.c_str());
    Report("DefineVocabCB", "SmEnableVocab", plat::SpeechEnableVocab(name.c_str(), nullptr));
    LogMessage("Vocab Defined");
    if (m_IsMicOn)
        Report("DefineVocabCB", "SmRecognizeNextWord", plat::SpeechListenForNextWord());
    return 0;
}

int VoiceRec::RealEnableVocabCB(void* reply)
{
    int32_t result = 0;
    Report("EnableVocabCB", "SmGetRc", plat::SpeechGetResult(SpeechHandleOf(reply), result));
    std::string name;
    Report("EnableVocabCB", "SmGetVocabName", plat::SpeechGetVocabName(SpeechHandleOf(reply), name));
    LogMessage(VoiceRecText("Vocab '%s' enabled", name.c_str()).c_str());
    return 0;
}

int VoiceRec::RealRecoNextWordCB(void* reply)
{
    int32_t result = 0;
    Report("RecoNextWordCB", "SmGetRc", plat::SpeechGetResult(SpeechHandleOf(reply), result));
    return 0;
}

// Uses the same kind text as Report would for this call, so both share one box limit.
void VoiceRec::ListenAgain(const char* operation)
{
    const int32_t listened = plat::SpeechListenForNextWord();
    if (listened != 0)
        ShowBox(std::string(operation) + " SmRecognizeNextWord",
            VoiceRecText("%s SmRecognizeNextWord = %d (%s)", operation, listened, plat::SpeechResultText(listened)));
}

int VoiceRec::RealRecoWordCB(void* reply)
{
    int32_t result = 0;
    const int32_t read = plat::SpeechGetResult(SpeechHandleOf(reply), result);
    // A failure to read the reply takes precedence over the result the reply carries.
    const int32_t code = read != 0 ? read : result;
    if (code != 0) {
        Report("RecoWordCB", "SmGetRc", code, false);
        ListenAgain("RecoWordCB");
    }
    std::vector<std::string> words;
    const int32_t got = plat::SpeechGetRecognisedWords(SpeechHandleOf(reply), words);
    if (got != 0) {
        Report("RecoWordCB", "SmGetFirmWords", got, false);
        ListenAgain("RecoWordCB");
        // Leaves the loop below nothing to match, so m_CurrRecPhrase keeps its earlier value after
        // a failed read.
        words.clear();
    }
    // With several words in one reply, each overwrites m_CurrRecPhrase, so the last one counts,
    // even if it matches nothing and gives -2.
    for (const std::string& word : words) {
        LogMessage(VoiceRecText("Recognized '%s'", word.empty() ? "???" : word.c_str()).c_str());
        if (m_Window == nullptr)
            continue;
        // -2 means "not found yet" as well as "no match". Each search runs only while it stands,
        // which sets the precedence: a word that is both base word 4 and a baby's name gives 4.
        // Comparison is exact, including case.
        int32_t phrase = -2;
        for (size_t j = 0; j < m_BaseVocab.size() && phrase == -2; ++j)
            if (m_BaseVocab[j] != nullptr && word == m_BaseVocab[j])
                phrase = static_cast<int32_t>(j);
        // The adoption table is read at each word, so a newly adopted baby's name matches without
        // any new definition. The third baby (n = 2) gives 1002.
        for (int n = 0; n < FuzloInfo::s_AdoptedPetLoadInfo.GetSize() && phrase == -2; ++n)
            if (word == AdoptedBabyName(n))
                phrase = cFirstNamePhrase + n;
        // Skipped while extra recognition is stopped; such a word then ends as -2.
        for (size_t j = 0; m_ExtraVocabRecognition && j < m_ExtraVocab.size() && phrase == -2; ++j)
            if (m_ExtraVocab[j] != nullptr && word == m_ExtraVocab[j])
                phrase = cFirstExtraPhrase + static_cast<int32_t>(j);
        // Stays until the next recognised word or ClearCurrRecPhrase, so a reader that does not
        // clear it sees the same phrase again.
        m_CurrRecPhrase = phrase;
    }
    Report("RecoWordCB", "SmRecognizeNextWord", plat::SpeechListenForNextWord());
    UpdateVoiceRecPracticeDialog();
    return 0;
}

int VoiceRec::RealEngineStateCB(void* reply)
{
    int32_t state = 0;
    plat::SpeechGetEngineState(SpeechHandleOf(reply), state);
    return 0;
}

int VoiceRec::RealEngineErrorCB(void* reply)
{
    int32_t code = 0;
    plat::SpeechGetResult(SpeechHandleOf(reply), code);
    std::string where;
    std::string what;
    plat::SpeechGetErrorTexts(SpeechHandleOf(reply), where, what);
    // The microphone counts as off for this session, but the stored state is on, unlike
    // RealMicOffCB, which stores off. Other errors go to the debug print without a box.
    if (code == plat::eSpeechMicError) {
        m_IsMicOn = false;
        StoreMicState(true);
        return 0;
    }
    CDxSound::dsprintf("**UNIDENTIFIED VOICEREC ERROR %s(%d):%s", where.c_str(), code, what.c_str());
    return 0;
}
