// The headless run: with --players, a whole match of that many client worlds on the room service in
// this process, printing its timeline; otherwise the path a player walks from the main menu through
// a match with bots and back (MenuPathRun), printing the same timeline with the screens seen.
#pragma once

#include "AppOptions.h"

int RunHeadless(const AppOptions& options);
