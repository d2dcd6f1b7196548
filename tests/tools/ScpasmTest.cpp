/*
 * Runs small script texts through the assembler and checks the resulting bytes, the decoded image
 * or the first error message. Texts are given in memory, or written to a sandbox folder where a
 * test needs imports, includes or output files. Two tests also take the assembled bytes further:
 * they load them into the engine's action tables, then turn them into a listing whose assembly
 * must give the same bytes again. Line numbers in the expected errors are counted by hand from the
 * texts, so a line added to a text shifts them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Files/ByteStream.h"
#include "Script/ScriptFileFormat.h"
#include "Script/ScriptNames.h"
#include "scpasm/ScriptAssembler.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

// Declares the names the texts below rely on: sit is position 0, lie is position 1, and f stands
// for 3, used as a frame. It is exactly three lines long; a fourth would move the expected line
// numbers in the error table and in the failed-run test.
const char* const cHead = "position sit 0\nposition lie 1\nconst f 3\n";

TEST(ScpasmTest, ErrorsNameTheFileAndLineAndYieldNoBytes)
{
    struct Case {
        const char* text; // follows cHead, so its first line is line 4
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"action a 0 from sit to sit\n variant 1 nosuchVerb 2\nend\n", 5, "unknown name 'nosuchVerb'"},
        {"action a 0 from sit to sit\n variant cueCode1(1, 2)\nend\n", 5, "cueCode1 takes 1 argument(s), not 2"},
        {"action a 0 from sit to sit\n variant sequence2\nend\n", 5, "sequence2 takes 2 argument(s)"},
        {"action a 0 from sit to sit\n variant disableFudgeAim1(elbow)\nend\n", 5, "unknown name 'elbow'"},
        {"action a 0 from sit to sit\n variant cueCode1(stepHandL) 12x\nend\n", 5, "bad number '12x"},
        {"action a 0 from sit to sit\n variant 99999999999\nend\n", 5, "does not fit in 32 bits"},
        {"action a 0 from sit to sit\n variant -1\nend\n", 5, "frame -1 is out of range"},
        {"action a 0 from sit to sit\n variant rand2(1 2)\nend\n", 5, "written rand2(low, high)"},
        {"action a 0 from sit to sit\n variant 1 endPos\nend\n", 5, "written by the assembler"},
        {"action a 0 from sit to sit\n variant playAction2(b, 1)\nend\n", 5, "unknown name 'b'"},
        {"action a 0 from sit to sit\n variant playAction2(4, 1)\nend\n", 5, "action 4 is not declared"},
        {"action a 0 from sit to crawl\n variant 1\nend\n", 4, "unknown position 'crawl'"},
        {"action a 0 from sit to 7\n variant 1\nend\n", 4, "position 7 is not declared"},
        {"action a 0 from sit to sit\n variant 1\n", 4, "action a is not closed with 'end'"},
        {"action a 0 from sit to sit\n variant 1\naction b 1 from sit to sit\n variant 2\nend\n", 4,
            "action a is not closed"},
        {"action a 0 from sit\n variant 1\nend\n", 4, "needs 'from' and 'to'"},
        {"action a 10000 from sit to sit\n variant 1\nend\n", 4, "numbered below 10000"},
        {"action a 0 from sit to sit\n variant 1\nend\naction b 0 from sit to lie\n variant 1\nend\n", 7,
            "action number 0 is used twice"},
        {"action a 0 from sit to sit transition\n variant 1\nend\n", 4, "starts and ends in the same position"},
        {"action sit 0 from sit to sit\n variant 1\nend\n", 4, "'sit' is declared twice"},
        {"position far 1024\n", 4, "position 1024 is out of range"},
        {"position far 19999\n", 4, "position 19999 is out of range"},
        {"position up 1\n", 4, "position 1 is declared twice"},
        {"position far 5\nfree 3\n", 5, "the free position 3 must not be a neutral position number"},
        {"free 3\nposition far 5\n", 4, "the free position 3 must not be a neutral position number"},
        {"keep 20001\nposition deep 20004\n", 4, "the keep position 20001 must not be a neutral"},
        {"action a 0 from sit to sit glue 40000\n variant 1\nend\n", 4, "does not fit in 16 bits"},
        {"action a 0 from sit to sit dialog 4 0\n variant 1\nend\n", 4, "dialog mode 4 is out of range"},
        {"kind second\nimport \"nowhere.txt\"\n", 5, "import must come first"},
        {"bogus\n", 4, "unexpected 'bogus'"},
        {"include \"nowhere.txt\"\n", 4, "cannot read included file"},
        {"include nowhere\n", 4, "include takes a quoted file name"},
    };
    for (const Case& c : cases) {
        // The second argument is the name put in front of the messages; the text itself comes from
        // memory.
        const scpasm::AssembleResult r = scpasm::AssembleText(std::string(cHead) + c.text, "dir/baby.txt");
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_TRUE(r.bytes.empty()) << c.text;
        // Stops the test before front() is called on an empty list, which would be undefined. It
        // also ends the loop, so later cases do not run after such a failure.
        ASSERT_FALSE(r.errors.empty()) << c.text;
        const std::string& e = r.errors.front();
        EXPECT_EQ(e.rfind("dir/baby.txt:" + std::to_string(c.line) + ": ", 0), 0u) << e;
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
    }
}

// The imported main text holds actions 0 and 1. A second file may redefine idle under its old
// number 0, but a new action must take 2, the next number. New actions of a downloaded file start
// at 100000 instead.
TEST(ScpasmTest, SecondAndDownloadedFilesNumberTheirActionsAfterTheImportedOnes)
{
    TestSandbox sandbox{"scpasm"};
    const fs::path folder = sandbox.Root() / "scripts";
    // Only the folder cu is created. The file cu.txt is never written; its path is passed along so
    // that "../main.txt" resolves to scripts/main.txt.
    fs::create_directories(folder / "cu");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the assembler opens it.
    std::ofstream(folder / "main.txt") << cHead << "action idle 0 from sit to sit neutral\n variant f\nend\n"
                                       << "action nap 1 from lie to lie\n variant 4\nend\n";
    struct Case {
        const char* text;
        const char* error; // null: assembles
    };
    // The first entry is assembled again after the loop by its index, so it must stay first and
    // keep its two actions, idle and rock.
    const Case cases[] = {
        {"kind second\nimport \"../main.txt\"\naction idle 0 from sit to sit\n variant f\nend\n"
         "action rock 2 from sit to sit\n variant playAction2(nap, 1) f\nend\n",
            nullptr},
        {"kind second\nimport \"../main.txt\"\naction idle 1 from sit to sit\n variant f\nend\n",
            "action idle is number 0 in the imported file"},
        {"kind second\nimport \"../main.txt\"\naction rock 3 from sit to sit\n variant 1\nend\n",
            "appends and must be numbered 2"},
        {"kind downloaded\nimport \"../main.txt\"\nposition swim 20000\n"
         "action dive 100000 from sit to swim transition\n variant 1\nend\n",
            nullptr},
        {"kind downloaded\nimport \"../main.txt\"\naction dive 100001 from sit to lie\n variant 1\nend\n",
            "appends and must be numbered 100000"},
        {"import \"../main.txt\"\n", "only second and downloaded files import"},
        {"kind second\nimport \"../none.txt\"\n", "cannot read imported file"},
    };
    for (const Case& c : cases) {
        const scpasm::AssembleResult r = scpasm::AssembleText(c.text, (folder / "cu" / "cu.txt").string());
        // A null error marks a text that must assemble; the checks after this block read
        // errors.front() and apply to refused texts only.
        if (c.error == nullptr) {
            EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
            continue;
        }
        ASSERT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.errors.front().find(c.error), std::string::npos) << r.errors.front();
    }
    // The imported header's positions count in the second file's header.
    const scpasm::AssembleResult second = scpasm::AssembleText(cases[0].text, (folder / "cu" / "cu.txt").string());
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.image.header.neutralPosCount, 2);
    // Only the second file's own actions get records, not the imported nap. An index here is
    // therefore not an action number in general: rock is at index 1 but has number 2.
    ASSERT_EQ(second.image.records.size(), 2u);
    EXPECT_EQ(second.image.records[1].actionNumber, 2);
    // playAction2's action argument is the imported action's number.
    EXPECT_EQ(second.image.words[second.image.records[1].wordOffset + 3], 1);
}

// The main text uses numbers 0, 5 and 9, two of them from included texts: main.txt includes
// more/nap.txt, which in turn includes wave.txt beside it. The result is then followed through the
// engine, the listing and a second file that imports it.
TEST(ScpasmTest, AMainTextIncludesOtherTextsAndLeavesUnusedNumbersAsEmptySlots)
{
    TestSandbox sandbox{"scpasm"};
    const fs::path folder = sandbox.Root() / "scripts";
    fs::create_directories(folder / "cu");
    fs::create_directories(folder / "more");
    // The included texts use the including text's names; a nested include
    // is found from the folder of the text that names it.
    std::ofstream(folder / "more" / "nap.txt") << "action nap 5 from lie to lie\n variant f\nend\ninclude \"wave.txt\"\n";
    std::ofstream(folder / "more" / "wave.txt") << "action wave 9 from sit to sit\n variant playAction2(nap, 1)\nend\n";
    std::ofstream(folder / "main.txt") << cHead << "action idle 0 from sit to sit neutral\n variant f\nend\n"
                                       << "include \"more/nap.txt\"\n";
    const scpasm::AssembleResult main = scpasm::AssembleFile((folder / "main.txt").string());
    // A message streamed to a gtest assertion is evaluated only when the assertion fails, so
    // front() is not called on the empty error list of a good run.
    ASSERT_TRUE(main.ok) << main.errors.front();
    // In a main file the record index is the action number, so the highest number, 9, makes ten
    // records, 0 to 9.
    ASSERT_EQ(main.image.records.size(), 10u);
    for (const int32_t slot : {1, 2, 3, 4, 6, 7, 8}) {
        EXPECT_EQ(main.image.records[static_cast<size_t>(slot)].variantCount, 0) << slot;
        EXPECT_EQ(main.image.records[static_cast<size_t>(slot)].transitionFlag, 0) << slot;
    }
    EXPECT_EQ(main.image.records[5].variantCount, 1);

    // The engine takes empty slots as no action.
    ScriptActionTables tables;
    tables.LoadScripts("main.scp", nullptr, main.bytes.data(), static_cast<int>(main.bytes.size()), nullptr);
    EXPECT_TRUE(tables.IsOKAction(0));
    EXPECT_FALSE(tables.IsOKAction(1));
    EXPECT_TRUE(tables.IsOKAction(5));
    EXPECT_FALSE(tables.IsOKAction(8));
    EXPECT_TRUE(tables.IsOKAction(9));
    // An empty slot has a record in the file, but the engine's lookup gives null for it, so
    // callers must be ready for that.
    EXPECT_EQ(tables.GetActionRecord(3), nullptr);

    // The listing leaves the slots out and assembles to the same bytes.
    std::string listing;
    std::string error;
    ASSERT_TRUE(scpasm::ListScript(main.bytes, scpasm::FileKind::Main, listing, error)) << error;
    const scpasm::AssembleResult again = scpasm::AssembleText(listing, "listing.txt");
    ASSERT_TRUE(again.ok) << again.errors.front();
    EXPECT_EQ(again.bytes, main.bytes);

    // A second file's new action may fill an empty slot, not a used number;
    // an error inside an included text names that text.
    const std::string cu = (folder / "cu" / "cu.txt").string();
    // Slot 2 is empty in the main text, so rock may take it although used numbers, 5 and 9, lie
    // above it. Number 5 belongs to nap and is refused below.
    const scpasm::AssembleResult fills = scpasm::AssembleText(
        "kind second\nimport \"../main.txt\"\naction rock 2 from sit to sit\n variant f\nend\n", cu);
    EXPECT_TRUE(fills.ok) << (fills.errors.empty() ? "" : fills.errors.front());
    const scpasm::AssembleResult taken = scpasm::AssembleText(
        "kind second\nimport \"../main.txt\"\naction rock 5 from sit to sit\n variant f\nend\n", cu);
    ASSERT_FALSE(taken.ok);
    EXPECT_NE(taken.errors.front().find("number 5 is used in the imported file"), std::string::npos) << taken.errors.front();
    // Opening the stream truncates the file, so this replaces the good wave text. The other two
    // texts stay as they were, which places the fault two includes deep.
    std::ofstream(folder / "more" / "wave.txt") << "action wave 9 from sit to sit\n variant nosuch\nend\n";
    const scpasm::AssembleResult broken = scpasm::AssembleFile((folder / "main.txt").string());
    ASSERT_FALSE(broken.ok);
    EXPECT_EQ(broken.errors.front().rfind((folder / "more" / "wave.txt").string() + ":2: ", 0), 0u) << broken.errors.front();
}

TEST(ScpasmTest, PositionsMayLeaveGapsThatNoActionReaches)
{
    // Positions 2, 4 and 9 of a main file and 20003 downloaded: the header
    // counts reach the highest of each range; the numbers between are
    // empty, joined by no transition.
    const char* text = "position lie 2\nposition fours 4\nposition sit 9\nposition swim 20003\nfree -3\nkeep 10\n"
                       "action idle 0 from sit to sit neutral\n variant 1\nend\n"
                       "action down 3 from sit to lie transition\n variant 2\nend\n"
                       "action up 4 from lie to sit transition\n variant 3\nend\n"
                       "action crawl 6 from fours to 4\n variant 4\nend\n"
                       "action dive 7 from 9 to swim transition\n variant 5\nend\n";
    // The actions name positions both ways, by name and by number: "from fours to 4" and "from 9
    // to swim" are accepted because 4 and 9 are declared.
    const scpasm::AssembleResult r = scpasm::AssembleText(text, "gaps.txt");
    ASSERT_TRUE(r.ok) << r.errors.front();
    // A count is the highest number of its range plus one: 9 gives 10 neutral positions, and
    // 20003, counted from 20000, gives 4 downloaded ones.
    EXPECT_EQ(r.image.header.neutralPosCount, 10);
    EXPECT_EQ(r.image.header.downloadedPosCount, 4);
    EXPECT_EQ(r.image.records[7].startPos, 9);
    EXPECT_EQ(r.image.records[7].endPos, 20003);

    // The engine reads it, and its transition search goes through the
    // declared positions only.
    ScriptActionTables tables;
    tables.LoadScripts("gaps.scp", nullptr, r.bytes.data(), static_cast<int>(r.bytes.size()), nullptr);
    // Lookup takes the start and the end position and gives the action to play: down, number 3,
    // leads from sit at 9 to lie at 2, and up, number 4, leads back.
    EXPECT_EQ(tables.m_Transitions.Lookup(9, 2), 3);
    EXPECT_EQ(tables.m_Transitions.Lookup(2, 9), 4);
    for (int32_t gap : {0, 1, 3, 5, 8})
        for (int32_t p = 0; p < 10; ++p) {
            // Zero means that no transition was found. It cannot be confused with action 0 here,
            // since idle is not a transition.
            EXPECT_EQ(tables.m_Transitions.Lookup(gap, p), 0) << gap << " to " << p;
            EXPECT_EQ(tables.m_Transitions.Lookup(p, gap), 0) << p << " to " << gap;
        }

    // The listing declares the positions the actions use and the highest
    // of each range, and assembles to the same bytes.
    std::string listing;
    std::string error;
    ASSERT_TRUE(scpasm::ListScript(r.bytes, scpasm::FileKind::Main, listing, error)) << error;
    // Listed names are made from numbers: p with the neutral number, d with the offset from 20000,
    // so 20003 becomes d3. Searching for the four lines as one string also proves that no gap is
    // declared between them.
    EXPECT_NE(listing.find("position p2 2\nposition p4 4\nposition p9 9\nposition d3 20003\n"), std::string::npos)
        << listing;
    EXPECT_EQ(listing.find("position p3 "), std::string::npos) << listing;
    const scpasm::AssembleResult again = scpasm::AssembleText(listing, "listing.txt");
    ASSERT_TRUE(again.ok) << again.errors.front();
    EXPECT_EQ(again.bytes, r.bytes);

    // A gap is no position: an action may not name it.
    const scpasm::AssembleResult toGap =
        scpasm::AssembleText(std::string(text) + "action odd 8 from sit to 5\n variant 1\nend\n", "gaps.txt");
    ASSERT_FALSE(toGap.ok);
    EXPECT_NE(toGap.errors.front().find("gaps.txt:22: position 5 is not declared"), std::string::npos)
        << toGap.errors.front();
}

TEST(ScpasmTest, AFailedRunLeavesNoOutputFile)
{
    TestSandbox sandbox{"scpasm"};
    const fs::path in = sandbox.Root() / "baby.txt";
    const fs::path out = sandbox.Root() / "baby.scp";
    std::ofstream(in) << cHead << "action a 0 from sit to sit\n variant f\nend\n";
    std::vector<std::string> errors;
    ASSERT_TRUE(scpasm::AssembleToFile(in.string(), out.string(), errors));
    ASSERT_TRUE(fs::exists(out));
    // One action means one record on top of the fixed minimum, plus 16 bytes for its single
    // variant. An exact size catches a cut or padded output.
    EXPECT_EQ(fs::file_size(out), cScriptMinFileSize + cScriptRecordSize + 4 * 4);

    // A broken text removes the earlier output too, so a build cannot go on
    // with a script that no longer matches its source.
    std::ofstream(in) << cHead << "action a 0 from sit to sit\n variant f\n";
    // The good output of the first run must still exist at this point; otherwise the later check
    // for its absence would prove nothing.
    EXPECT_FALSE(scpasm::AssembleToFile(in.string(), out.string(), errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("baby.txt:4: "), std::string::npos) << errors.front();
    EXPECT_FALSE(fs::exists(out));
    // Neither the good run nor the failed one may leave a file ending in .tmp beside the output.
    for (const auto& entry : fs::directory_iterator(sandbox.Root()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST(ScpasmTest, ListingRefusesWhatIsNotAScriptFile)
{
    std::string text;
    std::string error;
    // Parentheses matter here: they make 200 bytes of 'x', while braces would make a vector of two
    // elements.
    const std::vector<uint8_t> junk(200, 'x');
    EXPECT_FALSE(scpasm::ListScript(junk, scpasm::FileKind::Main, text, error));
    EXPECT_NE(error.find("signature"), std::string::npos);
    EXPECT_FALSE(scpasm::ListScript({}, scpasm::FileKind::Main, text, error));
    scpasm::AssembleResult r = scpasm::AssembleText(std::string(cHead) + "action a 0 from sit to sit\n variant 1\nend\n",
        "t.txt");
    ASSERT_TRUE(r.ok);
    // Cutting the end leaves the start of the file intact, so the refusal must come from the
    // missing bytes and not from the signature.
    r.bytes.resize(r.bytes.size() - 10);
    EXPECT_FALSE(scpasm::ListScript(r.bytes, scpasm::FileKind::Main, text, error));
    EXPECT_NE(error.find("damaged"), std::string::npos);
}

} // namespace
