#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The system's text log: any number of log files, one of them the default that the
// four writing operations use. Lines come from templates with placeholders, a detail
// level filters them, a repeated message is counted rather than written again, and
// every line is on disk when the call returns. The log never raises: a line that
// cannot be written is dropped.

class TAppendFile;
class TZorLogEngine;

// The kind of a message.
enum class TMessageType : uint8_t { Message = 0, Error = 1, Warning = 2, Hint = 3 };

// The message last written, and how many times it came again since.
struct TLastMessage {
    std::string Text;
    TMessageType MessageType = TMessageType::Message;
    int32_t Count = 0;
};

struct TConstant {
    std::string Name;
    std::string Value;
};
using TConstants = std::vector<TConstant>;

class TLogFile {
public:
    explicit TLogFile(const std::string& Path);

    // Counts the message, filters it and writes it (or counts it as a repeat).
    void WriteMessage(const std::string& Text, TMessageType Kind) noexcept;
    // Binds the file and starts it with the header unless it is open and on disk.
    void OpenLogFile();
    // Appends the line and CR LF, flushed at once; a failed write drops the line.
    void WriteLine(const std::string& Line);
    // Writes the pending repeat of the last message, if any.
    void WriteRepeatedMessage();
    // The pending repeat and the footer, for a file that was written to in this run.
    void WriteFooter() noexcept;
    // The template with each "%Name|Width|Third|Fourth;" placeholder replaced.
    std::string ApplyTemplate(const std::string& Template) const;
    std::string GetConstantText(const std::string& Name, const std::string& Width, const std::string& Third,
                                const std::string& Fourth) const;

    std::string Header;
    int32_t ErrorsCount = 0;
    std::string Footer;
    bool Opened = false;
    TZorLogEngine* Engine = nullptr;
    std::string FileName;
    std::string FilePath;
    int32_t HintsCount = 0;
    std::string DateTimeFormat = "dddd  d-mmm-yyyy  hh:nn:ss";
    std::string TimeFromStartFormat = "hh:nn:ss:zzz";
    bool Rewrite = true;
    uint8_t DetalizationMode = 3;
    bool Disabled = false;
    std::string LineTemplate = "(%TimeFromStart||hh:nn:ss:zzz;) %MessagesCount||*;%MessageType||.; ";
    int32_t WarningsCount = 0;
    TLastMessage LastMessage;
    TConstants Constants;
    std::array<std::string, 4> KindTexts = {"", "ERROR !!!", "Warning!", ""};

private:
    // The last text of the time since start, and what it was made from.
    struct TTimeText {
        int64_t Elapsed = 0;
        std::optional<int32_t> Width;
        std::string Format;
        std::string Text;
    };

    std::string FullPath() const { return FilePath + FileName; }
    // Writes the message after the expanded line template, and CR LF.
    void WriteMessageLine(const std::string& Text);
    void WriteBuffer(); // LineBuffer to the file, flushed at once
    // The file while it is open; lines go to it as long as the path still names it.
    std::shared_ptr<TAppendFile> Out;
    const TConstant* FindConstant(const std::string& Name) const;

    int64_t PathSeenMs = 0; // when the path last named the open file
    std::string LineBuffer; // the line being written
    mutable TTimeText TimeText;
};

using TLogFilesList = std::vector<std::unique_ptr<TLogFile>>;

class TZorLogEngine {
public:
    // Gathers the system texts and registers "Log.txt" in the program's folder as the
    // default file; no file is touched yet.
    TZorLogEngine();
    // Frees the files; writes no footers.
    ~TZorLogEngine() = default;

    // Registers a log file, or returns the one already registered under the same
    // name (with a warning to the default file).
    TLogFile* AddLogFile(const std::string& Path) noexcept;
    TLogFile* FindLogFile(const std::string& Name) const;
    void AddToLogFile(const std::string& Text, TMessageType Kind, const std::string& FileName) noexcept;
    void AddMessage(const std::string& Text) noexcept;
    void AddError(const std::string& Text) noexcept;
    void AddWarning(const std::string& Text) noexcept;
    void AddHint(const std::string& Text) noexcept;
    void WriteFooters() noexcept;
    // Fills Processor, TotalMemory, OS and FreeHDSpace.
    void LookSysInfo() noexcept;

    TLogFile* DefaultLogFile = nullptr;
    TLogFilesList LogFiles;
    int64_t StartTick = 0;
    std::string Processor;
    std::string TotalMemory;
    std::string OS;
    std::string FreeHDSpace;
};

// The one log of the program, made by StartLogEngine before anything else starts
// and ended by StopLogEngine after everything else has stopped.
extern TZorLogEngine* LogEngine;

void StartLogEngine();
// Writes every file's footer and frees the engine.
void StopLogEngine();

// One line to the program's log while it runs; nothing while it does not (tools,
// tests and start-up before the log exists).
void LogError(const std::string& Text) noexcept;
void LogWarning(const std::string& Text) noexcept;
void LogHint(const std::string& Text) noexcept;
void LogMessage(const std::string& Text) noexcept;
