#pragma once

// A shared library opened by name at first use and its functions looked up
// into a table of pointers (a struct of one pointer per function): for the
// libraries the game can play without (the music synthesizer, the speech
// recogniser), which are loaded only when first wanted.

#include <dlfcn.h>

#include <list>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace plat {

// The table of the library of that name, loaded once and kept for the
// process (what is made through it may live until the program ends), or
// null when the library does not open or lacks a function; `complain` is
// told why ("cannot be loaded: ..." or "has no <function>"). A name that
// failed is tried again at the next ask. `resolveAll(table, resolve)` calls
// `resolve(table.f, "f")` for each function; `loaded(table)` runs once on a
// complete table before it is kept.
template <class Table, class ResolveAll, class Complain, class Loaded>
const Table* LoadLibraryTable(const std::string& name, ResolveAll&& resolveAll, Complain&& complain, Loaded&& loaded)
{
    static std::mutex mutex;
    // Never destroyed: a global may use the table after this function's
    // statics would be gone.
    static auto& tables = *new std::list<std::pair<std::string, Table>>;
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [tableName, table] : tables)
        if (tableName == name)
            return &table;
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        complain(std::string("cannot be loaded: ") + (why != nullptr ? why : ""));
        return nullptr;
    }
    Table table;
    bool complete = true;
    auto resolve = [&](auto& function, const char* symbol) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, symbol));
        if (function == nullptr) {
            complain(std::string("has no ") + symbol);
            complete = false;
        }
    };
    resolveAll(table, resolve);
    if (!complete) {
        dlclose(handle);
        return nullptr;
    }
    loaded(table);
    tables.emplace_back(name, table);
    return &tables.back().second;
}

} // namespace plat
