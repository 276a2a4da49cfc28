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
    EXPECT_NE(r.output.find("add getBitmap getCount greet lastTally newTally setBitmap setCount tallyNext "
                            "utilityState\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("widget.lua:9: Widget.add: argument 2 \"b\" must be integer, got string\n"),
              std::string::npos)
        << r.output;
}

// A plug-in object reaches scripts as a handle that keeps its type: passed back, it is the same
// object; anything else passed where the plug-in wants one (an integer, however it was come by,
// a scene object, an interface, a handle of another plug-in's type) reaches it as none.
TEST(ScriptBinding, HandlesKeepTheTypeOfThePluginsObjects) {
    std::ofstream("handles.lua") << R"(
        local t = Widget.newTally(5)
        assert(math.type(t) == nil and type(t) == "userdata", "not a number")
        assert(tostring(t):find("^handle 0x%x+ %(WidgetTally%*%)$"), tostring(t))
        assert(Widget.tallyNext(t) == 6 and Widget.tallyNext(t) == 7, "the same object")
        assert(Widget.lastTally() == t, "handles of one object are equal")
        local u = Widget.newTally(0)
        assert(u ~= t and Widget.lastTally() == u, "handles of two objects are not")
        assert(Widget.tallyNext(u) == 1)
        local address = tonumber(tostring(t):match("0x%x+"))
        for _, wrong in ipairs({address, 1, 0, -1, 2.5, "t", true, Widget, Tallow.getExporterPtr(),
                                workbench.root()}) do
            assert(Widget.tallyNext(wrong) == -1, tostring(wrong))
        end
        assert(Widget.tallyNext(nil) == -1)
        assert(Widget.tallyNext(t) == 8, "untouched by the wrong calls")
        assert(getmetatable(t) == "handle", "its metatable is not the script's")
        Widget.tallyNext({})
    )";
    const Outcome r = runWorkbench("--plugins " TEST_PLUGIN_DIR " run handles.lua");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("handles.lua:18: Widget.tallyNext: argument 1 \"tally\" must be a value (nil, "
                            "number, boolean, string, object, interface or handle), got table\n"),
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
