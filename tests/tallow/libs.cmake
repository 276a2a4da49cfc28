# Lua: the script tests hand C++ values to a session as globals.
set(AREA_LIBS tallow_core workbench_core PkgConfig::LUA)
