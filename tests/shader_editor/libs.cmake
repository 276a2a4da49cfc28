# The shader editor tests open the live view (Halyard) on the engine-material sample (Gesso, compiled
# through the exporter Tallow) and render under X.
set(AREA_LIBS workbench_core halyard_core OgreMain X11)
