#pragma once
// Rewrites the resource pack of a module file in a sandbox: each resource
// passes through an edit that may change its bytes or leave it out, as a
// damaged or stripped add-on carries it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Files/ResourcePack.h"

namespace modulepack {

// Changes a resource's bytes on the way into the module; false leaves the
// resource out.
using EditResource = std::function<bool(const plat::ResourceObject&, std::vector<uint8_t>&)>;

inline void Edit(const std::filesystem::path& module, const EditResource& edit)
{
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_EQ(plat::ReadPackFromFile(module.string(), bytes, error), plat::PackFile::Found) << error;
    plat::ResourcePack pack;
    ASSERT_TRUE(pack.Parse(bytes, error)) << error;
    plat::ResourcePackWriter writer;
    for (const plat::ResourceObject& entry : pack.Entries()) {
        std::vector<uint8_t> data(pack.Data(entry), pack.Data(entry) + entry.size);
        if (edit && !edit(entry, data))
            continue;
        ASSERT_TRUE(writer.Add(entry.type, entry.name, std::move(data), error)) << error;
    }
    ASSERT_TRUE(plat::AttachPackToFile(module.string(), writer.Build(), error)) << error;
}

} // namespace modulepack
