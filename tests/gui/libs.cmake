# The desktop workbench's main window, driven through Qt's test API under the X display. Its
# cases use menu shortcuts, which reach only the active window: they never run beside another
# case that shows Qt windows on the same display (each would take the input focus).
set(AREA_LIBS workbench_qt Qt6::Test)
set(AREA_TEST_PROPERTIES RESOURCE_LOCK x_input_focus)
