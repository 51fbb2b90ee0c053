#pragma once
#include <string>

// Interfaces through which the interface toolkit reaches the services it does not own.

// Sound for controls and scripts: plays the sound event of that name now.
class IZorMusic {
public:
    virtual ~IZorMusic() = default;
    virtual void PlayMusic(const std::string& Name) = 0;
};
