#pragma once
#include "support/LogCapture.h"

#include <string>
#include <vector>

// The errors and warnings written to the captured log, in order, each as "E " or "W "
// followed by the message; other lines are left out.
inline std::vector<std::string> Problems(const TLogCapture& Log) {
    std::vector<std::string> Result;
    for (const std::string& Line : Log.Lines()) {
        for (const auto& [Marker, Kind] : {std::pair{"ERROR !!! ", "E "}, std::pair{"Warning! ", "W "}}) {
            const size_t At = Line.find(Marker);
            if (At != std::string::npos) {
                Result.push_back(Kind + Line.substr(At + std::string(Marker).size()));
                break;
            }
        }
    }
    return Result;
}

using TProblems = std::vector<std::string>;
