// The headless run: with --players, a whole match of that many client worlds on the room service in
// this process, printing its timeline; otherwise one client world stepped for a number of frames.
#pragma once

#include "AppOptions.h"

int RunHeadless(const AppOptions& options);
