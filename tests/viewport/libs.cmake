# The viewport tests load the Halyard plug-in into a workbench core and render under X; the
# cross-check with the file export boots a plain engine the way the viewport does and loads the
# export with the scene loader.
set(AREA_LIBS workbench_core halyard_core sceneloader OgreMain X11)
