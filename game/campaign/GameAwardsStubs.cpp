#include "game/simulation/Game.h"

// Operations of other works that the awards call; each is filled by the work named.

void TGame::SaveEpisod(const std::string& FileName, const std::string& Folder) {
} // filled by the level editor's work
