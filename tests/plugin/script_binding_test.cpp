// The Lua binding is generic: a plug-in's published interface reaches scripts from its function
// table alone, here the test plug-in's "Widget" (a class interface and a core interface under
// one name), and its reference is generated from the same table.

#include <fstream>

#include <gtest/gtest.h>

#include "support/workbench_process.h"

namespace {

TEST(ScriptBinding, AnotherPluginsInterfaceIsAGlobalTableOfItsFunctions) {
    std::ofstream("widget.lua") << R"(
        assert(Widget.add(2, 3) == 5)
        assert(Widget.greet("you") == "hello you")
        assert(Widget.getCount(nil) == -1, "no material")
        local names = {}
        for name in pairs(Widget) do names[#names + 1] = name end
        table.sort(names)
        print(table.concat(names, " "))
        Widget.add(2, "three")
    )";
    const Outcome r = runWorkbench("--plugins " TEST_PLUGIN_DIR " run widget.lua");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("add getBitmap getCount greet setBitmap setCount utilityState\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("widget.lua:9: Widget.add: argument 2 \"b\" must be integer, got string\n"),
              std::string::npos)
        << r.output;
}

TEST(ScriptBinding, TheReferenceListsEveryLoadedInterface) {
    const Outcome r = runWorkbench("--plugins " TEST_PLUGIN_DIR " run --list-interfaces");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("### Widget\n\nWidget functions\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("- `Widget.setCount(widget: material, count: integer)`"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("### Tallow\n"), std::string::npos) << r.output;
}

} // namespace
