set(AREA_LIBS tallow_core sceneloader workbench_core)
