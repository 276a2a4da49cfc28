set(AREA_LIBS sceneloader PkgConfig::TINYXML)
