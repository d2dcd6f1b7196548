// Genome sections of saved babies (Heredity/Genome, and the descriptors'
// data values behind it): a section read from a stream over the bytes; an
// accepted one must write back to exactly the bytes it was read from (the
// saved baby's checksum is taken that way), and is then crossed into a
// gamete, made into a child genome and into attitudes. The bytes after the
// section are read as a descriptor (any length the reader accepts), compared
// with both attitudes both ways, and written back.

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "Characters/BehaviorDescriptor.h"
#include "FuzzHarness.h"
#include "Heredity/Chromosome.h"
#include "Heredity/Genome.h"

CUBBIT_FUZZ_HARNESS(genome)
{
    fuzz::SetUpEnvironment();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    Genome genome;
    genome.StreamIn(in);
    if (in.fail())
        return;
    const std::streamoff used = in.tellg() < 0 ? std::streamoff(size) : std::streamoff(in.tellg());
    std::ostringstream out;
    genome.StreamOut(out);
    if (out.str() != bytes.substr(0, static_cast<size_t>(used)))
        std::abort();

    Genome::Gamete a, b;
    genome.GetGamete(a);
    genome.GetGamete(b);
    const Genome child(a, b);
    a.DeleteAll();
    b.DeleteAll();
    std::unique_ptr<SpriteDescriptor> sprite(child.CreateSpriteAttitudes());
    std::unique_ptr<GoalDescriptor> goals(genome.CreateBehaviorAttitudes());
    for (int32_t i = 0; i < sprite->GetSize(); ++i)
        (void)(*sprite)[i].Overlap((*sprite)[sprite->GetSize() - 1 - i]);

    BehaviorDescriptor descriptor;
    descriptor.StreamIn(in);
    if (!in.fail()) {
        for (const BehaviorDescriptor* attitudes : {static_cast<const BehaviorDescriptor*>(sprite.get()),
                 static_cast<const BehaviorDescriptor*>(goals.get())}) {
            const int similarity = attitudes->Similarity(descriptor);
            const int reverse = descriptor.Similarity(*attitudes);
            if (similarity < 0 || similarity > 100 || reverse < 0 || reverse > 100)
                std::abort();
            (void)(descriptor == *attitudes);
            (void)(*attitudes == descriptor);
        }
    }
    std::ostringstream again;
    descriptor.StreamOut(again);
    goals->StreamOut(again);
}
