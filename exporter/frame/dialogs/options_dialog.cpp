/*
 * Runs the export options dialog on state shared with the rest of the exporter: the options, the
 * clip list and the material converter's flags. Opening loads the stored settings into that state
 * and then fills the controls from it. A click on an option changes the shared state at once, so
 * Cancel merely skips the saving. Clips work the other way: the list's rows are the working copy,
 * and only OK checks them, replaces the shared clips and saves everything.
 */
#include "exporter/frame/dialogs/options_dialog.h"

#include <cstdint>
#include <map>
#include <string>

#include "exporter/frame/dialogs/animation_properties.h"
#include "exporter/frame/dialogs/clip_rows.h"
#include "exporter/frame/dialogs/dialog_ids.h"
#include "exporter/frame/dialogs/options_template.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/frame/settings_store.h"
#include "host/scene/interface.h"
#include "host/ui/custom_controls.h"
#include "host/ui/dialogs.h"
#include "host/ui/list_view.h"
#include "host/ui/message_box.h"
#include "host/ui/messages.h"

namespace {

// The boxes that set or clear one bit of the flag word and nothing else.
const std::map<int, std::uint32_t>& plainFlagBoxes() {
    // Used in both directions: open checks each box from its bit, and command sets the bit from
    // the box. A box whose click has to do more than change its bit belongs in command's switch,
    // because an id found here never gets that far.
    static const std::map<int, std::uint32_t> boxes = {
        {IDC_PER_OBJECT_MATERIAL, ExportFlag::perObjectMaterialFile},
        {IDC_COLOUR_ARGB, ExportFlag::colourAsARGB},
        {IDC_GENERATE_LODS, ExportFlag::generateLODs},
        {IDC_BUILD_TANGENTS, ExportFlag::buildTangentVectors},
        {IDC_BUILD_EDGE_LIST, ExportFlag::buildEdgeList},
        {IDC_EXPORT_HIDDEN, ExportFlag::exportHidden},
        {IDC_EXPORT_MESHES, ExportFlag::exportMeshes},
        {IDC_EXPORT_LIGHTS, ExportFlag::exportLights},
        {IDC_EXPORT_CAMERAS, ExportFlag::exportCameras},
        {IDC_EXPORT_ENTITIES, ExportFlag::exportEntities},
    };
    return boxes;
}

// What "Export animations" switches on and off.
constexpr int animationControls[] = {IDC_IN_PLACE_MODE, IDC_BIPED_SAMPLE_LABEL, IDC_CLIP_LIST_LABEL,
                                     IDC_CLIP_LIST,     IDC_SAMPLE_STEP,        IDC_SAMPLE_STEP_SPIN,
                                     IDC_CLEAR_LIST};

void setBit(std::uint32_t& word, std::uint32_t bit, bool on) {
    if (on)
        word |= bit;
    else
        word &= ~bit;
}

bool checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void enableAnimationControls(HWND dialog, bool on) {
    for (int id : animationControls)
        EnableWindow(GetDlgItem(dialog, id), on);
}

// Holds the two spinner controls from open until close. OK, Cancel and the close box all leave
// through close, so that the spinners are released before the dialog ends.
class OptionsDialog {
public:
    OptionsDialog(HWND parent, Interface& ip) : parent_(parent), ip_(ip) {}

    INT_PTR handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_INITDIALOG:
            open(dialog);
            return 1;
        case WM_COMMAND:
            // Edit fields send WM_COMMAND as well, with other notification codes, and those must
            // not be taken for clicks.
            return HIWORD(wParam) == BN_CLICKED && command(dialog, LOWORD(wParam));
        case WM_NOTIFY: {
            const auto* info = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            if (wParam != IDC_CLIP_LIST || info->hdr.code != NM_DBLCLK)
                return 0;
            // The item index is -1 for a double click on empty space, which editRow takes as a
            // request for a new clip.
            editRow(dialog, info->iItem);
            return 1;
        }
        case CC_SPINNER_CHANGE:
            // The artist's sample step; the log level spinner has nothing to set.
            if (LOWORD(wParam) != IDC_SAMPLE_STEP_SPIN)
                return 0;
            exportOptions().sampleStep = sampleStep_->GetIVal();
            return 1;
        case WM_CLOSE:
            close(dialog, 0);
            return 1;
        default:
            return 0;
        }
    }

private:
    void open(HWND dialog) {
        CenterWindow(dialog, parent_);
        logLevel_ = GetISpinner(GetDlgItem(dialog, IDC_LOG_LEVEL_SPIN));
        logLevel_->SetLimits(0, 3, 0);
        logLevel_->LinkToEdit(GetDlgItem(dialog, IDC_LOG_LEVEL), EDITTYPE_INT);
        sampleStep_ = GetISpinner(GetDlgItem(dialog, IDC_SAMPLE_STEP_SPIN));
        // The lower limit of 1 agrees with what the skeletal sampler asks of its step: its loop
        // adds the step to the frame and would never end on 0.
        sampleStep_->SetLimits(1, 100, 0);
        sampleStep_->LinkToEdit(GetDlgItem(dialog, IDC_SAMPLE_STEP), EDITTYPE_INT);

        HWND list = GetDlgItem(dialog, IDC_CLIP_LIST);
        // The columns have to stand in the order of the cells that clipRowCells produces, because
        // rows are written and read by column index.
        ListView_InsertColumn(list, 0, "Name", LVCFMT_LEFT, 50);
        ListView_InsertColumn(list, 1, "Start", LVCFMT_RIGHT, 40);
        ListView_InsertColumn(list, 2, "End", LVCFMT_RIGHT, 40);
        int column = 3;
        for (const char* title : {"Loop", "Offset", "External", "Set"})
            ListView_InsertColumn(list, column++, title, LVCFMT_CENTER, 40);

        ExportOptions& options = exportOptions();
        // Has to come before the list and the boxes are filled, since both show what it loads into
        // the shared state.
        loadExportSettings(*ip_.GetRootNode(), options, animationClips(), materialConverterFlags());
        fillList(list);

        // Flipped normals are stored as a corner order that begins 2, 1 instead of 1, 2; there is
        // no separate switch for them.
        check(dialog, IDC_FLIP_NORMALS, options.cornerOrder[0] == 2 && options.cornerOrder[1] == 1);
        check(dialog, IDC_FLIP_X, options.flipX == -1);
        check(dialog, IDC_FLIP_Y, options.flipY == -1);
        check(dialog, IDC_FLIP_Z, options.flipZ == -1);
        for (const auto& [id, bit] : plainFlagBoxes())
            check(dialog, id, options.has(bit));
        check(dialog, IDC_EXPORT_MATERIALS, options.has(ExportFlag::exportMaterials));
        check(dialog, IDC_MESHOPT_LODS, options.lodSimplifier == LodSimplifier::meshoptimizer);
        check(dialog, IDC_OPTIMIZE_VERTEX_ORDER, options.optimizeVertexOrder);
        // Nothing is disabled here: with the flag clear, the animation controls keep the state the
        // template gave them.
        if (options.has(ExportFlag::exportAnimations)) {
            check(dialog, IDC_EXPORT_ANIMATIONS, true);
            enableAnimationControls(dialog, true);
        }
        sampleStep_->SetValue(options.sampleStep, 0);
    }

    // One row per clip; without clips a "Walk" row over the scene's animation range.
    void fillList(HWND list) {
        for (const AnimationClip& clip : animationClips())
            putClipRow(list, -1, clipRowCells(clip));
        if (!animationClips().empty())
            return;
        // The range is in ticks and the rows hold frames: at 160 ticks per frame, an end of 16000
        // becomes frame 100. The row has no clip behind it until OK reads the list back.
        const Interval range = ip_.GetAnimRange();
        const int ticks = ip_.GetTicksPerFrame();
        putClipRow(list, -1,
                   {"Walk", std::to_string(range.Start() / ticks), std::to_string(range.End() / ticks), "no",
                    "0", "no", ""});
    }

    bool command(HWND dialog, int id) {
        ExportOptions& options = exportOptions();
        // The click arrives after the box has changed, so this is its new state. For push buttons
        // the value goes unused.
        const bool on = checked(dialog, id);
        if (auto plain = plainFlagBoxes().find(id); plain != plainFlagBoxes().end()) {
            setBit(options.flags, plain->second, on);
            return true;
        }
        switch (id) {
        case IDC_EXPORT_ANIMATIONS:
            enableAnimationControls(dialog, on);
            setBit(options.flags, ExportFlag::exportAnimations, on);
            // Only switching animations on touches the scene manager bit; switching them off does
            // not bring it back.
            if (on)
                setBit(options.flags, ExportFlag::exportToSceneManager, false);
            return true;
        case IDC_EXPORT_TO_SCENE_MANAGER:
            exportToSceneManager(dialog, on);
            return true;
        case IDC_FLIP_NORMALS:
            // Swapping the first two corners while the third stays in place reverses the winding
            // of a triangle.
            options.cornerOrder[0] = on ? 2 : 1;
            options.cornerOrder[1] = on ? 1 : 2;
            return true;
        case IDC_FLIP_X:
            options.flipX = on ? -1 : 1;
            return true;
        case IDC_FLIP_Y:
            options.flipY = on ? -1 : 1;
            return true;
        case IDC_FLIP_Z:
            options.flipZ = on ? -1 : 1;
            return true;
        case IDC_MESHOPT_LODS:
            options.lodSimplifier = on ? LodSimplifier::meshoptimizer : LodSimplifier::engine;
            return true;
        case IDC_OPTIMIZE_VERTEX_ORDER:
            options.optimizeVertexOrder = on;
            return true;
        case IDC_EXPORT_MATERIALS:
            // This setting lives in two flag words, the exporter's and the material converter's,
            // which have to change together. That keeps it out of the table of plain boxes.
            setBit(options.flags, ExportFlag::exportMaterials, on);
            setBit(materialConverterFlags(), ConverterFlag::exportMaterials, on);
            return true;
        case IDC_CLEAR_LIST:
            // Only the rows go; the shared clip list keeps its clips until OK replaces them.
            ListView_DeleteAllItems(GetDlgItem(dialog, IDC_CLIP_LIST));
            return true;
        case IDOK:
            storeAndExport(dialog);
            return true;
        case IDCANCEL:
            close(dialog, 0);
            return true;
        default:
            return false;
        }
    }

    // Exporting to a scene manager and exporting animations exclude each other.
    void exportToSceneManager(HWND dialog, bool on) {
        ExportOptions& options = exportOptions();
        // The animation box is disabled but keeps its check mark, and that mark is the memory of
        // the artist's choice. If it was checked, switching the scene manager on clears the
        // animation bit, and switching it off again finds the mark, enables the controls and sets
        // the bit once more.
        EnableWindow(GetDlgItem(dialog, IDC_EXPORT_ANIMATIONS), !on);
        if (on) {
            enableAnimationControls(dialog, false);
            setBit(options.flags, ExportFlag::exportAnimations, false);
        } else if (checked(dialog, IDC_EXPORT_ANIMATIONS)) {
            enableAnimationControls(dialog, true);
            setBit(options.flags, ExportFlag::exportAnimations, true);
        }
        setBit(options.flags, ExportFlag::exportToSceneManager, on);
    }

    // A double click on a row edits that clip; on empty space it starts a new one, which OK
    // appends.
    void editRow(HWND dialog, int row) {
        HWND list = GetDlgItem(dialog, IDC_CLIP_LIST);
        AnimationClip clip;
        // The clip is read from the row and not from the shared list, so edits made since the
        // dialog opened are kept.
        if (row >= 0)
            clip = readClipRow(list, row);
        else
            clip.name = "New Animation";
        // The row index is passed on unchanged, so a negative one appends. After Cancel the list
        // stays as it was.
        if (editClipProperties(dialog, clip))
            putClipRow(list, row, clipRowCells(clip));
    }

    void storeAndExport(HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_CLIP_LIST);
        // The rows are gathered in a local list first, so a clip that fails the check below leaves
        // the shared clips and the stored settings untouched.
        AnimationClipList rows;
        for (int row = 0; row < ListView_GetItemCount(list); ++row)
            rows.push_back(readClipRow(list, row));
        // A clip that ends before it starts would be an animation of negative length: the
        // dialog stays open for the artist to correct it.
        for (const AnimationClip& clip : rows)
            if (clip.end < clip.start) {
                MessageBox(dialog,
                           ("Animation \"" + clip.name + "\" ends at frame " + std::to_string(clip.end) +
                            ", before its start at frame " + std::to_string(clip.start) +
                            ". Correct its frames in the clip list."),
                           "Exporter Message", MB_OK | MB_ICONERROR);
                return;
            }
        AnimationClipList& clips = animationClips();
        clips = rows;
        // Saving comes after the shared clips are replaced, since it is handed that list. The
        // result 1 then tells the caller that the artist confirmed.
        saveExportSettings(*ip_.GetRootNode(), exportOptions(), clips);
        close(dialog, 1);
    }

    void close(HWND dialog, int result) {
        ReleaseISpinner(logLevel_);
        ReleaseISpinner(sampleStep_);
        // Cleared so that no pointer to a released spinner remains.
        logLevel_ = sampleStep_ = nullptr;
        EndDialog(dialog, result);
    }

    HWND parent_;
    Interface& ip_;
    ISpinnerControl* logLevel_ = nullptr;
    ISpinnerControl* sampleStep_ = nullptr;
};

} // namespace

int runOptionsDialog(HWND parent, Interface& ip) {
    OptionsDialog state(parent, ip);
    auto proc = [&state](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        return state.handle(dialog, message, wParam, lParam);
    };
    // Any result other than 1 is returned as 0, so the caller has two outcomes to deal with.
    return DialogBoxParam(optionsDialogTemplate(), parent, proc, 0) == 1 ? 1 : 0;
}
