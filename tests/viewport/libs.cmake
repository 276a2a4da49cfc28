# The viewport tests load the Halyard plug-in into a workbench core and render under X.
set(AREA_LIBS workbench_core OgreMain)
