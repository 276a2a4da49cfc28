# The Qt backend of the windowing kit (needs Qt 6 Widgets, as the desktop workbench does).
set(AREA_LIBS workbench_qt)
