set(AREA_LIBS tallow_core workbench_core)
