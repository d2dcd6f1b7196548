// Banner tables (the global tables and the objects' event tables, from the
// installation or from add-on modules) read from a file as an object reads
// them, then used: every record's texts are measured and each record is
// posted as the pending event banner.

#include <cstring>
#include <string>

#include "FuzzHarness.h"
#include "Objects/Banner.h"

namespace {

class FuzzBanners : public BannerAble {
public:
    const XLibraryList* GetLibraryListForBanner() const override { return nullptr; }
};

} // namespace

CUBBIT_FUZZ_HARNESS(banner)
{
    fuzz::SetUpEnvironment();
    fuzz::WriteProgramFile("BEvent_Fuzz.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzBanners banners;
    fuzz::IgnoringEngineErrors([&] { banners.GetBannerDataFromFile("\\BEvent_Fuzz.txt", banners.GetBEvent()); });
    size_t length = 0;
    for (int32_t i = 0; i < banners.GetBEvent().GetSize(); ++i) {
        const Banner& row = banners.GetBEvent(i);
        length += std::strlen(row.m_Text) + std::strlen(row.m_Name);
        banners.SetBannerToDisplayNow(i);
    }
    banners.SetBannerToDisplayNow(banners.GetBEvent().GetSize());
    static_cast<void>(length);
}
