# The Qt backend of the windowing kit (needs Qt 6 Widgets, as the desktop workbench does).
set(AREA_LIBS workbench_qt)
# Its windows take the display's input focus, which the main-window cases need (tests/gui).
set(AREA_TEST_PROPERTIES RESOURCE_LOCK x_input_focus)
