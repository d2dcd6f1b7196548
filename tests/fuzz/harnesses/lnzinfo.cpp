// Figure records of saved characters: the adult's and the young one's cached
// description texts, the seed, the clothing references and the ancestor
// breeds, read from a stream as a saved character is read. An accepted
// record is written back and must give the bytes it was read from; its
// adult text is then loaded as a description of the starter baby's figure.

#include <memory>
#include <sstream>
#include <string>

#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Figure/XOrbel.h"
#include "FuzzHarness.h"

CUBBIT_FUZZ_HARNESS(lnzinfo)
{
    fuzz::SetUpEnvironment();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::IgnoringEngineErrors([&] {
        std::istringstream in(bytes);
        LnzInfo info;
        info.StreamIn(in);
        if (!in)
            return;
        const std::streamoff consumed = in.tellg();
        std::ostringstream out;
        info.StreamOut(out);
        if (consumed < 0 || out.str() != bytes.substr(0, static_cast<size_t>(consumed)))
            __builtin_trap(); // an accepted record does not write back as read
        LnzInfo copy;
        copy.StreamIn(info);

        // The adult's text, as the description reader takes it.
        std::istringstream cached(bytes);
        auto description = std::make_unique<Linez>(nullptr);
        description->StreamInCache(cached);
        if (!cached || !description->HasCachedBytes())
            return;
        auto* figure = new XOrbel;
        XTRefCountSmartPtr<XOrbelDataBase*> keep = figure;
        figure->InitOrbelData("\\FzlFiles\\Baby\\", "baby", nullptr);
        figure->DoInitOrbel();
        description->LoadLinezFile("\\FzlFiles\\Baby\\cached.lnz", figure, info.GetRandSeed());
        description.reset();
    });
}
