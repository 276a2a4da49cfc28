#pragma once
// The exporter's string resources: texts the host and the artist see, by resource id.

#include <string>

enum ExporterString {
    IDS_LIBDESCRIPTION = 1, // the library description
    IDS_CATEGORY = 2,       // the class category
    IDS_CLASS_NAME = 3,     // the class name
    IDS_PROGRESS_TITLE = 6, // the progress bar of a file export
    IDS_INTERFACE_DESC = 11 // the description of the published interface
};

// The text of resource `id`; empty for an unknown id. The reference stays valid while the
// library is loaded.
const std::string& GetString(int id);
