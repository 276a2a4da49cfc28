#pragma once
// The host's class directory: every class the loaded libraries describe, looked up by super class
// id and Class_ID. Plug-ins use it to find each other at run time.
//
// The directory does not own descriptors; the plug-in loader adds a library's classes after
// loading it and removes them before unloading it.

#include <string>
#include <vector>

#include "host/api.h"
#include "host/types.h"

class ClassDesc;

class HOST_API ClassDirectory {
public:
    // Adds `cd` (not null) from the library at path `library` (empty for classes the host itself
    // provides). Refused (false) when the directory already holds a class with the same super
    // class id and Class_ID; `error` then names both.
    bool AddClass(ClassDesc* cd, const std::string& library, std::string* error = nullptr);
    // Removes every class added from `library`.
    void RemoveLibrary(const std::string& library);
    // Removes one descriptor.
    void RemoveClass(ClassDesc* cd);

    // The class with this super class id and Class_ID, or null.
    ClassDesc* FindClass(SClass_ID super, Class_ID id) const;

    int Count() const { return static_cast<int>(entries_.size()); }
    // In the order added; null / empty outside 0 to Count() - 1.
    ClassDesc* At(int i) const;
    const std::string& LibraryOf(int i) const;

private:
    struct Entry {
        ClassDesc* cd;
        SClass_ID super;
        Class_ID id;
        std::string library;
    };
    std::vector<Entry> entries_;
};

// The process-wide class directory.
HOST_API ClassDirectory& GetClassDirectory();

// A new instance of the class (ClassDesc::Create(false)), or null when the class is unknown. See
// ClassDesc::Create for what the pointer is and who owns the object.
HOST_API void* CreateInstance(SClass_ID super, Class_ID id);
