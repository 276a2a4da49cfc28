/*
 * Builds the overlay from a script in memory, then fills in what the script leaves open: space
 * widths, captions and the label colour. The caption functions look their element up by name at
 * each call, so they need the overlay to have been created and hold no pointer that could outlive
 * it.
 */
#include "viewport/window/debug_overlay.h"

#include <cstring>

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/Overlay/OgreOverlay.h>
#include <OGRE/Overlay/OgreOverlayElement.h>
#include <OGRE/Overlay/OgreOverlayManager.h>
#include <OGRE/Overlay/OgreTextAreaOverlayElement.h>

#include "host/ui/ui_colors.h"

// Both panels have zero size and serve as anchors for their text. The lower panel starts 92 pixels
// above the bottom edge, so its lines at 55 and 70 begin 37 and 22 pixels above that edge.
const char* const DEBUG_OVERLAY_SCRIPT = R"(overlay __HALYARD_/DebugOverlay
{
	zorder 600
	container BorderPanel(__HALYARD_/StatPanel)
	{
		metrics_mode pixels
		vert_align bottom
		left 5
		top -92
		width 0
		height 0
		material Core/StatsBlockCenter
		border_size 0 0 0 0
		border_material Core/StatsBlockBorder
		border_topleft_uv     0.0000 1.0000 0.0039 0.9961
		border_top_uv         0.0039 1.0000 0.9961 0.9961
		border_topright_uv    0.9961 1.0000 1.0000 0.9961
		border_left_uv        0.0000 0.9961 0.0039 0.0039
		border_right_uv       0.9961 0.9961 1.0000 0.0039
		border_bottomleft_uv  0.0000 0.0039 0.0039 0.0000
		border_bottom_uv      0.0039 0.0039 0.9961 0.0000
		border_bottomright_uv 0.9961 0.0039 1.0000 0.0000
		element TextArea(__HALYARD_/BestFps)
		{
			metrics_mode pixels
			left 5
			top 55
			width 120
			height 30
			font_name TrebuchetMSBold
			char_height 16
			colour_top 0.5 0.7 0.5
			colour_bottom 0.3 0.5 0.3
		}
		element TextArea(__HALYARD_/DebugText)
		{
			metrics_mode pixels
			left 5
			top 70
			width 200
			height 30
			font_name TrebuchetMSBold
			char_height 16
			colour_top 0.5 0.7 0.5
			colour_bottom 0.3 0.5 0.3
		}
	}
	container Panel(__HALYARD_/VpPanel)
	{
		metrics_mode pixels
		vert_align top
		width 0
		height 0
		element TextArea(__HALYARD_/VpName)
		{
			metrics_mode pixels
			left 5
			top 5
			width 50
			height 30
			font_name TrebuchetMSBold
			char_height 15
			colour_top 0.5 0.7 0.5
			colour_bottom 0.3 0.5 0.3
		}
	}
}
)";

namespace {

const char* const OVERLAY_GROUP = "Overlay Group";

Ogre::OverlayElement* element(const char* name) {
    return Ogre::OverlayManager::getSingleton().getOverlayElement(name);
}

// TrueType fonts have no glyph for the space; without a width the captions' words run together.
void giveSpaceWidth(const char* name) {
    // The cast is unchecked: a name passed here must belong to a TextArea element of the script.
    auto* text = static_cast<Ogre::TextAreaOverlayElement*>(element(name));
    // A character height of 16 asks for a space 4.8 wide, a height of 15 for 4.5.
    text->setSpaceWidth(text->getCharHeight() * 0.3f);
}

} // namespace

Ogre::Overlay* createDebugOverlay() {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // OGRE throws when a group is created twice, and the group may already exist.
    if (!groups.resourceGroupExists(OVERLAY_GROUP))
        groups.createResourceGroup(OVERLAY_GROUP);
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // The stream reads the literal in place: it must not free it (false) and is read-only (true),
    // which is what makes the const_cast acceptable.
    Ogre::DataStreamPtr script(OGRE_NEW Ogre::MemoryDataStream(
        "__HALYARD_/DebugOverlay.overlay", const_cast<char*>(DEBUG_OVERLAY_SCRIPT),
        std::strlen(DEBUG_OVERLAY_SCRIPT), false, true));
    overlays.parseScript(script, OVERLAY_GROUP);
    Ogre::Overlay* overlay = overlays.getByName("__HALYARD_/DebugOverlay");
    // Has to come before the element lookups below, which rely on the script's elements being
    // there.
    if (!overlay)
        return nullptr;
    overlay->show();
    for (const char* name : {"__HALYARD_/BestFps", "__HALYARD_/DebugText", "__HALYARD_/VpName"})
        giveSpaceWidth(name);
    element("__HALYARD_/BestFps")->setCaption("Halyard live view");
    element("__HALYARD_/DebugText")->setCaption("OGRE 1.12 engine");
    Ogre::OverlayElement* viewName = element("__HALYARD_/VpName");
    viewName->setCaption("Perspective");
    const COLORREF label = GetUIColor(UI_COLOR_VIEWPORT_LABEL);
    // Colour bytes from 0 to 255 become fractions, so 51 turns into 0.2; alpha is fixed at opaque.
    viewName->setColour(Ogre::ColourValue(GetRValue(label) / 255.0f, GetGValue(label) / 255.0f,
                                          GetBValue(label) / 255.0f, 1.0f));
    return overlay;
}

void setViewNameCaption(const std::string& name) {
    element("__HALYARD_/VpName")->setCaption(name);
}

std::string viewNameCaption() {
    return element("__HALYARD_/VpName")->getCaption().asUTF8();
}
