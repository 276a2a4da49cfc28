/*
 * Turns classic filter texts into pairs and passes file requests to the active backend.
 */
#include "host/ui/file_dialog.h"

#include "host/ui/backend.h"

std::vector<FileFilter> ParseFileFilter(const std::string& pipeSeparated) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    // The <= keeps an empty last part: "A|*.a|" splits into "A", "*.a" and "".
    while (start <= pipeSeparated.size()) {
        auto bar = pipeSeparated.find('|', start);
        if (bar == std::string::npos)
            bar = pipeSeparated.size();
        parts.push_back(pipeSeparated.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    // Takes parts two at a time and skips pairs with both halves empty, as at the end of
    // "A|*.a||".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].empty() || !parts[i + 1].empty())
            filters.emplace_back(parts[i], parts[i + 1]);
    return filters;
}

std::vector<std::string> GetFileNames(const FileDialogRequest& request) {
    std::vector<std::string> chosen = ui::ActiveBackend().ChooseFiles(request);
    // Holds a save request to one path even if the backend returns more.
    if (request.save && chosen.size() > 1)
        chosen.resize(1);
    return chosen;
}
