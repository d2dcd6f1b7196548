// Loading the three settings objects from the settings store at start-up and
// saving them at shut-down.
//
// Stored forms: switches are 1-byte binary values, numbers and times 4-byte
// little-endian binary values (times in seconds since 1970), texts strings
// with their terminating zero, rectangles four signed 32-bit values (left,
// top, right, bottom). A value that cannot be read leaves its field at the
// value it had (the default); failed writes are silent.

#include <cstdint>
#include <cstring>

#include "Baby/BabySprite.h"
#include "Dialogs/BabyBook.h"
#include "Dialogs/BabyPhotos.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Foundation/XTimestamp.h"
#include "World/Sprite_Case.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Settings/SettingsStore.h"
#include "Objects/FuzloIcons.h"
#include "Objects/FuzloText.h"
#include "Objects/Match.h"
#include "Records/FuzloInfo.h"
#include "Sound/CDEngine.h"
#include "Sound/DirectMusicEngine.h"
#include "World/Oberon.h"
#include "Platform/Files/ByteStream.h"

namespace {

// Ids of the texts that serve as defaults: each is fetched into its field just before the stored
// value is read over it, so a value missing from the store leaves the program's own text there.
constexpr int cWallpaperString = 7002;
constexpr int cUserNameString = 7170;

// Sizes the stored texts are read with.
constexpr uint32_t cWallpaperSize = 260;
// ReadText puts a zero at index 49 of the user name field with this size, so the field may not be
// made smaller than 50 bytes.
constexpr uint32_t cUserNameSize = 50;

// The one module start-up insists on: LoadResourcesAndInitMode raises an engine error when it does
// not load, while a sound module that does not load is passed over.
constexpr char cResourceModule[] = "\\Resource\\CubbitRez.dll";
constexpr const char* cSoundModules[] = {
    "\\Resource\\CubbitSnd.dll",
    "\\Resource\\Cubbit2Snd.dll",
    "\\Resource\\Cubbit3Snd.dll",
    "\\Resource\\Cubbit4Snd.dll",
    "\\Resource\\Cubbit5Snd.dll",
};

// Sets the number of slots in m_petsInPlaypen that are used and the size of the stored value, two
// bytes a slot, so 6 bytes. Changing it changes the stored form.
constexpr int cPetsInPlaypen = 3;

// Ties a value name to the member that holds it, so that one table can drive both reading and
// writing and the two cannot drift apart. A new switch needs only a new row.
template <class Owner>
struct StoredSwitch {
    const char* name;
    bool Owner::*field;
};

// The developer switches, read-only, never written.
constexpr StoredSwitch<CShlGlobals> cDeveloperSwitches[] = {
    {"Debug To Mono", &CShlGlobals::m_debugToMono},
    {"Fast Render", &CShlGlobals::m_fastRender},
    {"Very Fast Render", &CShlGlobals::m_veryFastRender},
    {"Keypress Debug Stuff", &CShlGlobals::m_keypressDebugStuff},
    {"VRec Test Data", &CShlGlobals::m_vrecTestData},
    {"Profile Info", &CShlGlobals::m_profileInfo},
    {"Debug Screen Saver", &CShlGlobals::m_debugScreenSaver},
    {"Test Exceptions", &CShlGlobals::m_testExceptions},
    {"Hyper Mode", &CShlGlobals::m_hyperMode},
    {"Show Slider Brain", &CShlGlobals::m_showSliderBrain},
    {"Show Goals", &CShlGlobals::m_showGoals},
    {"Show Emotions", &CShlGlobals::m_showEmotions},
    {"Show Palette Ramp", &CShlGlobals::m_showPaletteRamp},
    {"Longevity", &CShlGlobals::m_longevity},
    {"No Pets in SSV", &CShlGlobals::m_noPetsInSSV},
    {"No XCursor", &CShlGlobals::m_noXCursor},
};

// Read-only like the developer switches: SaveGlobals does not write this table, so a change made
// to these fields during a run is not kept.
constexpr StoredSwitch<CShlGlobals> cSearchSwitches[] = {
    {"Search Files First", &CShlGlobals::m_searchFilesFirst},
    {"Search Resources First", &CShlGlobals::m_searchResourcesFirst},
    {"Search Default", &CShlGlobals::m_searchDefault},
};

constexpr StoredSwitch<CShlGlobals> cPhotoSwitches[] = {
    {"Auto Save Photos", &CShlGlobals::m_autoSavePhotos},
    {"Include Background in Photos", &CShlGlobals::m_includeBackgroundInPhotos},
    {"Camera Movie Mode", &CShlGlobals::m_cameraMovieMode},
};
constexpr char cMaxNumberMovies[] = "Max Number Movies";

// Saved only by a run that got as far as m_started; see the early return in SaveGlobals.
constexpr StoredSwitch<CShlGlobals> cOptionSwitches[] = {
    {"Play Sound Effects", &CShlGlobals::m_playSoundEffects},
    {"Play Area Sounds", &CShlGlobals::m_playAreaSounds},
    {"Only Sound in Front", &CShlGlobals::m_onlySoundInFront},
    {"Cover Mouse Hole", &CShlGlobals::m_coverMouseHole},
    {"Want Banner Help", &CShlGlobals::m_wantBannerHelp},
    {"Want Door Locked", &CShlGlobals::m_wantDoorLocked},
    {"Start in Fullscreen", &CShlGlobals::m_startInFullscreen},
    {"Turn off bubbles", &CShlGlobals::m_turnOffBubbles},
};

// The dialog switches after the three rectangles, in the order they are
// read and written. Both "No Breed" switches share one value name: the
// second one written is what both read at the next start.
constexpr StoredSwitch<CDlgGlobals> cDialogSwitches[] = {
    {"Confirm Web Launch", &CDlgGlobals::m_confirmWebLaunch},
    {"Warn Used Nametag", &CDlgGlobals::m_warnUsedNametag},
    {"Warn About Monitor", &CDlgGlobals::m_warnAboutMonitor},
    {"Warn About Sound Init", &CDlgGlobals::m_warnAboutSoundInit},
    {"Warn About No ACM", &CDlgGlobals::m_warnAboutNoACM},
    {"Warn About Bad ACM", &CDlgGlobals::m_warnAboutBadACM},
    {"Warn About 8Bit Sound", &CDlgGlobals::m_warnAbout8BitSound},
    {"Warn About Making Pet", &CDlgGlobals::m_warnAboutMakingPet},
    {"Warn About Performance", &CDlgGlobals::m_warnAboutPerformance},
    {"Warn About Workspace", &CDlgGlobals::m_warnAboutWorkspace},
    {"Warn About No Breed", &CDlgGlobals::m_warnAboutNoBreed},
    {"Warn About No Breed", &CDlgGlobals::m_warnAboutNoBreed2},
    {"Warn About No Voice Rec", &CDlgGlobals::m_warnAboutNoVoiceRec},
    {"Warn About No Family Model", &CDlgGlobals::m_warnAboutNoFamilyModel},
    {"Warn About Clean Up Voda", &CDlgGlobals::m_warnAboutCleanUpVoda},
    {"Warn About Turn Mic On", &CDlgGlobals::m_warnAboutTurnMicOn},
};

// The field's current value is passed as the default, so the owner must hold its defaults before
// the call. The table's length is deduced from the array, which is why a table cannot be passed as
// a plain pointer.
template <class Owner, size_t N>
void ReadSwitches(Owner& owner, const StoredSwitch<Owner> (&table)[N], bool readOnly)
{
    for (const StoredSwitch<Owner>& s : table)
        owner.*s.field = g_DataFile.GetInstZQBool(s.name, owner.*s.field, readOnly);
}

template <class Owner, size_t N>
void WriteSwitches(const Owner& owner, const StoredSwitch<Owner> (&table)[N])
{
    for (const StoredSwitch<Owner>& s : table)
        g_DataFile.SetInstZQBool(s.name, owner.*s.field);
}

void ReadTime(const char* name, uint32_t& field)
{
    // The store knows signed numbers only. The casts keep all 32 bits, so a time past January 2038
    // survives: 2147483648 is stored as -2147483648 and read back as 2147483648.
    field = static_cast<uint32_t>(g_DataFile.GetInstZQInt(name, static_cast<int32_t>(field), false));
}

void WriteTime(const char* name, uint32_t value)
{
    g_DataFile.SetInstZQInt(name, static_cast<int32_t>(value));
}

// A text value read into a field of at least `size` bytes; whatever was
// stored, the field ends with a zero within those bytes.
void ReadText(const char* name, char* field, uint32_t size)
{
    g_DataFile.GetInstCString(name, field, size, false);
    // A stored text that fills the whole field may come without its zero: with a size of 260, the
    // byte at index 259 is cleared whatever was read. The size must not be 0, or the index would
    // wrap around.
    field[size - 1] = '\0';
}

// The store fills only as many bytes as the value holds, so the buffer
// starts as the field's current form: a shorter value changes only the
// fields it covers.
void ReadRect(const char* name, XRect& rect)
{
    // For example, a stored value of only 4 bytes replaces left, while top, right and bottom go
    // through the buffer and come back unchanged.
    unsigned char bytes[16];
    plat::StoreLE<int32_t>(bytes + 0, rect.left);
    plat::StoreLE<int32_t>(bytes + 4, rect.top);
    plat::StoreLE<int32_t>(bytes + 8, rect.right);
    plat::StoreLE<int32_t>(bytes + 12, rect.bottom);
    // On failure the rectangle itself has not been touched yet, so the caller keeps its default
    // position.
    if (!g_DataFile.GetInstData(name, bytes, sizeof bytes, cRegBinary, false))
        return;
    rect = XRect(plat::LoadLE<int32_t>(bytes + 0), plat::LoadLE<int32_t>(bytes + 4),
                 plat::LoadLE<int32_t>(bytes + 8), plat::LoadLE<int32_t>(bytes + 12));
}

void WriteRect(const char* name, const XRect& rect)
{
    // Must keep the same offsets and byte order as ReadRect; positions already in players'
    // settings depend on this layout.
    unsigned char bytes[16];
    plat::StoreLE<int32_t>(bytes + 0, rect.left);
    plat::StoreLE<int32_t>(bytes + 4, rect.top);
    plat::StoreLE<int32_t>(bytes + 8, rect.right);
    plat::StoreLE<int32_t>(bytes + 12, rect.bottom);
    g_DataFile.SetInstData(name, bytes, sizeof bytes, cRegBinary);
}

// Writes each id low byte first, whatever the machine's own order: 0x1234 becomes 0x34, 0x12. The
// caller provides room for two bytes per slot; LoadGlobals holds the matching decoding.
void EncodePets(unsigned char* bytes, const uint16_t* pets)
{
    for (int i = 0; i < cPetsInPlaypen; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(pets[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(pets[i] >> 8);
    }
}

} // namespace

// ---- CShlGlobals ----

void CShlGlobals::LoadGlobalsNeededForSSV()
{
    MakeVersionString(m_versionString, m_version);

    // The default text has to come first: the other way round it would overwrite the wallpaper the
    // player chose.
    GetFuzloString(cWallpaperString, m_playpenWallpaper, cWallpaperSize);
    ReadText("Playpen Wallpaper", m_playpenWallpaper, cWallpaperSize);

    // Gathers the two path writes into one save of the store file, made when the group goes out of
    // scope at the end of the method.
    plat::SettingsWriteGroup group;
    g_DataFile.SetInstCString("Fuzlo Root Path", m_programFolder);
    g_DataFile.SetInstCString("Fuzlo Full Program Name", m_programFile);
}

void CShlGlobals::LoadGlobals()
{
    LoadGlobalsNeededForSSV();
    m_appActive = true;
    m_shlMode = eShlModeWindow;
    LoadResourcesAndInitMode();

    FuzloIcons::self().Init();
    FuzloText::self().Init();

    m_firstTimeRun = g_DataFile.GetInstZQBool("First Time Run", m_firstTimeRun, false);
    // Remembers the answer for the rest of the run, because SaveGlobals clears m_firstTimeRun
    // itself.
    m_settingsNewAtStart = m_firstTimeRun;
    m_numberConceptions = g_DataFile.GetInstZQInt("Number Conceptions", m_numberConceptions, false);
    ReadTime("Time First Launched", m_timeFirstLaunched);
    m_numberTimesRun = g_DataFile.GetInstZQInt("Number Times Run", m_numberTimesRun, false);
    if (m_firstTimeRun)
        m_frameCountdown = 14;

    ReadSwitches(*this, cPhotoSwitches, false);
    m_maxNumberMovies = g_DataFile.GetInstZQInt(cMaxNumberMovies, m_maxNumberMovies, false);
    ReadSwitches(*this, cOptionSwitches, false);
    unsigned char pets[2 * cPetsInPlaypen];
    // The buffer starts with the current ids for the same reason as in ReadRect: a stored value of
    // 2 bytes replaces the first id and leaves the other two as they were.
    EncodePets(pets, m_petsInPlaypen);
    if (g_DataFile.GetInstData("Pets in Playpen", pets, sizeof pets, cRegBinary, false)) {
        // Undoes EncodePets: the bytes 0x34, 0x12 give 0x1234 again.
        for (int i = 0; i < cPetsInPlaypen; ++i)
            m_petsInPlaypen[i] = static_cast<uint16_t>(pets[2 * i] | (pets[2 * i + 1] << 8));
    }
    // The default name again goes in before the stored one is read over it.
    GetFuzloString(cUserNameString, m_lastUserName, sizeof m_lastUserName);
    ReadText("Last User Name Entered", m_lastUserName, cUserNameSize);

    ReadSwitches(*this, cDeveloperSwitches, true);
    ReadSwitches(*this, cSearchSwitches, true);
    // Sets the default for the read below, so that a missing value gives -1 and not whatever the
    // field held before.
    m_cprintfChannels = -1;
    m_cprintfChannels = g_DataFile.GetInstZQInt("Cprintf Channels", m_cprintfChannels, false);
    m_unstoredDebugSwitch = false;

    DownloadInfo::LoadAll();

    // Only the day of the year is compared: a start exactly a year after
    // the last one is not a new day.
    ReadTime("Time Last Launched", m_timeLastLaunched);
    // Needs the previous start's time, so it has to run before the store receives this start's
    // time below. Two starts on the same calendar day give false; one before and one after
    // midnight give true.
    m_newDay = XTimestamp(static_cast<int32_t>(m_startTime)).dayOfYear()
        != XTimestamp(static_cast<int32_t>(m_timeLastLaunched)).dayOfYear();
    FuzloInfo::LoadAdoptedPets();
    // Written at once and not in SaveGlobals, so a run that ends without saving still counts as
    // the last launch. The field m_timeLastLaunched goes on holding the previous start's time.
    WriteTime("Time Last Launched", m_startTime);

    UpdateSearchOrder();

    CDEngine::construct_cd_engine(&m_pCDEngine);
    BabyPhotos::construct_baby_photo_engine(&m_pBabyPhotoEngine);
    DirectMusicEngine::construct_direct_music_engine(&m_pDirectMusicEngine);
}

void CShlGlobals::ConstructMusicEngineForTesting()
{
    // Makes an engine only where there is none, so a call after LoadGlobals, or a second call,
    // keeps the existing one and does not lose its pointer.
    if (m_pDirectMusicEngine == nullptr)
        DirectMusicEngine::construct_direct_music_engine(&m_pDirectMusicEngine);
}

void CShlGlobals::ConstructBabyPhotoEngineForTesting()
{
    // The same guard as for the music engine: an engine already made is kept.
    if (m_pBabyPhotoEngine == nullptr)
        BabyPhotos::construct_baby_photo_engine(&m_pBabyPhotoEngine);
}

void CShlGlobals::SaveGlobals()
{
    // Every value below goes to the store file in one save.
    plat::SettingsWriteGroup group;
    // The values from here down to the check of m_started are saved by every run, even one that
    // ended during start-up.
    g_DataFile.SetInstCString("Fuzlo Root Path", m_programFolder);
    g_DataFile.SetInstCString("Fuzlo Full Program Name", m_programFile);

    // Written once only: the field is cleared along with the stored value, so later saves and
    // later runs skip this block.
    if (m_firstTimeRun) {
        m_firstTimeRun = false;
        g_DataFile.SetInstZQBool("First Time Run", m_firstTimeRun);
    }
    g_DataFile.SetInstZQInt("Number Conceptions", m_numberConceptions);
    WriteTime("Time First Launched", m_timeFirstLaunched);
    g_DataFile.SetInstZQInt("Number Times Run", m_numberTimesRun);

    // A run that never got started leaves the player's stored options, wallpaper, name and babies
    // as they were. The group still saves what was written above when the method returns here.
    if (!m_started)
        return;
    WriteSwitches(*this, cPhotoSwitches);
    g_DataFile.SetInstZQInt(cMaxNumberMovies, m_maxNumberMovies);
    WriteSwitches(*this, cOptionSwitches);
    g_DataFile.SetInstCString("Last Toy Chest Type", Sprite_Case::GetCurrentTypeName());
    g_DataFile.SetInstCString("Playpen Wallpaper", m_playpenWallpaper);
    g_DataFile.SetInstCString("Last User Name Entered", m_lastUserName);
    // Opens no write group of its own; called from here, its write joins the group above.
    SavePetsLeftOut();
}

void CShlGlobals::SavePetsLeftOut()
{
    // Returns before the ids are changed, so during shut-down both the fields and the stored value
    // keep what an earlier call put there.
    if (m_shuttingDown || !m_started)
        return;

    zqvector<ZuraSprite*> babies;
    BabyMatch().ScreenList(g_Oberon.GetFastList(), babies, false);

    int stored = 0;
    // The slot number advances only for a baby that is accepted, so skipped ones leave no gaps. Of
    // five babies with the second one dependent, the first, third and fourth are stored and the
    // fifth is not looked at.
    for (int32_t i = 0; i < babies.GetSize() && stored < cPetsInPlaypen; ++i) {
        const auto* baby = dynamic_cast<const BabySprite*>(babies[i]);
        if (baby == nullptr || baby->GetIsDependent() || baby->GetIsBehindPetDoor())
            continue;
        // Ids are kept in 16 bits, the width EncodePets writes.
        m_petsInPlaypen[stored++] = static_cast<uint16_t>(baby->m_LoadInfo.itsClassID);
    }
    // Clears the slots not filled this time, which would otherwise still name babies from an
    // earlier load or save. With one baby out, the ids become its own, 0 and 0.
    for (int i = stored; i < cPetsInPlaypen; ++i)
        m_petsInPlaypen[i] = 0;

    unsigned char pets[2 * cPetsInPlaypen];
    EncodePets(pets, m_petsInPlaypen);
    g_DataFile.SetInstData("Pets in Playpen", pets, sizeof pets, cRegBinary);
}

void CShlGlobals::LoadResourcesAndInitMode()
{
    plat::ModuleHandle resources = LoadAndCheckLibrary(cResourceModule, true, -1, -1);
    if (resources == nullptr) {
        // A file that is there but does not load is damaged, not missing.
        plat::FileStatus status;
        // The file is looked up only to choose which error to report. A folder of that name counts
        // as the file not being there.
        const bool present = plat::StatPath(MakeFullPath(cResourceModule, nullptr), status) && !status.isFolder;
        RaiseEngineError(present ? eErrDataCorruption : eErrFileNotFound, cResourceModule);
    }
    m_resourceModules.Append(resources);

    // Modules that fail to load take no place in the list, so an index in m_soundModules does not
    // tell which module it is: without the second one, the third sits at index 1.
    for (const char* path : cSoundModules) {
        if (plat::ModuleHandle sound = LoadAndCheckLibrary(path, true, -1, -1))
            m_soundModules.Append(sound);
    }

    m_resourceModules.Compact();
    m_soundModules.Compact();
}

// ---- CSSvGlobals ----

void CSSvGlobals::LoadGlobals()
{
    m_ssvMode = g_DataFile.GetInstZQInt("SSV Mode", m_ssvMode, false);
    m_ssvSlideDelay = g_DataFile.GetInstZQInt("SSV Slide Delay", m_ssvSlideDelay, false);
    m_ssvPlaySound = g_DataFile.GetInstZQBool("SSV Play Sound", m_ssvPlaySound, false);
    m_ssvUseWallpaper = g_DataFile.GetInstZQBool("SSV Use Wallpaper", m_ssvUseWallpaper, false);
    m_ssvShowcaseMsg = g_DataFile.GetInstZQBool("SSV Showcase Msg", m_ssvShowcaseMsg, false);
    // Counts afresh from the list of adopted pets instead of reading the stored number, so that
    // list has to be filled before this load.
    SetNumAdoptedFuzlo();
}

// Saves only the count and the showcase switch; the mode, slide delay, sound and wallpaper
// settings are read by LoadGlobals but not written back here.
void CSSvGlobals::SaveGlobals()
{
    plat::SettingsWriteGroup group;
    g_DataFile.SetInstZQInt("SSV Num Adopted", m_ssvNumAdopted);
    g_DataFile.SetInstZQBool("SSV Showcase Msg", m_ssvShowcaseMsg);
}

// Starts from the length of the list and takes off 2 for a dependent entry and 1 for a pregnant
// one: six entries, one of them dependent and another pregnant, give 6 - 2 - 1 = 3. An entry that
// is both takes off 3.
int32_t CSSvGlobals::SetNumAdoptedFuzlo()
{
    const auto& adopted = FuzloInfo::s_AdoptedPetFuzloInfo;
    int32_t count = adopted.GetSize();
    for (int32_t i = 0; i < adopted.GetSize(); ++i) {
        const FuzloInfo* info = adopted[i].Get();
        // An empty entry has nothing to ask, so it takes nothing off the count.
        if (info == nullptr)
            continue;
        if (info->GetIsDependent())
            count -= 2;
        if (info->IsPregnant())
            count -= 1;
    }
    // The deductions can exceed the length of the list: a single dependent entry gives 1 - 2 = -1,
    // which becomes 0.
    if (count < 0)
        count = 0;
    // Stored right away, so the store has the new count without waiting for SaveGlobals.
    g_DataFile.SetInstZQInt("SSV Num Adopted", count);
    m_ssvNumAdopted = count;
    return count;
}

// ---- CDlgGlobals ----

void CDlgGlobals::LoadGlobals()
{
    // Photo numbers are 16-bit and the free-name search looks 50 past the
    // limit: a value beyond that is damaged and gives the default.
    const int32_t maxPhotos = g_DataFile.GetInstZQInt("Max Auto Save Photos", m_maxAutoSavePhotos, false);
    // The ends of the range count as good: 0 and 65485 are kept. A value outside is replaced, not
    // moved to the nearest end, so both -1 and 65486 give 256.
    m_maxAutoSavePhotos = maxPhotos >= 0 && maxPhotos <= 65535 - 50 ? maxPhotos : 256;
    ReadRect("Photo Dialog Position", m_photoDialogPosition);
    ReadRect("Make Starter Position", m_makeStarterPosition);
    ReadRect("Family Tree Position", m_familyTreePosition);
    ReadSwitches(*this, cDialogSwitches, false);

    // A second load keeps the dialogs it made the first time.
    if (m_pChooseBabyBookDialog == nullptr)
        ChooseBabyBook::construct_choose_baby_book_dialog(&m_pChooseBabyBookDialog);
    if (m_pChooseBabyBookPageDialog == nullptr)
        ChooseBabyBookPageToMoveToDialog::construct_choose_baby_book_page_to_move_to_dialog(
            &m_pChooseBabyBookPageDialog);
    if (m_pChooseBabyBookToAddPhotoDialog == nullptr)
        ChooseBabyBookToAddPhotoDialog::construct_choose_baby_book_to_add_photo_to_dialog(
            &m_pChooseBabyBookToAddPhotoDialog);
    if (m_pBabyBookDialog == nullptr)
        BabyBook::construct_baby_book_dialog(&m_pBabyBookDialog);
}

void CDlgGlobals::SaveGlobals()
{
    plat::SettingsWriteGroup group;
    // Writes the number as LoadGlobals checked it, so a damaged stored value is replaced by the
    // next save.
    g_DataFile.SetInstZQInt("Max Auto Save Photos", m_maxAutoSavePhotos);
    WriteRect("Photo Dialog Position", m_photoDialogPosition);
    WriteRect("Make Starter Position", m_makeStarterPosition);
    WriteRect("Family Tree Position", m_familyTreePosition);
    WriteSwitches(*this, cDialogSwitches);
}
