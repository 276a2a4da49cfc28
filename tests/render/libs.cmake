set(AREA_LIBS OgreMain)
