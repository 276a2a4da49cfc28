set(AREA_LIBS host)
