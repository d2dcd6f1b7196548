// The genome tool's text form: text to section and back, checked against the
// engine's genome reader, and the listings and sections it refuses.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "GenomeText.h"
#include "Heredity/Chromosome.h"
#include "Heredity/Genome.h"

namespace {

// Six blocks; the first set's behaviour chromosome short, the second set's
// looks chromosome long, state sets with ranges, a seed beyond 2^31 in a
// range, odd weight and combine types.
std::string VariedListing()
{
    std::ostringstream os;
    os << "# a varied genome\n";
    for (int set = 1; set <= 2; ++set) {
        os << "set " << set << " sprite\n";
        for (int i = 0; i < 43; ++i) {
            os << i << (i == 5 ? "" : " name");
            if (i < 8 || (i >= 39 && i <= 41))
                os << (i == 0 ? " states=dontcare" : i == 1 ? " states=none" : " states=0,3,31") << " range=" << i;
            else
                os << " center=" << (i % 5 == 0 ? -1 : i * 3 - 40) << " range=" << i % 4;
            os << " weight=" << 100 - i << " weighttype=" << (i % 3) << " combine=" << (i == 20 ? 255 : 0)
               << "  # comment\n";
        }
        os << "\nset " << set << " behavior\n";
        for (int i = 0; i < (set == 1 ? 3 : 10); ++i)
            os << i << " center=" << 10 * i << " weight=-5\n";
        os << "set " << set << " looks\n";
        for (int i = 0; i < (set == 2 ? 27 : 25); ++i)
            os << i << " center=" << 1000 + i << " range=" << (i == 1 ? "4000000000" : "7") << '\n';
    }
    return os.str();
}

std::string SectionOf(const std::string& listing)
{
    std::string section, error;
    EXPECT_TRUE(GenomeTextToSection(listing, section, error)) << error;
    return section;
}

TEST(GenomeToolTest, TextAndSectionRoundTrip)
{
    const std::string section = SectionOf(VariedListing());

    // The engine reads what the tool wrote and writes it back unchanged.
    Genome g;
    std::istringstream in(section);
    g.StreamIn(in);
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(g.GetChromosome(0, Genome::eBehavior).GetNumAlleles(), 3);
    EXPECT_EQ(g.GetChromosome(1, Genome::eLooks).GetNumAlleles(), 27);
    EXPECT_EQ(g.GetChromosome(0, Genome::eLooks).GetAllele(1).RandSeed(), 4000000000u);
    EXPECT_EQ(g.GetChromosome(0, Genome::eSprite).GetAllele(2).GetStates(), 0x80000009u);
    EXPECT_EQ(g.GetChromosome(0, Genome::eSprite).GetAllele(2).Range(), 2);
    std::ostringstream out;
    g.StreamOut(out);
    EXPECT_TRUE(out.str() == section);

    // Printed and written again: the same bytes, and the printed text is
    // stable.
    std::string text, error;
    ASSERT_TRUE(GenomeSectionToText(section, text, error)) << error;
    EXPECT_TRUE(SectionOf(text) == section);
    std::string again;
    ASSERT_TRUE(GenomeSectionToText(SectionOf(text), again, error));
    EXPECT_EQ(again, text);
}

TEST(GenomeToolTest, PrintNamesEachPosition)
{
    std::ostringstream os;
    Genome().StreamOut(os);
    std::string text, error;
    ASSERT_TRUE(GenomeSectionToText(os.str(), text, error)) << error;
    for (const char* line : {
             "set 1 sprite\n0 Type states=dontcare range=0 weight=100 weighttype=1 combine=0\n",
             "\n8 Size center=dontcare range=0 weight=100 weighttype=1 combine=0\n",
             "\n38 Reflective center=dontcare",
             "\n39 - states=dontcare",
             "\nset 1 behavior\n0 Liveliness center=dontcare",
             "\n9 Metabolism center=dontcare",
             "\nset 2 looks\n0 unused center=dontcare",
             "\n12 eye-colour center=dontcare",
             "\n24 body-drift center=dontcare range=0 weight=100 weighttype=1 combine=0\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_TRUE(SectionOf(text) == os.str());
}

TEST(GenomeToolTest, DamagedFixturesAreWrittenAndRefusedWhenPrinted)
{
    std::string listing = VariedListing();
    const std::string good = SectionOf(listing);
    std::string text, error;

    std::string badCount = listing;
    badCount.replace(badCount.find("set 1 behavior"), 14, "set 1 behavior count=-1");
    const std::string countSection = SectionOf(badCount);
    EXPECT_EQ(countSection.size(), good.size());
    EXPECT_FALSE(GenomeSectionToText(countSection, text, error));

    std::string badFlag = listing;
    badFlag.replace(badFlag.find("\n3 name"), 7, "\n3 name flag=2");
    EXPECT_FALSE(GenomeSectionToText(SectionOf(badFlag), text, error));
    EXPECT_NE(error.find("multi-state byte"), std::string::npos) << error;

    EXPECT_FALSE(GenomeSectionToText(good.substr(0, good.size() - 1), text, error));
    EXPECT_FALSE(GenomeSectionToText(good + "x", text, error));
    EXPECT_NE(error.find("1 bytes after"), std::string::npos) << error;
}

TEST(GenomeToolTest, RefusesListingsItCannotRead)
{
    const std::string blocks = "set 1 sprite\nset 1 behavior\nset 1 looks\nset 2 sprite\nset 2 behavior\n";
    struct Case {
        std::string listing;
        const char* message;
    };
    const Case cases[] = {
        {blocks, "six chromosomes expected, found 5"},
        {blocks + "set 2 looks\nset 2 looks\n", "line 7: more than six"},
        {"set 1 behavior\n", "line 1: expected 'set 1 sprite'"},
        {"0 center=1\n", "line 1: an allele before"},
        {"set 1 sprite count=x\n", "line 1: bad count"},
        {"set 1 sprite\n1 center=5\n", "line 2: expected position 0"},
        {"set 1 sprite\n0 center=5 bogus=1\n", "line 2: unknown field 'bogus'"},
        {"set 1 sprite\n0 center=5 states=1\n", "both center and states"},
        {"set 1 sprite\n0 states=32\n", "bad states"},
        {"set 1 sprite\n0 states=1,\n", "bad states"},
        {"set 1 sprite\n0 center=2147483648\n", "bad center"},
        {"set 1 sprite\n0 range=4294967296\n", "bad range"},
        {"set 1 sprite\n0 weight=12abc\n", "bad weight"},
        {"set 1 sprite\n0 weighttype=256\n", "bad weighttype"},
        {"set 1 sprite\n0 combine=-1\n", "bad combine"},
        {"set 1 sprite\n0 Type Extra center=1\n", "unexpected 'Extra'"},
    };
    for (const Case& c : cases) {
        std::string section = "kept", error;
        EXPECT_FALSE(GenomeTextToSection(c.listing, section, error)) << c.listing;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(section, "kept");
    }
    std::string tooLong = "set 1 sprite\n";
    for (int i = 0; i <= Chromosome::c_MaxStreamAlleles; ++i)
        tooLong += std::to_string(i) + "\n";
    std::string section, error;
    EXPECT_FALSE(GenomeTextToSection(tooLong, section, error));
    EXPECT_NE(error.find("line 1026: more than 1024 alleles"), std::string::npos) << error;
}

} // namespace
