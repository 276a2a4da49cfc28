/*
 * Runs typed lines and script files in one Lua session and shows their output and errors in a text
 * widget. Every run passes through running(), which collects the session's error text and tells
 * the workspace what changed. The session lasts across runs, so Lua globals persist until a scene
 * replacement from outside the console starts a new one.
 */
#include "workbench/qt/app/lua_console.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <lua.hpp>

#include "workbench/qt/app/workspace.h"
#include "workbench/scripting/script_session.h"

namespace workbench::qt {

namespace {

// print, as the console shows it: the arguments through tostring, tab-separated.
int consolePrint(lua_State* L) {
    auto* console = static_cast<QPlainTextEdit*>(lua_touserdata(L, lua_upvalueindex(1)));
    QString line;
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            line += '\t';
        // luaL_tolstring pushes its result, so the text is copied before the pop. print(1, nil)
        // shows 1 and nil with a tab between.
        line += QString::fromUtf8(luaL_tolstring(L, i, nullptr));
        lua_pop(L, 1);
    }
    console->appendPlainText(line);
    return 0;
}

} // namespace

LuaConsole::LuaConsole(Workspace& workspace, QWidget* parent) : QWidget(parent), workspace_(workspace) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    output_ = new QPlainTextEdit;
    output_->setObjectName("luaOutput");
    output_->setReadOnly(true);
    output_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    input_ = new QLineEdit;
    input_->setObjectName("luaInput");
    input_->setPlaceholderText("Lua: print(workbench.findNode(\"Crate01\"):name())");
    layout->addWidget(output_, 1);
    layout->addWidget(input_);
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        const QString code = input_->text();
        input_->clear();
        append("> " + code);
        run(code);
    });
    // A script that loads a scene raises this signal while its own session is executing;
    // restarting then would destroy the running Lua state.
    connect(&workspace_, &Workspace::sceneReplaced, this, [this] {
        if (!ownRun_)
            startSession();
    });
    // Comes after the widgets exist, because the session's print holds a pointer to output_.
    startSession();
}

// Defined here, where ScriptSession is a complete type, as the unique_ptr member needs for
// deletion.
LuaConsole::~LuaConsole() = default;

// Each session has a fresh Lua state, so print must be redirected again every time.
void LuaConsole::startSession() {
    session_.reset();
    session_ = std::make_unique<scripting::ScriptSession>(workspace_.core(), workspace_.scenePath(), errors_);
    lua_State* L = session_->state();
    lua_pushlightuserdata(L, output_);
    lua_pushcclosure(L, consolePrint, 1);
    lua_setglobal(L, "print");
}

template <typename Run> bool LuaConsole::running(Run&& run) {
    const Scene* before = &workspace_.scene();
    ownRun_ = true;
    const bool ok = run();
    const std::string errors = errors_.str();
    // Emptied so that the next run shows only its own errors.
    errors_.str({});
    if (!errors.empty())
        append(QString::fromStdString(errors).trimmed());
    // Compares scene addresses: edits keep the address, loading another scene changes it. Only
    // then is the session's path taken over.
    const bool replaced = &workspace_.scene() != before;
    if (replaced)
        workspace_.setScenePath(session_->scenePath());
    workspace_.changedOutsideHistory(replaced);
    // Cleared last, so signals raised during the workspace update still count as the console's
    // own.
    ownRun_ = false;
    return ok;
}

bool LuaConsole::run(const QString& code) {
    return running([&] { return session_->runString(code.toStdString(), "console"); });
}

bool LuaConsole::runFile(const QString& path) {
    append("> dofile(\"" + path + "\")");
    return running([&] { return session_->runFile(path.toStdString()); });
}

QString LuaConsole::output() const {
    return output_->toPlainText();
}

void LuaConsole::append(const QString& text) {
    output_->appendPlainText(text);
}

} // namespace workbench::qt
