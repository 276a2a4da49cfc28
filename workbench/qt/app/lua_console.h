#pragma once
// The Lua console: runs what the artist types (or a script file) against the open scene with the
// API of `workbench run` (the `workbench` host functions and one table per published function
// interface). Output of print, and script errors with their traceback, appear in the console.
//
// Edits made by scripts go through the scene model like every other edit, so the views follow;
// they are not undoable, and the undo history starts over after each run (docs/workbench.md).

#include <QWidget>
#include <memory>
#include <sstream>

class QLineEdit;
class QPlainTextEdit;

namespace workbench::scripting {
class ScriptSession;
}

namespace workbench::qt {

class Workspace;

class LuaConsole : public QWidget {
    Q_OBJECT
public:
    // The workspace outlives the console.
    explicit LuaConsole(Workspace& workspace, QWidget* parent = nullptr);
    ~LuaConsole() override;

    // Runs a chunk as typed; true when it ran to its end.
    bool run(const QString& code);
    // Runs a script file with no arguments.
    bool runFile(const QString& path);
    QString output() const;
    QLineEdit* input() { return input_; }
    // Adds a line of host messages (import warnings) to the output.
    void append(const QString& text);

private:
    void startSession();
    template <typename Run> bool running(Run&& run);

    Workspace& workspace_;
    QPlainTextEdit* output_;
    QLineEdit* input_;
    std::ostringstream errors_;
    std::unique_ptr<scripting::ScriptSession> session_;
    bool ownRun_ = false; // a replaced scene that our own script loaded keeps the session
};

} // namespace workbench::qt
