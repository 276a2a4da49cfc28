/*
 * Turns command-line options into scripted clicks and typing for the exporter's dialogs, and reads
 * the recorded dialogs afterwards. addExportDialogOptions makes the parser fill an
 * ExportDialogChoices; queueExportDialogs checks it as a whole and then hands the scripts to the
 * backend, which has to happen before the export opens its dialogs. The remaining public functions
 * work on the backend's records after the run: what was refused, which settings the dialog held
 * and whether it ended with Export.
 */
#include "workbench/cli/export_dialog_choices.h"

#include <charconv>
#include <cstdint>

#include "host/ui/headless/headless_backend.h"
#include "host/ui/messages.h"

namespace workbench {

namespace {

// The exporter's dialogs and controls, as the artist finds them.
constexpr int OPTIONS_DIALOG = 101;
constexpr int PROPERTIES_DIALOG = 110;
constexpr int EXPORT_ANIMATIONS = 1004;
constexpr int CLEAR_LIST = 3;
constexpr int CLIP_LIST = 1008;
constexpr int SAMPLE_STEP_SPINNER = 1497;
// These IDs belong to the properties dialog. 1019, 1020 and 1021 also appear in boxOptions, where
// they mean controls of the options dialog, so an ID is meaningful only together with its dialog.
constexpr int CLIP_NAME = 1019, CLIP_START = 1020, CLIP_END = 1021, CLIP_OFFSET = 1024, CLIP_LOOPED = 1023;
// Compared with std::string::size, so it counts bytes: 50 two-byte UTF-8 letters make 100 and are
// refused.
constexpr std::size_t MAX_CLIP_NAME = 99;
// MESHOPT_LODS has no row in boxOptions, since --lod-simplifier sets it; queueExportDialogs
// therefore adds its click separately.
constexpr int MESHOPT_LODS = 1037, OPTIMIZE_VERTEX_ORDER = 1038;

// One row supplies both the flag pair and the scripted click. The label is used for the help text
// only; the control is found by its ID.
struct BoxOption {
    const char* name; // the option without "--"; "--no-" + name unchecks
    int id;
    const char* label;
};

// In the order they are clicked: "Export animations" first, as it enables other controls.
const BoxOption boxOptions[] = {
    {"export-animations", EXPORT_ANIMATIONS, "Export animations"},
    {"export-meshes", 1029, "Export Meshes"},
    {"export-entities", 1030, "Export Entites"},
    {"export-lights", 1035, "Export Lights"},
    {"export-cameras", 1036, "Export Cameras"},
    {"export-materials", 1031, "Export Materials"},
    {"export-hidden", 1028, "Export Hidden"},
    {"per-object-materials", 1015, "Per Object Material File"},
    {"flip-normals", 1009, "Flip Normals"},
    {"flip-x", 1010, "Flip X axis"},
    {"flip-y", 1011, "Flip Y axis"},
    {"flip-z", 1012, "Flip Z axis"},
    {"generate-lods", 1016, "Generate LODs"},
    {"build-edge-list", 1020, "Build Edge list"},
    {"build-tangent-vectors", 1019, "Build Tangent Vectors"},
    {"color-as-argb", 1021, "Color as ARGB (Default ABGR)"},
    {"optimize-vertex-order", OPTIMIZE_VERTEX_ORDER, "Optimize vertex order"},
};

// A --clip text after parsing. The defaults stand for the parts that may be omitted: no loop and
// offset 0.
struct Clip {
    std::string name;
    int start = 0, end = 0, offset = 0;
    bool loop = false;
};

// Keeps empty parts, so "a::b" gives "a", "" and "b", and an empty text gives one empty part.
// parseClip relies on this to report a missing field rather than shift the later ones.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

// The number must fill the whole text: "12x" stops before the "x" and fails, as do a leading
// space, a "+" and a value too large for int. After a failure `value` may still have been changed.
bool wholeNumber(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// Empty when `text` is a usable clip, else why not.
std::string parseClip(const std::string& text, Clip& clip) {
    const std::string where = "--clip \"" + text + "\": ";
    std::vector<std::string> f = splitAt(text, ':');
    if (f.size() < 3 || f.size() > 5)
        return where + "expected NAME:START:END[:loop][:offset]";
    clip.name = f[0];
    if (clip.name.empty())
        return where + "the clip name is empty";
    if (clip.name.size() > MAX_CLIP_NAME)
        return where + "the clip name is longer than 99 characters";
    if (clip.name.find(',') != std::string::npos)
        return where + "the clip name holds a \",\", which the stored clip list cannot keep";
    if (!wholeNumber(f[1], clip.start))
        return where + "START \"" + f[1] + "\" is not a whole number";
    if (!wholeNumber(f[2], clip.end))
        return where + "END \"" + f[2] + "\" is not a whole number";
    // `next` walks the optional fields in fixed order. For "walk:0:30:loop:5", "loop" moves it
    // from 3 to 4 and 5 becomes the offset; for "walk:0:30:5:loop", 5 is taken as the offset and
    // the leftover "loop" is refused below.
    std::size_t next = 3;
    if (next < f.size() && f[next] == "loop") {
        clip.loop = true;
        ++next;
    }
    // `next` is advanced even when the number is bad, which is why the message looks back at next
    // - 1.
    if (next < f.size() && !wholeNumber(f[next++], clip.offset))
        return where + "\"" + f[next - 1] + "\" is neither \"loop\" nor a whole-number OFFSET";
    if (next < f.size())
        return where + "nothing may follow OFFSET";
    return {};
}

// The dialog reads frames as unsigned 32-bit numbers; a negative frame is typed as the unsigned
// number it shows as, which reads back as that negative frame.
std::string unsignedText(int frame) {
    // For example, -1 is typed as 4294967295.
    return std::to_string(static_cast<std::uint32_t>(frame));
}

ui::headless::DialogScript propertiesScript(const Clip& clip) {
    using namespace ui::headless;
    // Every field is set, defaults included, so nothing the dialog shows beforehand carries over
    // into the clip.
    return {{Type(CLIP_NAME, clip.name), Type(CLIP_START, unsignedText(clip.start)),
             Type(CLIP_END, unsignedText(clip.end)), Type(CLIP_OFFSET, unsignedText(clip.offset)),
             SetCheck(CLIP_LOOPED, clip.loop)},
            IDOK};
}

} // namespace

// The callbacks keep a reference to `choices`, so it must outlive the parsing of `command`.
void addExportDialogOptions(CLI::App& command, ExportDialogChoices& choices) {
    for (const BoxOption& box : boxOptions) {
        const std::string name = box.name;
        const int id = box.id;
        command
            .add_flag_function(
                "--" + name + ",!--no-" + name,
                [&choices, id](std::int64_t count) { choices.boxes[id] = count > 0; },
                std::string("Check (or uncheck) \"") + box.label + "\" in the export options")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group("Export options");
    }
    command
        .add_option_function<std::string>(
            "--lod-simplifier",
            [&choices](const std::string& name) { choices.boxes[MESHOPT_LODS] = name == "meshoptimizer"; },
            "The simplifier that makes levels of detail: the engine's or meshoptimizer's (checks or unchecks "
            "\"LODs by meshoptimizer\")")
        ->check(CLI::IsMember({"engine", "meshoptimizer"}))
        ->type_name("engine|meshoptimizer")
        ->group("Export options");
    command
        .add_option_function<int>(
            "--sample-step", [&choices](const int& step) { choices.sampleStep = step; },
            "The frame step of skeletal animation sampling, 1 to 100 (checks \"Export animations\")")
        ->type_name("FRAMES")
        ->group("Export options");
    // Clip texts are stored unparsed here; their form, like the range of the sample step, is
    // checked in queueExportDialogs.
    command
        .add_option("--clip", choices.clips,
                    "An animation clip from frame START to END, looped with \"loop\", with a frame OFFSET "
                    "(repeatable; the clips replace the stored list and check \"Export animations\")")
        ->type_name("NAME:START:END[:loop][:offset]")
        ->group("Export options");
}

std::string queueExportDialogs(ui::headless::HeadlessBackend& backend, const ExportDialogChoices& choices) {
    using namespace ui::headless;
    // All checks come before the first QueueDialog call, so a bad second clip cannot leave the
    // script of the first one queued.
    std::vector<Clip> clips(choices.clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (std::string why = parseClip(choices.clips[i], clips[i]); !why.empty())
            return why;
    if (choices.sampleStep && (*choices.sampleStep < 1 || *choices.sampleStep > 100))
        return "--sample-step " + std::to_string(*choices.sampleStep) + ": the step is 1 to 100 frames";

    std::map<int, bool> boxes = choices.boxes;
    if (!clips.empty() || choices.sampleStep) {
        // Only an explicit uncheck conflicts with clips or a sample step. If the box was not
        // mentioned, it is checked on the user's behalf.
        auto animations = boxes.find(EXPORT_ANIMATIONS);
        if (animations != boxes.end() && !animations->second)
            return std::string(!clips.empty() ? "--clip" : "--sample-step") +
                   " needs \"Export animations\", which --no-export-animations unchecks";
        boxes[EXPORT_ANIMATIONS] = true;
    }

    // The actions follow the table's order, not the order on the command line, so the spinner and
    // clip list are used only after their enabling box is set.
    DialogScript options{{}, IDOK};
    for (const BoxOption& box : boxOptions)
        if (auto it = boxes.find(box.id); it != boxes.end())
            options.actions.push_back(SetCheck(box.id, it->second));
    if (auto it = boxes.find(MESHOPT_LODS); it != boxes.end())
        options.actions.push_back(SetCheck(MESHOPT_LODS, it->second));
    if (choices.sampleStep)
        options.actions.push_back(Spin(SAMPLE_STEP_SPINNER, *choices.sampleStep));
    // Clearing must come before the double clicks, or it would remove the new clips as well.
    // Without --clip the stored list is left alone.
    if (!clips.empty())
        options.actions.push_back(Click(CLEAR_LIST));
    for (const Clip& clip : clips) {
        // Each clip adds one double click and one properties script in the same order. Two clips
        // thus give one clear, two double clicks and two scripts.
        options.actions.push_back(DoubleClick(CLIP_LIST, -1));
        backend.QueueDialog(PROPERTIES_DIALOG, propertiesScript(clip));
    }
    backend.QueueDialog(OPTIONS_DIALOG, std::move(options));
    return {};
}

std::vector<std::string> refusedDialogActions(const ui::headless::HeadlessBackend& backend) {
    std::vector<std::string> refused;
    // Records of other dialogs are passed over, so their refused actions are not reported here.
    for (const ui::headless::DialogRecord& record : backend.Dialogs())
        if (record.resourceId == OPTIONS_DIALOG || record.resourceId == PROPERTIES_DIALOG)
            refused.insert(refused.end(), record.refused.begin(), record.refused.end());
    return refused;
}

nlohmann::json exportDialogSettings(const ui::headless::HeadlessBackend& backend) {
    auto records = backend.DialogsWithId(OPTIONS_DIALOG);
    if (records.empty())
        return nullptr;
    nlohmann::json settings = {{"checkBoxes", nlohmann::json::object()}};
    // The last run of the dialog counts. Check boxes are keyed by their text, the other two by ID;
    // a control missing from the snapshot leaves its key out.
    for (const ui::headless::ControlSnapshot& control : records.back()->final.controls) {
        if (control.kind == ControlKind::CheckBox)
            settings["checkBoxes"][control.text] = control.checked;
        else if (control.id == SAMPLE_STEP_SPINNER)
            settings["sampleStep"] = control.spinnerValue;
        else if (control.id == CLIP_LIST)
            settings["clips"] = control.rows;
    }
    return settings;
}

bool optionsDialogExported(const ui::headless::HeadlessBackend& backend) {
    auto records = backend.DialogsWithId(OPTIONS_DIALOG);
    // A dialog that never opened counts as not exported.
    return !records.empty() && records.back()->result == 1;
}

} // namespace workbench
