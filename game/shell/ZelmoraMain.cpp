/*
 * The process's exit code is whatever ProgramMain returns.
 */
#include "game/shell/ZorApplication.h"

int main() {
    return ProgramMain();
}
