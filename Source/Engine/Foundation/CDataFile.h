#pragma once
// Persistent settings and per-object state between runs. A CDataFile names a
// key of the settings store (root key, a backslash, instance key) and reads
// and writes named values in it. Values of up to cMaxInlineSize bytes live in
// the store itself; larger ones are written to a file of their own under
// "\Resource\Keys" of the program folder (the value name, cleaned of
// characters a file name cannot hold, with ".lkv"), and the store value then
// holds that file's full path as a string. An entry is trusted only when it
// names the value's own file: one naming another value's file is damaged
// (it would read that value and then overwrite it) and read as missing.
//
// Stored forms: switches are 1-byte binary values, numbers 4-byte
// little-endian binary values, texts strings with their terminating zero.
//
// Every operation fails silently: writes leave the store as it was, reads
// return false or the caller's default.

#include <cstdint>
#include <string>

// Value types of the settings store.
constexpr uint32_t cRegSz = 1;      // zero-terminated text
constexpr uint32_t cRegBinary = 3;  // raw bytes

class CDataFile {
public:
    // Size of each key buffer, terminating zero included.
    static constexpr int cKeySize = 4096;
    // The largest value kept in the store itself; larger values go to files.
    static constexpr uint32_t cMaxInlineSize = 2048;

    CDataFile(const char* rootKey, const char* instKey);
    // The instance key is the version text of the version word with its
    // top four bits (the release kind) cleared, so it never has a suffix.
    CDataFile(const char* rootKey, uint32_t version);
    CDataFile(const CDataFile& other);
    CDataFile& operator=(const CDataFile& other);

    void SetRootKey(const char* rootKey);
    void SetInstKey(const char* instKey);
    void SetKeys(const char* rootKey, const char* instKey);
    // Rebuilds the full key from the root and instance keys.
    void SetFullKey();

    // Copy the keys into caller buffers of cKeySize characters.
    void GetRootKey(char* buffer) const;
    void GetInstKey(char* buffer) const;
    void GetKeys(char* rootBuffer, char* instBuffer) const;
    // The key values are read from and written to (empty when unusable).
    const char* FullKey() const { return m_FullKey; }

    // Writes size bytes under name with the given value type. False, with
    // errno set, when the value is not stored (what was stored before
    // stays); a failure of the store file itself is also noted by the store
    // (plat::TakeSettingsSaveFailure).
    bool SetInstData(const char* name, const void* data, uint32_t size, uint32_t type);
    // The native folder large values are kept in.
    static std::string LargeValueFolder();
    // Reads a value into buffer; true only when the value exists and fits
    // (a shorter value leaves the rest of the buffer unchanged). A large
    // value (size above cMaxInlineSize) must have exactly size bytes. The
    // type is not compared. readOnly opens the key without write access.
    bool GetInstData(const char* name, void* buffer, uint32_t size, uint32_t type, bool readOnly);
    // The number of bytes the value holds (a large value: its file's size),
    // so a caller can size its buffer from what is stored rather than from
    // a count it cannot trust. False when the value is absent.
    bool GetInstDataSize(const char* name, uint32_t& size, bool readOnly);
    // Deletes the value; a large value's file stays on disk.
    void DelInstData(const char* name);
    // A value that could not be read as its owner expects is kept aside and
    // deleted, so nothing written later replaces the damaged bytes. A large
    // value's file is renamed (plat::KeepFileAside: "<file>.corrupt",
    // owner-only); a value the store holds itself is copied, type and bytes,
    // to "<name>.corrupt" in the same key (".corrupt.1", ... when taken).
    // Neither replaces one kept before. True once kept, with where in
    // `aside`: the native path of the file, or the store file's path and the
    // value's new name. False when the value or its file is missing or the
    // copy cannot be saved (the value then stays as it was).
    bool KeepInstDataAside(const char* name, std::string& aside);

    // A large value's file that lies in the keys folder under the name the
    // store gives the value while the store holds no entry of that name:
    // the store forgets its entries when its file is deleted or found
    // damaged, the files stay. Its owner may read it back, with the size
    // found (exactly that many bytes, as GetInstData), or keep it aside
    // (as KeepInstDataAside keeps a file). A file the store no longer
    // lists may also be one it deleted the value of (the file stays, see
    // DelInstData): only the owner knows whether to trust it.
    bool GetUnlistedLargeValueSize(const char* name, uint32_t& size);
    bool ReadUnlistedLargeValue(const char* name, void* buffer, uint32_t size);
    bool KeepUnlistedLargeValueAside(const char* name, std::string& aside);

    bool GetInstZQBool(const char* name, bool def, bool readOnly);
    void SetInstZQBool(const char* name, bool value);
    int32_t GetInstZQInt(const char* name, int32_t def, bool readOnly);
    void SetInstZQInt(const char* name, int32_t value);
    bool GetInstCString(const char* name, char* buffer, uint32_t size, bool readOnly);
    void SetInstCString(const char* name, const char* text);

    // Deletes the root key with everything below it: the reset of all
    // settings.
    void ZapKeys();

private:
    char m_RootKey[cKeySize];
    char m_InstKey[cKeySize];
    char m_FullKey[cKeySize];
};

// The program's settings: "Software\Zendrel\Cubbit\1.00.00".
extern CDataFile g_DataFile;
