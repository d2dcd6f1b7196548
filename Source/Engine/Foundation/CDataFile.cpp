#include "Foundation/CDataFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XSystem.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Paths.h"
#include "Platform/Settings/SettingsStore.h"

CDataFile g_DataFile("Software\\Zendrel\\Cubbit", 0x11000000u);

namespace {

constexpr char cResourceFolder[] = "\\Resource";
constexpr char cKeysFolder[] = "\\Resource\\Keys";
constexpr char cLargeValueExtension[] = ".lkv";
// How many damaged copies of one value are kept aside at most.
constexpr int cMaxKeptAside = 1000;
constexpr char cRootPathName[] = "Fuzlo Root Path";
constexpr char cAppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Cubbit.exe";
constexpr char cProgramFileName[] = "\\Cubbit.exe";

// The file path a large value is stored at: the keys folder, the value name
// without trailing blanks and characters a file name cannot hold, ".lkv".
// False when the path would not fit a path buffer (a shortened name could
// collide with another value's file).
bool BuildLargeValuePath(const char* name, char* fullPath)
{
    if (std::strlen(name) >= static_cast<size_t>(cMaxPath))
        return false;
    char fileName[cMaxPath];
    SafeStringCopy(fileName, name, sizeof fileName);
    XSystem::StripTrailingBlanksAndNonLegalChars(fileName);

    char relative[cMaxPath];
    int n = std::snprintf(relative, sizeof relative, "%s\\%s%s", cKeysFolder, fileName, cLargeValueExtension);
    if (n < 0 || n >= cMaxPath)
        return false;
    CShlGlobals::MakeFullPath(relative, fullPath);
    // A result that fills the buffer may have been cut short.
    return std::strlen(fullPath) < static_cast<size_t>(cMaxPath - 1);
}

// Whether `text` ends with `tail`, ignoring ASCII case and taking '/' and
// '\\' as the same separator.
bool EndsWithFolder(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    text.remove_prefix(text.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        char a = text[i] == '/' ? '\\' : text[i];
        char b = tail[i] == '/' ? '\\' : tail[i];
        if (std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(b)))
            return false;
    }
    return true;
}

// A stored path names a file of the keys folder of whatever program folder
// wrote it; the program folder may since have moved (a copy, another
// install prefix). Such a path is taken to the same file name in the
// current keys folder: "<old folder>\Resource\Keys\<name>.lkv". Only a plain
// ".lkv" file name directly in a folder ending in "\Resource\Keys" is
// taken; anything else stays refused.
bool RebaseKeysPath(char* path)
{
    const std::string_view stored(path);
    const size_t cut = stored.find_last_of("\\/");
    if (cut == std::string_view::npos)
        return false;
    const std::string_view fileName = stored.substr(cut + 1);
    const std::string_view folder = stored.substr(0, cut);
    constexpr std::string_view extension = cLargeValueExtension;
    if (fileName.size() <= extension.size() || fileName.find("..") != std::string_view::npos ||
        !EndsWithFolder(fileName, extension) || !EndsWithFolder(folder, cKeysFolder))
        return false;
    const std::string relative = std::string(cKeysFolder) + "\\" + std::string(fileName);
    char rebased[cMaxPath];
    CShlGlobals::MakeFullPath(relative.c_str(), rebased);
    if (std::strlen(rebased) >= static_cast<size_t>(cMaxPath - 1) || !plat::IsFileInFolder(rebased, cKeysFolder))
        return false;
    SafeStringCopy(path, rebased, cMaxPath);
    return true;
}

// Whether two names are the same, ignoring ASCII case.
bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && EndsWithFolder(a, b);
}

// The file name part of a path (after its last slash or backslash).
std::string_view FileNameOf(std::string_view path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Whether a path names the file the store gives the value (its name
// compared without regard to case, as value names and paths are).
bool NamesOwnFile(const char* name, const char* path)
{
    char own[cMaxPath];
    if (!BuildLargeValuePath(name, own))
        return false;
    return SameIgnoringCase(FileNameOf(own), FileNameOf(path));
}

// The path held by a large value's store entry when it names a file of the
// keys folder: a zero-terminated string value naming a file in the keys
// folder of this program folder, or of the one that wrote it (see
// RebaseKeysPath). Old binary data or a path anywhere else is never used.
bool ReadKeysFolderPath(const plat::SettingsKey& key, std::string_view name, char* path)
{
    uint32_t type = 0, size = 0;
    if (!key.QueryValueInfo(name, &type, &size) || type != cRegSz || size == 0 ||
        size > static_cast<uint32_t>(cMaxPath))
        return false;
    std::memset(path, 0, cMaxPath);
    if (!key.QueryValue(name, path, cMaxPath) || path[size - 1] != '\0' || path[0] == '\0')
        return false;
    return plat::IsFileInFolder(path, cKeysFolder) || RebaseKeysPath(path);
}

// Whether another value of the key has a claim on the keys-folder file at
// `path`: the file is that value's own, or that value's entry names it.
bool ClaimedByAnotherValue(const plat::SettingsKey& key, const char* name, const char* path)
{
    std::vector<std::string> names;
    key.ValueNames(names);
    const std::string_view file = FileNameOf(path);
    for (const std::string& other : names) {
        if (SameIgnoringCase(other, name))
            continue;
        char otherPath[cMaxPath];
        if (NamesOwnFile(other.c_str(), path) ||
            (ReadKeysFolderPath(key, other, otherPath) && SameIgnoringCase(FileNameOf(otherPath), file)))
            return true;
    }
    return false;
}

// The path held by a large value's store entry, when it can be trusted: it
// names a file of the keys folder (ReadKeysFolderPath) that is the value's
// own, or one no other value of the key has a claim on. An entry naming
// another value's file (a damaged one, which would read that value and
// then overwrite it) is never used.
bool ReadTrustedPath(const plat::SettingsKey& key, const char* name, char* path)
{
    return ReadKeysFolderPath(key, name, path) &&
           (NamesOwnFile(name, path) || !ClaimedByAnotherValue(key, name, path));
}

// The file the store gives a large value it holds no entry for (the
// settings file was deleted or reset since the value was written), when
// it lies in the keys folder as a regular file.
bool FindUnlistedPath(const char* fullKey, const char* name, char* path)
{
    if (name == nullptr || fullKey[0] == '\0')
        return false;
    plat::SettingsKey key;
    if (key.Open(fullKey, false) && key.QueryValueInfo(name, nullptr, nullptr))
        return false;
    plat::FileStatus status;
    return BuildLargeValuePath(name, path) && plat::IsFileInFolder(path, cKeysFolder) && plat::StatPath(path, status) &&
           status.isRegular;
}

// Writes a large value's file and its store entry; false with errno set
// when either is not written.
bool WriteLargeValue(plat::SettingsKey& key, const char* name, const void* data, uint32_t size)
{
    char path[cMaxPath];
    if (ReadTrustedPath(key, name, path) && plat::WriteFileAtomically(path, data, size))
        return true;

    plat::CreateFolder(cResourceFolder);
    if (!plat::CreateFolder(cKeysFolder))
        return false;
    if (!BuildLargeValuePath(name, path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (!plat::WriteFileAtomically(path, data, size))
        return false;
    if (!key.SetValue(name, cRegSz, path, static_cast<uint32_t>(std::strlen(path) + 1))) {
        errno = EIO;
        return false;
    }
    return true;
}

// Reads a large value's file: exactly size bytes and nothing more. The
// buffer is written only on success.
bool ReadLargeFile(const char* path, void* buffer, uint32_t size)
{
    FILE* file = plat::OpenFile(path, "rb");
    if (file == nullptr)
        return false;
    std::vector<unsigned char> bytes(size);
    bool ok = std::fread(bytes.data(), 1, size, file) == size;
    ok = ok && std::fgetc(file) == EOF && !std::ferror(file);
    ok = std::fclose(file) == 0 && ok;
    if (ok)
        std::memcpy(buffer, bytes.data(), size);
    return ok;
}

// Reads a large value from the file its entry names.
bool ReadLargeValue(const plat::SettingsKey& key, const char* name, void* buffer, uint32_t size)
{
    char path[cMaxPath];
    return ReadTrustedPath(key, name, path) && ReadLargeFile(path, buffer, size);
}

// Reads a value into buffer; length receives the number of bytes written.
bool ReadValue(const char* fullKey, const char* name, void* buffer, uint32_t size, bool readOnly,
               uint32_t* length)
{
    if (name == nullptr || buffer == nullptr || fullKey[0] == '\0')
        return false;
    // The usual small read looks at the settings file once.
    if (size <= CDataFile::cMaxInlineSize)
        return plat::ReadSettingsValue(fullKey, name, buffer, size, length);
    plat::SettingsKey key;
    if (!key.Open(fullKey, !readOnly))
        return false;
    if (!ReadLargeValue(key, name, buffer, size))
        return false;
    *length = size;
    return true;
}

// Registers the program's folder with the shell, as the program does
// whenever it writes its root path.
void RegisterAppPath(const void* data, uint32_t size)
{
    plat::SettingsKey key;
    if (!key.Create(cAppPathsKey) || !key.SetValue("Path", cRegSz, data, size))
        return;
    const char* text = static_cast<const char*>(data);
    std::string program(text, strnlen(text, size));
    program += cProgramFileName;
    key.SetValue("", cRegSz, program.c_str(), static_cast<uint32_t>(program.size() + 1));
}

} // namespace

CDataFile::CDataFile(const char* rootKey, const char* instKey)
{
    SetKeys(rootKey, instKey);
}

CDataFile::CDataFile(const char* rootKey, uint32_t version)
{
    char text[cMaxVersionString];
    CShlGlobals::MakeVersionString(text, version & 0x0FFFFFFFu);
    SetKeys(rootKey, text);
}

CDataFile::CDataFile(const CDataFile& other)
{
    *this = other;
}

CDataFile& CDataFile::operator=(const CDataFile& other)
{
    if (this != &other) {
        SafeStringCopy(m_RootKey, other.m_RootKey, cKeySize);
        SafeStringCopy(m_InstKey, other.m_InstKey, cKeySize);
        SafeStringCopy(m_FullKey, other.m_FullKey, cKeySize);
    }
    return *this;
}

void CDataFile::SetRootKey(const char* rootKey)
{
    SafeStringCopy(m_RootKey, rootKey != nullptr ? rootKey : "", cKeySize);
    SetFullKey();
}

void CDataFile::SetInstKey(const char* instKey)
{
    SafeStringCopy(m_InstKey, instKey != nullptr ? instKey : "", cKeySize);
    SetFullKey();
}

void CDataFile::SetKeys(const char* rootKey, const char* instKey)
{
    SafeStringCopy(m_RootKey, rootKey != nullptr ? rootKey : "", cKeySize);
    SafeStringCopy(m_InstKey, instKey != nullptr ? instKey : "", cKeySize);
    SetFullKey();
}

void CDataFile::SetFullKey()
{
    // A full key that does not fit stays empty, which turns every value
    // operation into nothing rather than one on a shortened key.
    int n = std::snprintf(m_FullKey, cKeySize, "%s\\%s", m_RootKey, m_InstKey);
    if (n < 0 || n >= cKeySize || (m_RootKey[0] == '\0' && m_InstKey[0] == '\0'))
        m_FullKey[0] = '\0';
}

void CDataFile::GetRootKey(char* buffer) const
{
    if (buffer != nullptr)
        SafeStringCopy(buffer, m_RootKey, cKeySize);
}

void CDataFile::GetInstKey(char* buffer) const
{
    if (buffer != nullptr)
        SafeStringCopy(buffer, m_InstKey, cKeySize);
}

void CDataFile::GetKeys(char* rootBuffer, char* instBuffer) const
{
    GetRootKey(rootBuffer);
    GetInstKey(instBuffer);
}

bool CDataFile::SetInstData(const char* name, const void* data, uint32_t size, uint32_t type)
{
    if (name == nullptr || data == nullptr || m_FullKey[0] == '\0') {
        errno = EINVAL;
        return false;
    }
    // The key, the value and the shell's entry for the program folder go to
    // the store file in one save.
    bool stored = false;
    int error = EIO;
    {
        plat::SettingsWriteGroup group;
        plat::SettingsKey key;
        if (key.Create(m_FullKey)) {
            if (size <= cMaxInlineSize)
                stored = key.SetValue(name, type, data, size);
            else
                stored = WriteLargeValue(key, name, data, size);
            if (!stored && errno != 0)
                error = errno;
            key.Close();
        }
        if (std::strcmp(name, cRootPathName) == 0)
            RegisterAppPath(data, size);
        stored = group.End() && stored;
    }
    errno = stored ? 0 : error;
    return stored;
}

std::string CDataFile::LargeValueFolder()
{
    char full[cMaxPath];
    return plat::NativePath(CShlGlobals::MakeFullPath(cKeysFolder, full));
}

bool CDataFile::GetInstData(const char* name, void* buffer, uint32_t size, uint32_t /*type*/, bool readOnly)
{
    uint32_t length = 0;
    return ReadValue(m_FullKey, name, buffer, size, readOnly, &length);
}

bool CDataFile::GetInstDataSize(const char* name, uint32_t& size, bool readOnly)
{
    if (name == nullptr || m_FullKey[0] == '\0')
        return false;
    plat::SettingsKey key;
    uint32_t type = 0, stored = 0;
    if (!key.Open(m_FullKey, !readOnly) || !key.QueryValueInfo(name, &type, &stored))
        return false;
    char path[cMaxPath];
    if (type == cRegSz && ReadTrustedPath(key, name, path)) {
        plat::FileStatus status;
        if (!plat::StatPath(path, status) || !status.isRegular || status.size < 0 || status.size > UINT32_MAX)
            return false;
        size = static_cast<uint32_t>(status.size);
        return true;
    }
    size = stored;
    return true;
}

void CDataFile::DelInstData(const char* name)
{
    if (name == nullptr || m_FullKey[0] == '\0')
        return;
    plat::SettingsKey key;
    if (key.Open(m_FullKey, true))
        key.DeleteValue(name);
}

bool CDataFile::KeepInstDataAside(const char* name, std::string& aside)
{
    if (name == nullptr || m_FullKey[0] == '\0')
        return false;
    // A copy and the deletion reach the store file in one save.
    plat::SettingsWriteGroup group;
    plat::SettingsKey key;
    if (!key.Open(m_FullKey, true))
        return false;
    char path[cMaxPath];
    if (ReadTrustedPath(key, name, path)) {
        if (!plat::KeepFileAside(plat::NativePath(path), &aside))
            return false;
        // The file is kept whatever becomes of its value.
        key.DeleteValue(name);
        return true;
    }
    // A value the store holds itself is copied under a name of its own.
    uint32_t type = 0, size = 0;
    if (!key.QueryValueInfo(name, &type, &size))
        return false;
    std::vector<uint8_t> bytes(size);
    uint32_t length = 0;
    if (!key.QueryValue(name, bytes.data(), size, &length) || length != size)
        return false;
    for (int n = 0; n < cMaxKeptAside; ++n) {
        std::string asideName = std::string(name) + ".corrupt";
        if (n > 0)
            asideName += "." + std::to_string(n);
        uint32_t existingType = 0, existingSize = 0;
        if (key.QueryValueInfo(asideName, &existingType, &existingSize))
            continue;
        if (!key.SetValue(asideName, type, bytes.data(), size) || !key.DeleteValue(name) || !group.End())
            return false;
        aside = plat::SettingsFilePath() + ", value \"" + asideName + "\"";
        return true;
    }
    return false;
}

bool CDataFile::GetUnlistedLargeValueSize(const char* name, uint32_t& size)
{
    char path[cMaxPath];
    plat::FileStatus status;
    if (!FindUnlistedPath(m_FullKey, name, path) || !plat::StatPath(path, status) || status.size < 0 ||
        status.size > UINT32_MAX)
        return false;
    size = static_cast<uint32_t>(status.size);
    return true;
}

bool CDataFile::ReadUnlistedLargeValue(const char* name, void* buffer, uint32_t size)
{
    char path[cMaxPath];
    return buffer != nullptr && FindUnlistedPath(m_FullKey, name, path) && ReadLargeFile(path, buffer, size);
}

bool CDataFile::KeepUnlistedLargeValueAside(const char* name, std::string& aside)
{
    char path[cMaxPath];
    return FindUnlistedPath(m_FullKey, name, path) && plat::KeepFileAside(plat::NativePath(path), &aside);
}

bool CDataFile::GetInstZQBool(const char* name, bool def, bool readOnly)
{
    unsigned char value = 0;
    if (!GetInstData(name, &value, 1, cRegBinary, readOnly))
        return def;
    return value != 0;
}

void CDataFile::SetInstZQBool(const char* name, bool value)
{
    unsigned char byte = value ? 1 : 0;
    SetInstData(name, &byte, 1, cRegBinary);
}

int32_t CDataFile::GetInstZQInt(const char* name, int32_t def, bool readOnly)
{
    // A shorter stored number reads as its low bytes.
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (!GetInstData(name, bytes, sizeof bytes, cRegBinary, readOnly))
        return def;
    return plat::LoadLE<int32_t>(bytes);
}

void CDataFile::SetInstZQInt(const char* name, int32_t value)
{
    unsigned char bytes[4];
    plat::StoreLE<int32_t>(bytes, value);
    SetInstData(name, bytes, sizeof bytes, cRegBinary);
}

bool CDataFile::GetInstCString(const char* name, char* buffer, uint32_t size, bool readOnly)
{
    if (buffer == nullptr || size == 0)
        return false;
    // Read aside first: a stored text without its terminating zero is ended
    // right after its last byte, or refused when no room is left for that.
    std::vector<char> text(size);
    uint32_t length = 0;
    if (!ReadValue(m_FullKey, name, text.data(), size, readOnly, &length))
        return false;
    if (std::memchr(text.data(), '\0', length) == nullptr) {
        if (length >= size)
            return false;
        text[length++] = '\0';
    }
    std::memcpy(buffer, text.data(), length);
    return true;
}

void CDataFile::SetInstCString(const char* name, const char* text)
{
    if (text == nullptr)
        return;
    SetInstData(name, text, static_cast<uint32_t>(std::strlen(text) + 1), cRegSz);
}

void CDataFile::ZapKeys()
{
    if (m_RootKey[0] != '\0')
        plat::DeleteSettingsKey(m_RootKey);
}
