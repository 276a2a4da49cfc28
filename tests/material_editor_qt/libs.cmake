# The Gesso rollouts as Qt widgets (needs Qt 6 Widgets, as the desktop workbench does).
set(AREA_LIBS workbench_qt OgreMain)
