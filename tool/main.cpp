/*
 * Hands the process's arguments to PointZeroMain and returns its exit code.
 */
#include "Program.h"

int main(int argc, char** argv) { return PointZeroMain(argc, argv); }
