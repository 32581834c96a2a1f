/*
 * Starting values of the global screen size and density.
 */
#include "platform/Render.h"

int Screen::width = 1280;
int Screen::height = 720;
float Screen::dpi = 160;
