#pragma once
// The graveshift program: reads the command line, then plays in a window or headless, or runs
// one of its tools (the scene dump, the preferences tool).
int RunGame(int argc, char** argv);
