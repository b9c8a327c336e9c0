/*
 * Passes the arguments after the program name to the shared command runner and returns its status.
 */
#include <iostream>

#include "PackPlatform.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return puzzlepack::RunPuzzlePack(args, std::cout, std::cerr);
}
