/*
 * Holds the library's single state, built on first use, and resolves output names against its
 * export folder.
 */
#include "exporter/frame/exporter_state.h"

#include "exporter/state/file_names.h"

LibraryState& exporterLibrary() {
    static LibraryState library;
    return library;
}

std::string exportFilePath(const std::string& bareName) {
    return exportFilePath(exporterLibrary().exportFolder, bareName);
}
