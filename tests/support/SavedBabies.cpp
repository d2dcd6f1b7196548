#include "support/SavedBabies.h"

#include <memory>
#include <sstream>

#include "Foundation/StreamIO.h"
#include "Graphics/XDib.h"
#include "Records/FuzloInfo.h"
#include "Shell/StandInCalls.h"
#include "support/BmpBuilder.h"

namespace testsupport {

namespace {

void Record(const std::string& path)
{
    SavedBabyFiles().push_back(path);
    SavedBabyCallCounts().push_back(StandInCallLog().size());
}

} // namespace

std::vector<std::string>& SavedBabyFiles()
{
    static std::vector<std::string> files;
    return files;
}

std::vector<size_t>& SavedBabyCallCounts()
{
    static std::vector<size_t> counts;
    return counts;
}

void ResetSavedBabies()
{
    SavedBabyFiles().clear();
    SavedBabyCallCounts().clear();
    FuzloInfo::s_SavedFileObserverForTesting = &Record;
}

std::unique_ptr<XDib> SmallPicture()
{
    // A packed picture: the file without its 14-byte file header.
    const std::string dib = GamePaletteBitmap(4, 3, [](int x, int y) {
        // Palette indexes run from 10 at (0, 0) to 10 + 3 + 8 = 21 at (3, 2), so no two pixels are
        // alike.
        return static_cast<uint8_t>(10 + x + 4 * y);
    }).substr(14);
    std::ostringstream block;
    // The block handed to Load starts with the picture's length, then its bytes.
    StreamWriteU32(block, static_cast<uint32_t>(dib.size()));
    block << dib;
    std::istringstream in(block.str());
    auto picture = std::make_unique<XDib>();
    if (!picture->Load(in))
        picture.reset();
    return picture;
}

void GiveThumbnail(FuzloInfo& record)
{
    record.m_Thumbnail = SmallPicture();
}

} // namespace testsupport
