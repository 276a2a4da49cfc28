set(AREA_LIBS sceneloader workbench_core assimp::assimp)
