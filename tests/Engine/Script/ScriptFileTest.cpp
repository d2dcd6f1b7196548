/*
 * Checks how script files are assembled, loaded, merged, replaced by downloads and refused when
 * damaged. Script text is assembled to bytes, which reach ScriptActionTables from memory, from the
 * sandbox's program folder or from a resource module. The results are read back through records,
 * variant words and transition lookups. Damage cases patch or cut the bytes at known offsets, then
 * check the error and that the tables still hold what was loaded before. The fixture sets up
 * globals and a print hook around each test, and warnings collect in one shared list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Figure/BallDataFixture.h"
#include "Figure/BallState.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Script/ScriptFile.h"
#include "Script/ScriptNames.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"
#include "rescomp/Script.h"
#include "scpasm/ScriptAssembler.h"
#include "support/TestSandbox.h"
#include "ScriptTestWords.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

using scripttest::W;

// The print hook is a plain function and can carry no state, so captured lines live here. SetUp
// clears them, and within one test they pile up over all its loads.
std::vector<std::string> g_Printed;
void Capture(const char* text) { g_Printed.emplace_back(text); }

// Matches a part of a line, so a test can name the telling words without fixing the whole message.
bool Printed(const std::string& part)
{
    for (const std::string& line : g_Printed)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// A compiled variant: its length, startPos, the body and endPos.
std::vector<int32_t> Variant(std::initializer_list<int32_t> body)
{
    // The length word counts itself and the two markers as well as the body, hence the 3. The body
    // {5, 6} gives 5, startPos, 5, 6, endPos.
    std::vector<int32_t> words = {static_cast<int32_t>(body.size() + 3), VerbWord(ScriptVerb::startPos)};
    words.insert(words.end(), body.begin(), body.end());
    words.push_back(VerbWord(ScriptVerb::endPos));
    return words;
}

// Reports a failed assembly with its first error but still returns the bytes, since a fatal gtest
// assertion cannot be used in a function that returns a value. The test then goes on with whatever
// was assembled.
Bytes Assemble(const std::string& text, const std::string& name = "test.txt")
{
    const scpasm::AssembleResult result = scpasm::AssembleText(text, name);
    EXPECT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
    return result.bytes;
}

// Writes in place and does not grow the buffer, so the offset plus the width must lie inside the
// file.
void Put32(Bytes& b, size_t at, int32_t v) { plat::StoreLE<int32_t>(b.data() + at, v); }
void Put16(Bytes& b, size_t at, int16_t v) { plat::StoreLE<int16_t>(b.data() + at, v); }
// Records have a fixed size and follow the header, so a record's offset needs no look at the file.
size_t RecordAt(int index) { return cScriptRecordsOffset + cScriptRecordSize * static_cast<size_t>(index); }
int32_t RecordCount(const Bytes& b) { return plat::LoadLE<int32_t>(b.data() + cScriptActionCountOffset); }
// The word count comes right after the last record, so its place depends on the action count
// stored in the buffer. Take offsets from here before spoiling that count.
size_t WordCountAt(const Bytes& b) { return RecordAt(RecordCount(b)); }
// The 4 steps over the word count itself; word 0 is the length of the first variant in the word
// block.
size_t WordAt(const Bytes& b, int index) { return WordCountAt(b) + 4 + 4 * static_cast<size_t>(index); }
// The closing signature starts where the word after the last one would be, so the word count in
// the buffer must still be good when this is called.
size_t ClosingAt(const Bytes& b)
{
    return WordAt(b, plat::LoadLE<int32_t>(b.data() + WordCountAt(b)));
}

// Two positions: 0 idle (two variants), 1 and 2 the transitions between the
// positions, 3 a plain action.
const char* const cMainText = R"(
position sit 0
position lie 1
const fA 5
action idle 0 from sit to sit neutral
  variant fA 6
  variant cueCode1(stepFootL) rand2(1, 3) setFudgerTarget2(headTilt, -10)
end
action down 1 from sit to lie transition glue 4 dialog 2 7
  variant 1 2 3
end
action up 2 from lie to sit transition
  variant 3 2 1
end
action wave 3 from sit to keep
  variant sequence2(5, 7)
end
)";

// A data-only resource module holding each file under type SCP and the
// name without extension.
Bytes DataModule(const TestSandbox& sandbox, const std::vector<std::pair<std::string, Bytes>>& files)
{
    const fs::path folder = sandbox.Root() / "module-src";
    fs::create_directories(folder);
    std::string script;
    for (const auto& [name, bytes] : files) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the resource compiler reads it.
        std::ofstream(folder / (name + ".scp"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        script += "RESOURCE SCP " + name + " \"" + name + ".scp\"\n";
    }
    Bytes pack = rescomp::CompileScriptText(script, "scripts.rcs", folder.string());
    // The trailer takes the size of the pack alone, so it must be made before its own bytes are
    // appended.
    const Bytes trailer = plat::MakePackTrailer(0, static_cast<uint32_t>(pack.size()));
    pack.insert(pack.end(), trailer.begin(), trailer.end());
    return pack;
}

// A library list over a module the test holds.
class OneModuleList : public XLibraryList {
public:
    // Stores the handle without owning it: the test must release the module itself, after the last
    // use of the list and its clones.
    explicit OneModuleList(plat::ModuleHandle module) { m_Handles[0] = module; }
    const plat::ModuleHandle* GetInstanceList() const override { return m_Handles; }
    OneModuleList* Clone() const override { return new OneModuleList(*this); }

private:
    // The second entry stays null and marks the end for a reader that stops at a null handle.
    plat::ModuleHandle m_Handles[2] = {};
};

// Covers both kinds of downloaded action: number 2 takes the place of a built-in one, while 100000
// and 100001 are new. Actions 2 and 100001 both claim lie to sit, which shows which of them the
// transition table ends up with.
const char* const cDownloadedText = R"(
kind downloaded
position sit 0
position lie 1
position swim 20000
action replaced 2 from lie to sit transition
  variant 70 71
end
action dive 100000 from sit to swim transition
  variant 80
end
action surface 100001 from lie to sit transition
  variant 81
end
)";

class ScriptFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        // Makes the sandbox the root of script paths, so "\main.scp" finds the file that
        // WriteScript stored as "main.scp".
        SafeStringCopy(g_ShlGlobals->m_programFolder, sandbox.Program().string().c_str(),
            sizeof g_ShlGlobals->m_programFolder);
        g_Printed.clear();
        SetDsPrintHookForTesting(Capture);
    }
    void TearDown() override
    {
        // The hook is global, so it is taken out here to keep later output from landing in this
        // suite's list.
        SetDsPrintHookForTesting(nullptr);
        DeleteGlobals();
    }

    void WriteScript(const std::string& relative, const Bytes& bytes)
    {
        // Building the string from a range keeps the zero bytes that compiled scripts are full of;
        // a C string would stop at the first one.
        sandbox.Write(relative, std::string(bytes.begin(), bytes.end()));
    }

    // The path only names the script in messages, as the content comes from `bytes`. `second` is
    // there to show that a memory load ignores it.
    static void LoadBytes(ScriptActionTables& t, const Bytes& bytes, const char* second = nullptr)
    {
        t.LoadScripts("\\mem.scp", second, bytes.data(), static_cast<int>(bytes.size()), nullptr);
    }

    // A figure "fig" (frames 0 to 2) with the main scripts loaded into `t`,
    // and "Fig/dl.scp" beside the downloadable frame set "dl" (frames 100 to
    // 102).
    auto MakeFigureWithDownloads(ScriptActionTables& t)
    {
        fixture::FillTrigTables();
        fixture::WriteAll(sandbox, "fig", fixture::NumberedData(3, {2}));
        // The extra set starts at frame 100, so its numbers cannot clash with the figure's own
        // frames and a test can tell from a frame number which set it belongs to.
        fixture::Data extra = fixture::NumberedData(3, {2});
        extra.first = 100;
        fixture::WriteAll(sandbox, "dl", extra);
        auto figure = fixture::MakeBase("fig");
        figure->DoInitOrbel();
        LoadBytes(t, Assemble(cMainText));
        // The script and the frame set share the base name "dl", which is how the load finds the
        // frames that go with the script.
        WriteScript("Fig/dl.scp", Assemble(cDownloadedText));
        return figure;
    }

    // The error a call raises with its text parameter, or "none".
    static std::string ErrorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (ErrorType code) {
            return std::to_string(code) + " " + XApex::theirErrorParamString1;
        }
        return "none";
    }

    // Copies the words out of the tables, so the result stays valid after a later load. A variant
    // that does not exist gives an empty vector.
    static std::vector<int32_t> Words(const ScriptActionTables& t, int32_t action, int variant)
    {
        const std::span<const int32_t> w = t.GetVariantWords(action, variant);
        return {w.begin(), w.end()};
    }

    TestSandbox sandbox{"scriptfile"};
};

// ---- the verb and name tables ----

TEST(ScriptNamesTest, ArgumentCountsAgreeWithNamesAndLettersAndNamesFindTheirValues)
{
    for (int v = 0; v < cVerbCount; ++v) {
        const VerbInfo& info = theVerbInfo[v];
        const std::string name = info.name;
        // The two markers take no part in the naming rule, by which a verb's last character is its
        // argument count: setFudgerTarget2 takes 2.
        if (v != static_cast<int>(ScriptVerb::startPos) && v != static_cast<int>(ScriptVerb::endPos)) {
            EXPECT_EQ(name.back() - '0', info.argCount) << name;
        }
        // This verb has one letter more than its count. The entry checked after the loop is that
        // exception: "f#####" is six letters against a count of 5.
        if (v != static_cast<int>(ScriptVerb::setFudgeAimDefaults5)) {
            EXPECT_EQ(static_cast<int>(std::strlen(info.argLetters)), info.argCount) << name;
        }
        EXPECT_EQ(FindVerbByName(name), v);
    }
    EXPECT_STREQ(theVerbInfo[58].argLetters, "f#####");
    EXPECT_EQ(theVerbInfo[58].argCount, 5);
    EXPECT_EQ(VerbWord(ScriptVerb::endPos), 0x40000066);
    // The stack has its own constant for the random choice word, and it must stay equal to the
    // word made from the verb table.
    EXPECT_EQ(VerbWord(ScriptVerb::rand2), Stack::cRandomChoiceWord);

    for (int f = 0; f < cFudgerTypeCount; ++f)
        EXPECT_EQ(FindFudgerByName(theFudgeName[f]), f);
    EXPECT_EQ(FindFudgerByName("morph"), morph);
    EXPECT_EQ(FindFudgerByName("allFudgers"), 81);
    EXPECT_EQ(FindCueByName("sayDirtyDiaper"), 27);
    EXPECT_EQ(FindSpriteTokenByName("otherPet"), otherPet);
    EXPECT_EQ(FindCallbackByName("isAdoptionKit"), 2);
    // Each lookup searches its own kind of name: otherPet is a sprite token, so as a cue it gives
    // -1.
    EXPECT_EQ(FindCueByName("otherPet"), -1);
    // Callback names sit in the same table as the cue names, from cCallbackNameBase on.
    EXPECT_EQ(std::string(theCueName[cCallbackNameBase]), "percentChance");
}

// ---- round trip ----

TEST_F(ScriptFileTest, AssembledTextLoadsAsWritten)
{
    ScriptActionTables t;
    LoadBytes(t, Assemble(cMainText));

    // Two positions, then the free and keep values -12 and -11, which apply because the text sets
    // neither, and no downloaded positions.
    EXPECT_EQ(t.m_Header, (ScriptHeaderValues{2, -12, -11, 0}));
    ASSERT_EQ(t.m_ActionCount, 4);
    const ScriptActionRecord& down = *t.GetActionRecord(1);
    EXPECT_EQ(down.startPos, 0);
    EXPECT_EQ(down.endPos, 1);
    EXPECT_EQ(down.glueBall, 4);
    EXPECT_EQ(down.transitionFlag, 1);
    EXPECT_EQ(down.dialogMode, 2);
    EXPECT_EQ(down.dialogElementCount, 7);
    // The word "neutral" in the text is stored as a special glue ball number, not as a flag of its
    // own.
    EXPECT_EQ(t.GetActionRecord(0)->glueBall, cNeutralPoseGlueBall);
    // "to keep" is stored as the header's keep value, -11, in place of a position number.
    EXPECT_EQ(t.GetActionRecord(3)->endPos, -11);

    // The constant fA is replaced by its value 5 when the text is assembled, so no trace of the
    // name is left in the words.
    EXPECT_EQ(Words(t, 0, 0), Variant({5, 6}));
    EXPECT_EQ(Words(t, 0, 1), Variant({W(ScriptVerb::cueCode1), stepFootL, W(ScriptVerb::rand2), 1, 3,
                                  W(ScriptVerb::setFudgerTarget2), headTilt, -10}));
    EXPECT_EQ(Words(t, 3, 0),
        Variant({W(ScriptVerb::sequence2), 5, 7}));
    EXPECT_TRUE(Words(t, 0, 2).empty());

    EXPECT_EQ(t.m_Transitions.Lookup(0, 1), 1);
    EXPECT_EQ(t.m_Transitions.Lookup(1, 0), 2);
    // Lookup answers 0 for a pair without a transition.
    EXPECT_EQ(t.m_Transitions.Lookup(0, 0), 0);
    EXPECT_EQ(t.m_LastVariant, (std::vector<int32_t>(4, -1)));
    // The backup is filled by the main load, so unloading downloads has something to go back to.
    EXPECT_EQ(t.m_BackupActions, t.m_Actions);
}

TEST_F(ScriptFileTest, ListingAssemblesToTheSameBytes)
{
    const std::string content = CUBBIT_CONTENT_DIR;
    struct Case {
        Bytes bytes;
        scpasm::FileKind kind;
    };
    const Case cases[] = {
        {Assemble(cMainText), scpasm::FileKind::Main},
        {scpasm::AssembleFile(content + "/scripts/baby/baby.txt").bytes, scpasm::FileKind::Main},
        {scpasm::AssembleFile(content + "/scripts/baby/cu/cu.txt").bytes, scpasm::FileKind::Second},
    };
    for (const Case& c : cases) {
        // The results of the content files are not checked for success above, so empty bytes are
        // caught here before they are listed.
        ASSERT_FALSE(c.bytes.empty());
        std::string listing;
        std::string error;
        ASSERT_TRUE(scpasm::ListScript(c.bytes, c.kind, listing, error)) << error;
        const scpasm::AssembleResult again = scpasm::AssembleText(listing, "listing.txt");
        ASSERT_TRUE(again.ok) << again.errors.front() << "\n" << listing;
        // Bytes are compared, not text: a listing may be worded differently from its source as
        // long as it compiles to the same file.
        EXPECT_EQ(again.bytes, c.bytes) << listing;
    }
}

// ---- merging a second file ----

TEST_F(ScriptFileTest, SecondFileReplacesSlotsAppendsAndRebasesItsWordOffsets)
{
    const Bytes main = Assemble(cMainText, "main.txt");
    WriteScript("Baby/main.scp", main);
    WriteScript("Baby/cu/second.scp", Assemble(R"(
kind second
position sit 0
position lie 1
position fours 2
free -5
action down2 1 from sit to lie transition
  variant 40 41
end
action crawl 4 from fours to fours
  variant 50
  variant 51 52
end
)"));
    ScriptActionTables t;
    // The paths differ in case from the files written above, so this load also shows that case
    // does not matter.
    t.LoadScripts("\\BABY\\main.scp", "\\baby\\CU\\second.scp", nullptr, 0, nullptr);

    // The position count 3 and free value -5 come from the second file. It sets no keep value, so
    // that is the usual -11.
    EXPECT_EQ(t.m_Header, (ScriptHeaderValues{3, -5, -11, 0}));
    EXPECT_EQ(t.m_ActionCount, 5);
    // One record more than the action count: the array ends with a blank record.
    EXPECT_EQ(t.m_Actions.size(), 6u);
    // Word offsets in the second file count from its own first word. Used as they stand, they
    // would pick up words of the main file, such as idle's 5 6 here.
    EXPECT_EQ(Words(t, 1, 0), Variant({40, 41}));
    EXPECT_EQ(Words(t, 4, 1), Variant({51, 52}));
    EXPECT_EQ(Words(t, 2, 0), Variant({3, 2, 1}));
    // The replacing record keeps the pair it was given; the earlier claim
    // on 0 -> 1 was its own slot.
    EXPECT_EQ(t.m_Transitions.Lookup(0, 1), 1);
    EXPECT_TRUE(t.IsOKNeutral(2));
    EXPECT_EQ(t.m_LastVariant.size(), 5u);
}

TEST_F(ScriptFileTest, SecondHeaderReplacesTheMainsEvenWhenItOnlyReplacesActions)
{
    WriteScript("main.scp", Assemble(cMainText));
    WriteScript("second.scp", Assemble("kind second\nposition a 0\nposition b 1\nfree 7\nkeep 8\n"
                                       "action x 3 from a to a\n variant 9\nend\n"));
    ScriptActionTables t;
    t.LoadScripts("\\main.scp", "\\second.scp", nullptr, 0, nullptr);
    // Action 3 already existed, so nothing is appended, yet the values 7 and 8 still come from the
    // second header.
    EXPECT_EQ(t.m_Header, (ScriptHeaderValues{2, 7, 8, 0}));
    EXPECT_EQ(t.m_ActionCount, 4);
    ASSERT_EQ(t.m_Actions.size(), 5u);
    EXPECT_EQ(t.m_Actions[4], ScriptActionRecord{});
    EXPECT_EQ(Words(t, 3, 0), Variant({9}));
}

TEST_F(ScriptFileTest, MissingSecondFileOnlyWarnsAndMemoryLoadsIgnoreTheSecondPath)
{
    const Bytes main = Assemble(cMainText);
    WriteScript("main.scp", main);
    WriteScript("second.scp", Assemble("kind second\nposition a 0\nfree 7\n"));
    ScriptActionTables t;
    t.LoadScripts("\\main.scp", "\\gone.scp", nullptr, 0, nullptr);
    EXPECT_EQ(t.m_ActionCount, 4);
    EXPECT_TRUE(Printed("Child script file \"\\gone.scp\" didn't load"));
    EXPECT_EQ(XApex::theirError, eErrNone);

    ScriptActionTables m;
    LoadBytes(m, main, "\\second.scp");
    // second.scp exists and would set the free value to 7, so -12 proves that it was not read.
    EXPECT_EQ(m.m_Header.freePos, -12);
}

TEST_F(ScriptFileTest, MissingMainFileIsErrorFourteenAndLeavesTheScripts)
{
    ScriptActionTables t;
    LoadBytes(t, Assemble(cMainText));
    // Kept from before the failed load, so a load that cleared or partly filled the words would
    // show.
    const std::vector<int32_t> words = t.m_Words;
    EXPECT_EQ(ErrorOf([&] { t.LoadScripts("\\fzlfiles\\nobody.scp", nullptr, nullptr, 0, nullptr); }),
        "14 \\fzlfiles\\nobody.scp");
    EXPECT_EQ(t.m_ActionCount, 4);
    EXPECT_EQ(t.m_Words, words);
}

TEST_F(ScriptFileTest, ModuleResourceStandsForTheFile)
{
    const fs::path modulePath = sandbox.Root() / "Scripts.dll";
    const Bytes module = DataModule(sandbox, {{"toy", Assemble(cMainText)}});
    std::ofstream(modulePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    plat::ModuleHandle handle = plat::LoadModuleAsData(modulePath.string());
    ASSERT_NE(handle, nullptr) << plat::LastModuleError();
    {
        OneModuleList list(handle);
        ScriptActionTables t;
        // No such file is in the sandbox, so the scripts can only come from the module. The
        // resource "toy" is found by the file's base name, whatever its case.
        t.LoadScripts("\\FzlFiles\\Toy\\Toy.scp", nullptr, nullptr, 0, &list);
        EXPECT_EQ(t.m_ActionCount, 4);
        EXPECT_EQ(t.m_Transitions.Lookup(1, 0), 2);
    }
    // Comes after the inner block so that the list and the tables are gone before the module they
    // were loaded from.
    plat::ReleaseModule(handle);
}

// ---- transitions ----

TEST_F(ScriptFileTest, FirstTransitionOfAPairStaysAndEqualPositionsNeverLink)
{
    Bytes bytes = Assemble(R"(
position a 0
position b 1
action idle 0 from a to a
  variant 1
end
action first 1 from a to b transition
  variant 1
end
action second 2 from a to b transition
  variant 2
end
)");
    // The assembler refuses a transition that stays in place; the loader
    // must ignore one all the same.
    Put16(bytes, RecordAt(0) + 20, 1);
    ScriptActionTables t;
    LoadBytes(t, bytes);
    // The first claim on a pair wins within a file: action 1 stays and action 2 is only reported.
    EXPECT_EQ(t.m_Transitions.Lookup(0, 1), 1);
    EXPECT_TRUE(Printed("action 2 is the duplicate"));
    EXPECT_EQ(t.m_Transitions.Lookup(0, 0), 0);
}

// ---- downloaded scripts ----


TEST_F(ScriptFileTest, DownloadedActionsExistUntilUnloadedAndTheBuiltInOnesComeBack)
{
    ScriptActionTables t;
    // The built-in table has no transition from lie to sit but action 2.
    LoadBytes(t, Assemble(cMainText));
    WriteScript("Addon/dl.scp", Assemble(cDownloadedText));
    const std::vector<ScriptActionRecord> builtIn = t.m_Actions;
    EXPECT_FALSE(t.IsOKAction(100000));

    // With false and an empty figure reference, the scripts load alone and no frame set is looked
    // for.
    EXPECT_TRUE(t.LoadDownloadedScripts("\\addon\\DL.scp", false, nullptr, ScriptFigureRef{}));
    EXPECT_TRUE(t.HasDownloadedScripts());
    EXPECT_TRUE(t.IsOKAction(100001));
    EXPECT_FALSE(t.IsOKAction(100002));
    EXPECT_TRUE(t.IsOKNeutral(20000));
    // Downloaded words are kept apart from the built-in ones, so a record must say which its
    // offset refers to; 1 means the downloaded words.
    EXPECT_EQ(t.GetActionRecord(2)->wordsSource, 1);
    EXPECT_EQ(Words(t, 2, 0), Variant({70, 71}));
    EXPECT_EQ(Words(t, 100000, 0), Variant({80}));
    EXPECT_EQ(t.m_Transitions.Lookup(0, 20000), 100000);
    // A downloaded transition overwrites the built-in entry without a test.
    EXPECT_EQ(t.m_Transitions.Lookup(1, 0), 100001);

    // The request only raises a flag. The actions go when UnloadDownloadedScripts runs, which also
    // lowers the flag.
    t.RequestUnloadDownloadedScripts();
    EXPECT_TRUE(t.GetHasRemoveDownloadActionReqest());
    t.UnloadDownloadedScripts(ScriptFigureRef{});
    EXPECT_FALSE(t.GetHasRemoveDownloadActionReqest());
    EXPECT_FALSE(t.IsOKAction(100000));
    EXPECT_FALSE(t.IsOKNeutral(20000));
    EXPECT_EQ(t.m_Header.downloadedPosCount, 0);
    EXPECT_EQ(t.m_Actions, builtIn);
    // The built-in transition is back, not the number of an action that is
    // gone.
    EXPECT_EQ(t.m_Transitions.Lookup(1, 0), 2);
    EXPECT_EQ(t.m_Transitions.Lookup(0, 20000), 0);
}

TEST_F(ScriptFileTest, UnloadingMovesTheBallStatesOffDownloadedFrames)
{
    ScriptActionTables t;
    auto figure = MakeFigureWithDownloads(t);
    BallState current;
    BallState next;
    // The reference holds pointers to both ball states, so an unload can change their frames; they
    // must outlive the calls that use it.
    const ScriptFigureRef ref{figure.Get(), &current, &next};
    ASSERT_TRUE(t.LoadDownloadedScripts("\\Fig\\dl.scp", true, nullptr, ref));
    ASSERT_TRUE(figure->IsDownloadedFrame(101));

    struct Case {
        int32_t current, next;
        int32_t currentAfter, nextAfter;
    };
    const Case cases[] = {
        {1, 101, 1, 1},   // next moves to the current frame
        {100, 101, 0, 0}, // both were downloaded
        {100, 1, 0, 1},   // the next frame still exists
    };
    for (const Case& c : cases) {
        // The unload at the end of a case removes the frames, so they are loaded anew for the
        // next. In the first case this loads over a set that is already there.
        ASSERT_TRUE(t.LoadDownloadedScripts("\\Fig\\dl.scp", true, nullptr, ref));
        current.m_Frame = c.current;
        next.m_Frame = c.next;
        t.UnloadDownloadedScripts(ref);
        EXPECT_EQ(current.m_Frame, c.currentAfter);
        EXPECT_EQ(next.m_Frame, c.nextAfter);
        EXPECT_EQ(figure->GetDownloadedFrames(), nullptr);
    }
}

// A downloaded script file whose frame set is missing raises error 14 and
// leaves the scripts and frames downloaded before in place.
TEST_F(ScriptFileTest, AFailedFrameSetLoadKeepsTheEarlierDownloadedScripts)
{
    ScriptActionTables t;
    auto figure = MakeFigureWithDownloads(t);
    // The same scripts beside no frame set of their own.
    WriteScript("Fig/noframes.scp", Assemble(cDownloadedText));
    BallState current;
    BallState next;
    const ScriptFigureRef ref{figure.Get(), &current, &next};
    ASSERT_TRUE(t.LoadDownloadedScripts("\\Fig\\dl.scp", true, nullptr, ref));
    // Comparing this pointer afterwards shows that the same frame set stayed in place, not that an
    // equal one was loaded again.
    XOrbelData* frames = figure->GetDownloadedFrames();
    ASSERT_NE(frames, nullptr);
    const auto actions = t.m_Actions;
    // Both states stand on downloaded frames. Had the failed load unloaded the old set first, they
    // would have been moved to frame 0.
    current.m_Frame = 101;
    next.m_Frame = 100;

    const std::string error =
        ErrorOf([&] { t.LoadDownloadedScripts("\\Fig\\noframes.scp", true, nullptr, ref); });
    EXPECT_EQ(error.substr(0, 3), "14 ");
    EXPECT_TRUE(t.IsOKAction(100001));
    EXPECT_EQ(t.m_Transitions.Lookup(0, 20000), 100000);
    EXPECT_EQ(t.m_Actions, actions);
    EXPECT_EQ(figure->GetDownloadedFrames(), frames);
    EXPECT_TRUE(figure->IsDownloadedFrame(101));
    EXPECT_EQ(current.m_Frame, 101);
    EXPECT_EQ(next.m_Frame, 100);
    XApex::ClearError();
}

// ---- damaged files ----

struct Damage {
    const char* name;
    // Which file is damaged: the main file or the second file.
    bool second;
    // Changes a copy of the good bytes in place and may also shorten it.
    std::function<void(Bytes&)> spoil;
    // 10 for a signature that is present but wrong, 9 for bad values and for files that end too
    // early.
    int error;
};

TEST_F(ScriptFileTest, DamagedFilesAreRefusedWithTheirPathAndLeaveTheScriptsAsTheyWere)
{
    const Bytes good = Assemble(cMainText);
    const Bytes goodSecond = Assemble("kind second\nposition a 0\nposition b 1\n"
                                      "action x 3 from a to a\n variant 9\nend\naction y 4 from a to b\n variant 8\nend\n");
    // Offsets in the main file: record 1's words are 1 2 3 at word 11.
    const int32_t words = plat::LoadLE<int32_t>(good.data() + WordCountAt(good));
    // Header fields used here are the position count at 62, the downloaded count at 74 and the
    // action count at 78. In a record the action number is at 0, the variant count at 4 and the
    // word offset at 28. The first variant fills words 0 to 4: length 5, startPos, 5, 6, endPos. A
    // word offset equal to the word count is already one too far.
    std::vector<Damage> cases = {
        {"leading signature", false, [](Bytes& b) { b[5] ^= 1; }, 10},
        {"closing signature", false, [](Bytes& b) { b[ClosingAt(b) + 60] ^= 1; }, 10},
        {"second's leading signature", true, [](Bytes& b) { b[0] = 'X'; }, 10},
        {"second's closing signature", true, [](Bytes& b) { b.back() = 'X'; }, 10},
        {"negative position count", false, [](Bytes& b) { Put32(b, 62, -1); }, 9},
        {"huge position count", false, [](Bytes& b) { Put32(b, 62, 0x7FFFFFFF); }, 9},
        {"negative downloaded count", false, [](Bytes& b) { Put32(b, 74, -3); }, 9},
        {"negative action count", false, [](Bytes& b) { Put32(b, 78, -1); }, 9},
        {"huge action count", false, [](Bytes& b) { Put32(b, 78, 0x7FFFFFFF); }, 9},
        {"negative word count", false, [](Bytes& b) { Put32(b, WordCountAt(b), -1); }, 9},
        {"huge word count", false, [](Bytes& b) { Put32(b, WordCountAt(b), 0x40000000); }, 9},
        {"word offset below the words", false, [](Bytes& b) { Put32(b, RecordAt(1) + 28, -1); }, 9},
        {"word offset past the words", false, [words](Bytes& b) { Put32(b, RecordAt(3) + 28, words); }, 9},
        {"variant length 0", false, [](Bytes& b) { Put32(b, WordAt(b, 0), 0); }, 9},
        {"negative variant length", false, [](Bytes& b) { Put32(b, WordAt(b, 0), -5); }, 9},
        {"variant length past the end", false, [words](Bytes& b) { Put32(b, WordAt(b, 0), words + 1); }, 9},
        {"variant without endPos", false, [](Bytes& b) { Put32(b, WordAt(b, 4), 7); }, 9},
        {"variant without startPos", false, [](Bytes& b) { Put32(b, WordAt(b, 1), 7); }, 9},
        {"no variants", false, [](Bytes& b) { Put32(b, RecordAt(2) + 4, 0); }, 9},
        {"more variants than words", false, [](Bytes& b) { Put32(b, RecordAt(3) + 4, 1000); }, 9},
        {"second's negative action number", true, [](Bytes& b) { Put32(b, RecordAt(0), -1); }, 9},
        {"second's cut words", true, [](Bytes& b) { b.resize(WordAt(b, 1)); }, 9},
    };
    // Cut at every field boundary of the header, of a record and of the
    // words, and inside the closing signature.
    std::vector<size_t> cuts = {0, 10, 61, 62, 66, 70, 74, 78, 82};
    // Cutting in record 1 leaves record 0 whole, so the loader gets past one good record before
    // the data runs out.
    for (size_t field : {4, 8, 12, 16, 18, 20, 22, 24, 26, 28})
        cuts.push_back(RecordAt(1) + field);
    cuts.push_back(WordCountAt(good));
    cuts.push_back(WordAt(good, 0));
    cuts.push_back(WordAt(good, words - 1));
    cuts.push_back(ClosingAt(good));
    cuts.push_back(ClosingAt(good) + 61);
    // The cut is captured by value because the function runs after this loop has ended. Even a cut
    // inside the closing signature gives 9, as it is missing bytes, not wrong ones.
    for (const size_t cut : cuts)
        cases.push_back({"cut", false, [cut](Bytes& b) { b.resize(cut); }, 9});

    for (const Damage& d : cases) {
        Bytes main = good;
        Bytes second = goodSecond;
        // Only one of the two files is spoilt, so the path in the error shows that the loader
        // blamed the right one.
        d.spoil(d.second ? second : main);
        WriteScript("Baby/main.scp", main);
        WriteScript("Baby/second.scp", second);

        ScriptActionTables t;
        // Loads good scripts first, so the checks below can tell tables left alone from tables
        // emptied by the failure.
        LoadBytes(t, good);
        const std::vector<int32_t> before = t.m_Words;
        const std::string expected =
            std::to_string(d.error) + (d.second ? " \\baby\\second.scp" : " \\baby\\main.scp");
        EXPECT_EQ(ErrorOf([&] { t.LoadScripts("\\baby\\main.scp", "\\baby\\second.scp", nullptr, 0, nullptr); }),
            expected)
            << d.name << " " << main.size();
        EXPECT_EQ(t.m_Words, before) << d.name;
        EXPECT_EQ(t.m_ActionCount, 4) << d.name;
        EXPECT_EQ(t.m_Transitions.Lookup(0, 1), 1) << d.name;
        // The error state is static and would carry over into the next case.
        XApex::ClearError();
    }
    EXPECT_TRUE(Printed("###WARNING corruption (action = 0 script = 0)"));
}

TEST_F(ScriptFileTest, DamagedDownloadedFileIsRefusedBeforeTheLoadedOnesGo)
{
    ScriptActionTables t;
    LoadBytes(t, Assemble(cMainText));
    WriteScript("dl.scp", Assemble(cDownloadedText));
    ASSERT_TRUE(t.LoadDownloadedScripts("\\dl.scp", false, nullptr, ScriptFigureRef{}));

    Bytes bad = Assemble(cDownloadedText);
    // Gives the second record a negative action number, so the file is refused for its content
    // although its signatures are intact.
    Put32(bad, RecordAt(1), -7);
    WriteScript("bad.scp", bad);
    EXPECT_EQ(ErrorOf([&] { t.LoadDownloadedScripts("\\bad.scp", false, nullptr, ScriptFigureRef{}); }),
        "9 \\bad.scp");
    EXPECT_EQ(ErrorOf([&] { t.LoadDownloadedScripts("\\none.scp", false, nullptr, ScriptFigureRef{}); }),
        "14 \\none.scp");
    // Both failures came before the old scripts were dropped, so their actions and transitions
    // still answer.
    EXPECT_TRUE(t.IsOKAction(100001));
    EXPECT_EQ(t.m_Transitions.Lookup(0, 20000), 100000);
}

TEST_F(ScriptFileTest, TransitionsBetweenPositionsThatDoNotExistAreSkipped)
{
    // A record whose end position is not a position, and a second file
    // whose header has fewer positions than the main file's transitions use.
    Bytes main = Assemble(cMainText);
    // Offset 12 in a record is the end position. With two positions, only 0 and 1 exist, so 7 has
    // no place in the transition table.
    Put32(main, RecordAt(2) + 12, 7);
    ScriptActionTables t;
    LoadBytes(t, main);
    EXPECT_EQ(t.m_Transitions.Lookup(1, 7), 0);
    // Only the bad transition is left out; the load goes through and the others still link.
    EXPECT_EQ(t.m_Transitions.Lookup(0, 1), 1);
    EXPECT_TRUE(Printed("transition action 2 from 1 to 7 skipped"));

    WriteScript("main.scp", Assemble(cMainText));
    WriteScript("second.scp", Assemble("kind second\nposition only 0\n"));
    ScriptActionTables shrunk;
    shrunk.LoadScripts("\\main.scp", "\\second.scp", nullptr, 0, nullptr);
    EXPECT_EQ(shrunk.m_Header.neutralPosCount, 1);
    EXPECT_EQ(shrunk.m_ActionCount, 4);
    // The main file's action 1 ends at position 1, which the second header's count of 1 no longer
    // covers. The action itself stays; just its link is dropped.
    EXPECT_EQ(shrunk.m_Transitions.Lookup(0, 1), 0);
    EXPECT_FALSE(shrunk.IsOKNeutral(1));
}

} // namespace
