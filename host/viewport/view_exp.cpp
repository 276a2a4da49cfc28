/*
 * Defines the virtual destructors of the viewport, callback and log interfaces.
 */
#include "host/viewport/view_exp.h"

ViewExp::~ViewExp() = default;
ViewWindow::~ViewWindow() = default;
ViewportDisplayCallback::~ViewportDisplayCallback() = default;
TimeChangeCallback::~TimeChangeCallback() = default;
LogSys::~LogSys() = default;
