set(AREA_LIBS workbench_core OgreMain)
