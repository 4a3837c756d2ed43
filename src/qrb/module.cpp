// SPDX-License-Identifier: GPL-3.0-or-later
#include "qrb/module.h"

#include <algorithm>
#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarbel::qrb {

namespace {

// Finds the shared library a mode lives in, loads it and runs the mode through its C entry point.
// run_in_module takes the candidate folders from module_folders, which normalises them with
// clean_folder, and loads the first regular file of the right name. The outcome comes back in a
// ModuleCall and becomes a return value or a rethrown exception here.
std::string clean_folder(std::string path)
{
    // "a/bin/../lib/x" -> "a/lib/x": the folders as a message names them.
    std::vector<std::string> parts;
    std::size_t from = 0;
    // The bound is inclusive so that the last part is handled too; from then becomes size + 1 and
    // ends the loop.
    while (from <= path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string part = path.substr(from, slash - from);
        if (part == "..") {
            // A ".." removes the part before it. With nothing to remove, a relative path keeps it
            // ("../lib" stays) and an absolute one drops it, as the root has no parent.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (path.empty() || path[0] != '/')
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = slash + 1;
    }
    std::string out = !path.empty() && path[0] == '/' ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? "/" : "") + parts[i];
    return out.empty() ? "." : out;
}

bool is_file(const std::string &path)
{
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

bool g_loaded = false;

} // namespace

bool module_loaded()
{
    return g_loaded;
}

std::vector<std::string> module_folders()
{
    char exe[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    // On failure own stays "." and the search runs from the current folder.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string own = ".";
    if (n > 0) {
        const std::string path(exe, std::size_t(n));
        const std::size_t slash = path.rfind('/');
        own = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    }
    std::vector<std::string> folders{clean_folder(own)};
    const std::string installed = clean_folder(own + "/" + QRB_MODULE_FROM_BIN);
    // The same folder twice would be searched twice and named twice in the failure message.
    if (installed != folders.front())
        folders.push_back(installed);
    return folders;
}

int run_in_module(const Mode &mode, const Options &options, Output &out)
{
    const std::string what = std::string(mode.option.name) + " needs " + mode.module;
    const std::string install = std::string("install the package ") + mode.package;
    const std::vector<std::string> folders = module_folders();
    std::string path;
    for (const std::string &folder : folders)
        if (is_file(folder + '/' + mode.module)) {
            path = folder + '/' + mode.module;
            break;
        }
    if (path.empty()) {
        std::string where;
        for (const std::string &folder : folders)
            where += (where.empty() ? "" : ", ") + folder;
        throw Failure{what + ", found in none of " + where + ": " + install};
    }
    // The module stays loaded to the end of the run. Bound lazily: binding
    // every symbol of QtCore and its libraries at once was a sixth of the
    // start of --call.
    void *library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        const char *why = ::dlerror();
        throw Failure{what + ", which cannot be loaded (" + (why ? why : path) + "): " + install};
    }
    // Set before the entry is looked up, so module_loaded() stays true even when the call fails
    // below.
    g_loaded = true;
    const auto entry = reinterpret_cast<ModuleEntry>(::dlsym(library, kModuleEntry));
    if (!entry)
        throw Failure{what + ": " + path + " is not qrb's module: " + install};
    ModuleCall call;
    call.program = QUARBEL_VERSION;
    call.mode = mode.option.name;
    call.options = &options;
    call.out = &out;
    entry(&call);
    // Checked before thrown and status: a module that refuses the call sets version to 0 and
    // leaves those two at their defaults, which would otherwise read as success.
    if (call.version != kModuleVersion)
        throw Failure{what + ": " + path + " is of another version of qrb: " + install};
    switch (call.thrown) {
    case ModuleCall::Thrown::BadInput:
        throw BadInput{std::move(call.message)};
    case ModuleCall::Thrown::Failure:
        throw Failure{std::move(call.message)};
    case ModuleCall::Thrown::Nothing:
        break;
    }
    return call.status;
}

} // namespace quarbel::qrb
