/*
 * Stores one entry per pair of super class id and Class_ID and answers lookups by a linear scan in
 * the order added. AddClass copies both ids out of the descriptor, so FindClass and the removals
 * compare stored values without calling into the plug-in. CreateInstance joins lookup and
 * construction on the process-wide directory.
 */
#include "host/plugin/class_directory.h"

#include <algorithm>
#include <cstdio>

#include "host/plugin/class_desc.h"

namespace {
std::string hex(ULONG v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%lX", v);
    return buf;
}
std::string describe(SClass_ID super, Class_ID id) {
    return "super class " + hex(super) + ", Class_ID (" + hex(id.PartA()) + ", " + hex(id.PartB()) + ")";
}
} // namespace

bool ClassDirectory::AddClass(ClassDesc* cd, const std::string& library, std::string* error) {
    if (!cd) {
        if (error)
            *error = "a null class descriptor";
        return false;
    }
    const SClass_ID super = cd->SuperClassID();
    const Class_ID id = cd->ClassID();
    // The pair is the key: the same Class_ID may appear again under another super class. The scan
    // finishes before anything is added, so a refused class leaves the directory unchanged.
    for (const Entry& e : entries_) {
        if (e.super == super && e.id == id) {
            if (error)
                *error = "class \"" + cd->ClassName() + "\" (" + describe(super, id) +
                         ") is already provided by " +
                         (e.library.empty() ? std::string("the host") : e.library) + " as \"" +
                         e.cd->ClassName() + "\"";
            return false;
        }
    }
    entries_.push_back({cd, super, id, library});
    return true;
}

// Matches the path as an exact string, so it must be spelled as it was in AddClass.
void ClassDirectory::RemoveLibrary(const std::string& library) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.library == library; }),
                   entries_.end());
}

void ClassDirectory::RemoveClass(ClassDesc* cd) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.cd == cd; }),
        entries_.end());
}

ClassDesc* ClassDirectory::FindClass(SClass_ID super, Class_ID id) const {
    for (const Entry& e : entries_)
        if (e.super == super && e.id == id)
            return e.cd;
    return nullptr;
}

ClassDesc* ClassDirectory::At(int i) const {
    return i >= 0 && i < Count() ? entries_[static_cast<std::size_t>(i)].cd : nullptr;
}

const std::string& ClassDirectory::LibraryOf(int i) const {
    // A static string, because the function returns a reference that must stay valid after the
    // call when the index is out of range.
    static const std::string none;
    return i >= 0 && i < Count() ? entries_[static_cast<std::size_t>(i)].library : none;
}

ClassDirectory& GetClassDirectory() {
    static ClassDirectory directory;
    return directory;
}

void* CreateInstance(SClass_ID super, Class_ID id) {
    ClassDesc* cd = GetClassDirectory().FindClass(super, id);
    return cd ? cd->Create(false) : nullptr;
}
