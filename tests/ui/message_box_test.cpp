// Message boxes and file dialogs on the headless backend: recorded, answered from queues or with
// the answer that does not go on.

#include <gtest/gtest.h>

#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/file_dialog.h"
#include "host/ui/headless/headless_backend.h"
#include "host/ui/message_box.h"

namespace {

using namespace ui::headless;

// Checks what the headless backend answers when code opens a message box or file dialog with no
// user there. Tests that open one first create a ScopedHeadless, queue answers where they need
// them, call the ordinary UI function, and then read back the backend's record. Answers are taken
// in queue order; with none queued, a box gives a fixed answer for its button set and a file
// dialog returns no files. The filter parser is plain string work and needs no backend.
TEST(MessageBoxes, DefaultAnswersNeverGoOn) {
    ScopedHeadless headless;
    const std::pair<UINT, int> cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
    };
    for (auto [type, answer] : cases)
        EXPECT_EQ(MessageBox(nullptr, "text", "caption", type), answer) << "type " << type;
    EXPECT_EQ(headless->MessageBoxes().size(), std::size(cases));
}

TEST(MessageBoxes, RecordsOwnerTextCaptionAndQueuedAnswers) {
    ScopedHeadless headless;
    HWND owner = CreateChildWindow(nullptr, "view", 0, 0, 100, 100, DefWindowProc, nullptr);
    headless->QueueMessageBoxAnswer(IDYES);
    headless->QueueMessageBoxAnswer(IDYES); // not a button of an MB_OK box
    EXPECT_EQ(MessageBox(owner, "Overwrite?", "Exporter Message", MB_YESNO | MB_ICONQUESTION), IDYES);
    // The queued IDYES does not fit an OK box, so the box gives its default answer IDOK and the
    // record marks the refusal.
    EXPECT_EQ(MessageBox(nullptr, "Error while exporting scene\n\nPlease report", "Exporter Message", MB_OK),
              IDOK);

    const auto& boxes = headless->MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].text, "Overwrite?");
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_FALSE(boxes[0].queuedAnswerRefused);
    EXPECT_EQ(boxes[1].owner, GetMainWindow()); // no owner: over the host main window
    EXPECT_EQ(boxes[1].caption, "Exporter Message");
    EXPECT_TRUE(boxes[1].queuedAnswerRefused);
    EXPECT_EQ(boxes[1].answer, IDOK);
}

TEST(FileDialogs, FilterTextSplitsIntoPairs) {
    auto filters = ParseFileFilter("JPG Files (*.jpg)|*.jpg|PNG Files (*.png)|*.png|All Files (*.*)|*.*");
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[1], (FileFilter{"PNG Files (*.png)", "*.png"}));
    // A text without a pattern after it forms no pair and is dropped, and a closing bar adds no
    // empty pair.
    EXPECT_EQ(ParseFileFilter("A|*.a|dangling").size(), 1u);
    EXPECT_EQ(ParseFileFilter("A|*.a|").size(), 1u);
    EXPECT_TRUE(ParseFileFilter("").empty());
}

TEST(FileDialogs, AnsweredFromTheQueueCancelledWithout) {
    ScopedHeadless headless;
    headless->QueueFileAnswer({"/tmp/a.png", "/tmp/b.png"});
    headless->QueueFileAnswer({"/tmp/one.osm", "/tmp/two.osm"});
    FileDialogRequest open;
    open.title = "Open File";
    open.multiSelect = true;
    open.mustExist = true;
    EXPECT_EQ(GetFileNames(open), (std::vector<std::string>{"/tmp/a.png", "/tmp/b.png"}));
    FileDialogRequest save;
    save.save = true;
    // Two files are queued but this request does not ask for multiSelect, so the first alone comes
    // back.
    EXPECT_EQ(GetFileNames(save), (std::vector<std::string>{"/tmp/one.osm"}));
    // The queue is empty by now, which reads as a cancel; the call is still recorded, hence three
    // records below.
    EXPECT_TRUE(GetFileNames(open).empty());
    ASSERT_EQ(headless->FileDialogs().size(), 3u);
    EXPECT_EQ(headless->FileDialogs()[0].title, "Open File");
}

} // namespace
