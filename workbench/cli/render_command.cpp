// `workbench render SCENE -o OUT.png`: the live viewport's engine view of a scene, one frame,
// written as an image. Headless: the view is a real X window (under Xvfb when there is no
// desktop), rendered by the engine's GL render system.

#include <iostream>
#include <regex>

#include "common/viewport_interface.h"
#include "host/scene/camera.h"
#include "host/scene/node.h"
#include "host/ui/headless/headless_backend.h"
#include "workbench/app/host_root.h"
#include "workbench/app/paths.h"
#include "workbench/cli/commands.h"
#include "workbench/core/core.h"
#include "workbench/import/model_import.h"
#include "workbench/viewports/engine_view.h"

namespace workbench {

namespace {

struct RenderArguments {
    std::string scene;
    std::string output;
    std::string view = "perspective";
    std::string size = "640x480";
    int frame = 0;
    std::string root;
};

// Exit codes: 0 written, 1 the view could not render or the image not be written, 2 bad
// arguments or a scene that cannot be read.
int fail(const std::string& why, int code) {
    std::cerr << "workbench render: " << why << "\n";
    return code;
}

// Sets up the host viewport the engine view replaces; an error message, empty when it could.
std::string setView(Core& core, HostViewport& vp, const std::string& view, TimeValue t) {
    const Box3 bounds = sceneBounds(core, t);
    if (view == "perspective")
        vp.frame(bounds, VIEW_PERSP_USER);
    else if (view == "front")
        vp.frame(bounds, VIEW_FRONT);
    else if (view == "left")
        vp.frame(bounds, VIEW_LEFT);
    else if (view == "top")
        vp.frame(bounds, VIEW_TOP);
    else if (view.rfind("camera:", 0) == 0) {
        const std::string name = view.substr(7);
        INode* node = core.GetINodeByName(name);
        ObjectState os = node ? node->EvalWorldState(t) : ObjectState();
        if (!os.obj || os.obj->SuperClassID() != CAMERA_CLASS_ID)
            return "--view " + view + ": the scene has no camera node \"" + name + "\"";
        CameraState cs;
        Interval valid = FOREVER;
        static_cast<GenCamera*>(os.obj)->EvalCameraState(t, valid, &cs);
        vp.setCamera(node, cs.fov);
    } else {
        return "--view " + view + ": expected perspective, front, left, top or camera:NODE";
    }
    return {};
}

int runRender(const RenderArguments& args) {
    std::smatch size;
    if (!std::regex_match(args.size, size, std::regex("([1-9][0-9]{0,4})x([1-9][0-9]{0,4})")))
        return fail("--size " + args.size + ": expected WIDTHxHEIGHT in pixels, such as 640x480", 2);
    const int width = std::stoi(size[1]), height = std::stoi(size[2]);
    if (args.frame < 0)
        return fail("--frame " + std::to_string(args.frame) + ": frames count from 0", 2);

    const std::string rootDir = resolveRootDir(args.root);
    if (std::string why = layOutHostRoot(rootDir); !why.empty())
        return fail(why, 1);
    ui::headless::ScopedHeadless headless;
    std::unique_ptr<Scene> scene = openSceneFor("render", args.scene, ImportOptions{});
    if (!scene)
        return 2;
    int code = 0;
    {
        Core core(nullptr, rootDir);
        core.install();
        // As the host opens a file: plug-ins read what they keep in the scene.
        core.openScene(std::move(scene));
        const TimeValue t = args.frame * core.GetTicksPerFrame();
        core.SetTime(t, false);
        // The picture is the view inside the host's frame.
        HostViewport& vp = core.viewports().add(0, 0, width + 2 * HostViewport::FRAME_WIDTH,
                                                height + 2 * HostViewport::FRAME_WIDTH);
        if (std::string why = setView(core, vp, args.view, t); !why.empty())
            return fail(why, 2);
        EngineView view(core, vp);
        if (std::string why = view.open(); !why.empty()) {
            code = 1;
            for (const ui::headless::MessageBoxRecord& box : headless->MessageBoxes())
                std::cerr << box.caption << ": " << box.text << "\n";
            fail(why, 1);
        } else {
            // The frame's time once more, now that the view listens: it plays its animations
            // there as at any host time change.
            core.SetTime(t, false);
            if (std::string error = view.writeFrame(args.output); !error.empty())
                code = fail(error, 1);
        }
    }
    if (code == 0)
        std::cout << "Rendered " << args.scene << " (" << args.view << ", " << width << "x" << height
                  << ", frame " << args.frame << ") into " << args.output << "\n";
    return code;
}

} // namespace

void registerRenderCommand(CLI::App& app, int& exitCode) {
    auto args = std::make_shared<RenderArguments>();
    CLI::App* cmd =
        app.add_subcommand("render", "Render one frame of the live engine view of a scene to an image");
    cmd->add_option("scene", args->scene, "Scene document (.json) or a model Assimp reads")->required();
    cmd->add_option("-o,--output", args->output, "Image to write (PNG)")->required();
    cmd->add_option("--view", args->view, "perspective, front, left, top or camera:NODE")
        ->capture_default_str();
    cmd->add_option("--size", args->size, "Width and height in pixels")
        ->type_name("WxH")
        ->capture_default_str();
    cmd->add_option("--frame", args->frame, "Frame of the scene's animation")->capture_default_str();
    cmd->add_option("--root", args->root, "Host root directory with the engine configuration files")
        ->type_name("DIR");
    cmd->callback([args, &exitCode] { exitCode = runRender(*args); });
}

} // namespace workbench
