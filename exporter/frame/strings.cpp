/*
 * Serves the exporter's texts from a map built on first use; the map and the empty fallback are
 * both static, so returned references stay usable.
 */
#include "exporter/frame/strings.h"

#include <map>

const std::string& GetString(int id) {
    static const std::map<int, std::string> table = {
        {IDS_LIBDESCRIPTION, "Ogre Mesh Exporter"}, {IDS_CATEGORY, "File Exporter"},
        {IDS_CLASS_NAME, "dazoZuduzade"},           {IDS_PROGRESS_TITLE, "Exporting to OGRE Engine ..."},
        {IDS_INTERFACE_DESC, "DazoZuduzade"},
    };
    static const std::string none;
    auto it = table.find(id);
    return it == table.end() ? none : it->second;
}
