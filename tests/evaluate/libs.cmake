set(AREA_LIBS workbench_core sceneloader OgreMain)
