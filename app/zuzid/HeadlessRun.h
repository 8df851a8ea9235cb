// The headless run: one client world stepped for a number of frames at 60 per second.
#pragma once

#include "AppOptions.h"

int RunHeadless(const AppOptions& options);
