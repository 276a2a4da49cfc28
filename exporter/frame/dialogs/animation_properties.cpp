/*
 * Runs a modal form over one AnimationClip that the caller owns. Opening copies the clip's fields
 * into the controls, and OK copies the controls back before ending the dialog with 1; Cancel and
 * the close box end it with 0 and never write to the clip. The group choice is the one value
 * followed while the dialog is open, in a member, and the other fields are read from their
 * controls at OK.
 */
#include "exporter/frame/dialogs/animation_properties.h"

#include "exporter/frame/dialogs/dialog_ids.h"
#include "host/ui/dialogs.h"
#include "host/ui/messages.h"

namespace {

DialogTemplate propertiesTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_ANIMATION_PROPERTIES;
    t.caption = "Animation Properties";
    t.cx = 181;
    t.cy = 186;
    ControlTemplate name{IDC_CLIP_NAME, ControlKind::Edit, "", 65, 7, 109, 12};
    // The edit takes no more characters than accept keeps, so a typed name is not shortened behind
    // the artist's back.
    name.maxChars = static_cast<int>(AnimationClip::maxNameLength);
    t.controls = {
        {IDC_STATIC, ControlKind::Static, "Animation Name", 7, 9, 55, 8},
        name,
        {IDC_STATIC, ControlKind::Static, "Start Frame", 7, 25, 55, 8},
        {IDC_CLIP_START, ControlKind::Edit, "", 65, 23, 50, 12},
        {IDC_STATIC, ControlKind::Static, "EndFrame", 7, 41, 55, 8},
        {IDC_CLIP_END, ControlKind::Edit, "", 65, 39, 50, 12},
        {IDC_STATIC, ControlKind::Static, "Offset", 7, 57, 55, 8},
        {IDC_CLIP_OFFSET, ControlKind::Edit, "", 65, 55, 50, 12},
        {IDC_CLIP_LOOPED, ControlKind::CheckBox, "Looped", 7, 73, 60, 10},
    };
    // The box is created disabled, but open still shows the clip's flag in it and accept reads it
    // back, so OK carries the value through.
    ControlTemplate external{
        IDC_CLIP_EXTERNAL, ControlKind::CheckBox, "External (Skeletal only)", 7, 87, 100, 10};
    external.enabled = false;
    t.controls.push_back(external);
    t.controls.push_back({IDC_STATIC, ControlKind::GroupBox, "Animation Set", 7, 101, 167, 58});
    // Groups count from 1, three to a row. Group 5 gives column 1 and row 1, so its box sits at x
    // = 14 + 54 = 68 and y = 112 + 11 = 123.
    for (int g = 1; g <= CLIP_GROUP_COUNT; ++g) {
        const int column = (g - 1) % 3, row = (g - 1) / 3;
        ControlTemplate box{IDC_CLIP_GROUP_BASE + g,
                            ControlKind::CheckBox,
                            "Group " + std::to_string(g),
                            14 + column * 54,
                            112 + row * 11,
                            50,
                            10};
        box.enabled = false;
        t.controls.push_back(box);
    }
    t.controls.push_back({IDOK, ControlKind::Button, "OK", 68, 165, 50, 14});
    t.controls.push_back({IDCANCEL, ControlKind::Button, "Cancel", 124, 165, 50, 14});
    return t;
}

// The base id itself belongs to no group: with base 1240 and 12 groups, ids 1241 to 1252 pass.
bool isGroupBox(int id) {
    return id > IDC_CLIP_GROUP_BASE && id <= IDC_CLIP_GROUP_BASE + CLIP_GROUP_COUNT;
}

// Reads without a sign and drops the success flag. A field that shows 4294967295 for -1 comes back
// as -1 through the cast.
int readUnsigned(HWND dialog, int id) {
    return static_cast<int>(GetDlgItemInt(dialog, id, nullptr, 0));
}

class PropertiesDialog {
public:
    explicit PropertiesDialog(AnimationClip& clip) : clip_(clip) {}

    // Returns 1 for a message dealt with here and 0 to leave it to the default handling. The
    // Looped box also ends in 0, since its state is not needed until OK.
    INT_PTR handle(HWND dialog, UINT message, WPARAM wParam) {
        if (message == WM_INITDIALOG) {
            open(dialog);
            return 1;
        }
        if (message == WM_CLOSE) {
            EndDialog(dialog, 0);
            return 1;
        }
        if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
            return 0;
        const int id = LOWORD(wParam);
        if (id == IDOK) {
            // The fields are read while the dialog still exists, before the call that ends it.
            accept(dialog);
            EndDialog(dialog, 1);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, 0);
        } else if (isGroupBox(id)) {
            chooseGroup(dialog, id);
        } else {
            return 0;
        }
        return 1;
    }

private:
    void open(HWND dialog) {
        SetDlgItemText(dialog, IDC_CLIP_NAME, clip_.name);
        SetDlgItemInt(dialog, IDC_CLIP_START, static_cast<UINT>(clip_.start), 0);
        SetDlgItemInt(dialog, IDC_CLIP_END, static_cast<UINT>(clip_.end), 0);
        SetDlgItemInt(dialog, IDC_CLIP_OFFSET, static_cast<UINT>(clip_.offset), 0);
        CheckDlgButton(dialog, IDC_CLIP_LOOPED, clip_.loop ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_CLIP_EXTERNAL, clip_.external ? BST_CHECKED : BST_UNCHECKED);
        // A group outside 1 to 12 checks no box and leaves currentGroup_ at 0, so OK then stores
        // group 0.
        if (clip_.group >= 1 && clip_.group <= CLIP_GROUP_COUNT) {
            currentGroup_ = IDC_CLIP_GROUP_BASE + clip_.group;
            CheckDlgButton(dialog, currentGroup_, BST_CHECKED);
        }
    }

    // The group boxes act as one choice that can also be none: a click on the current box
    // leaves none checked, a click on another makes it the only checked one.
    void chooseGroup(HWND dialog, int id) {
        if (currentGroup_ != 0)
            CheckDlgButton(dialog, currentGroup_, BST_UNCHECKED);
        // With 1243 current, a click on 1243 gives 0 and the box stays cleared; a click on 1245
        // clears 1243 and then checks 1245.
        currentGroup_ = id == currentGroup_ ? 0 : id;
        if (currentGroup_ != 0)
            CheckDlgButton(dialog, currentGroup_, BST_CHECKED);
    }

    void accept(HWND dialog) {
        clip_.name = GetDlgItemText(dialog, IDC_CLIP_NAME).substr(0, AnimationClip::maxNameLength);
        clip_.start = readUnsigned(dialog, IDC_CLIP_START);
        clip_.end = readUnsigned(dialog, IDC_CLIP_END);
        clip_.offset = readUnsigned(dialog, IDC_CLIP_OFFSET);
        clip_.loop = IsDlgButtonChecked(dialog, IDC_CLIP_LOOPED) == BST_CHECKED;
        clip_.external = IsDlgButtonChecked(dialog, IDC_CLIP_EXTERNAL) == BST_CHECKED;
        // Turns the control id back into a group number: 1243 becomes 3, and no choice becomes 0.
        clip_.group = currentGroup_ == 0 ? 0 : currentGroup_ - IDC_CLIP_GROUP_BASE;
    }

    AnimationClip& clip_;
    // A control id, not a group number; 0 means that no group is chosen.
    int currentGroup_ = 0;
};

} // namespace

bool editClipProperties(HWND parent, AnimationClip& clip) {
    PropertiesDialog state(clip);
    // The handler keeps a reference to state, which is sound because the dialog is modal and has
    // ended before state goes out of scope.
    auto proc = [&state](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        return state.handle(dialog, message, wParam);
    };
    return DialogBoxParam(propertiesTemplate(), parent, proc, 0) == 1;
}
