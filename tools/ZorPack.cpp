// Packs a folder (all its files, sub-folders included) into a data archive.
// Usage: ZorPack <folder> <archive>
#include "engine/core/FileFolderWriter.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: ZorPack <folder> <archive>\n";
        return 2;
    }
    try {
        PackFolder(argv[1], argv[2]);
    } catch (const std::exception& E) {
        std::cerr << "ZorPack: " << E.what() << "\n";
        return 1;
    }
    return 0;
}
