// The drawing tests' own start: without a display the program runs itself under Xvfb.
#include "../../render/Main.cpp"
