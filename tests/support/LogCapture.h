#pragma once
#include "engine/core/ZorLogEngine.h"
#include "platform/os/Files.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Starts the program's log for one test, writing to a file of its own in a fresh
// temporary folder, and reads back what was logged. Ends the log when it goes.
class TLogCapture {
public:
    TLogCapture() {
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_log_XXXXXX").string();
        Folder = ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string();
        StartLogEngine();
        LogEngine->DefaultLogFile = LogEngine->AddLogFile(Folder + "test.log");
    }
    ~TLogCapture() {
        StopLogEngine();
        std::error_code Ignored;
        std::filesystem::remove_all(Folder, Ignored);
    }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    // The file's lines written so far (a pending repeat is not yet among them).
    std::vector<std::string> Lines() const {
        std::vector<std::string> Result;
        const std::string Text = ReadWholeFile(Folder + "test.log").value_or("");
        size_t Start = 0;
        while (Start < Text.size()) {
            size_t End = Text.find("\r\n", Start);
            if (End == std::string::npos) {
                End = Text.size();
            }
            Result.push_back(Text.substr(Start, End - Start));
            Start = End + 2;
        }
        return Result;
    }

    // True when a written line contains the text.
    bool Contains(const std::string& Text) const {
        for (const std::string& Line : Lines()) {
            if (Line.find(Text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // The number of written lines that contain the text.
    int Count(const std::string& Text) const {
        int N = 0;
        for (const std::string& Line : Lines()) {
            N += Line.find(Text) != std::string::npos ? 1 : 0;
        }
        return N;
    }

    const std::string& Path() const { return Folder; }

private:
    std::string Folder;
};
