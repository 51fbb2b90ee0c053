#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Byte streams as the engine uses them: a position, a size, reads and writes that
// move the position. A memory stream keeps its bytes in memory; a file stream
// works on a file of the system.
class TStream {
public:
    virtual ~TStream() = default;

    virtual int64_t Read(void* Buffer, int64_t Count) = 0;
    virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
    virtual int64_t Size() const = 0;
    virtual void SetSize(int64_t NewSize) = 0;

    int64_t Position() const { return Pos; }
    void SetPosition(int64_t NewPosition) { Pos = NewPosition < 0 ? 0 : NewPosition; }

    // Reads from the position to the end, and writes text at the position.
    std::string ReadRest();
    void WriteText(std::string_view Text) { Write(Text.data(), static_cast<int64_t>(Text.size())); }
    // Copies Count bytes (all from the start when Count is 0) of Source to this stream.
    int64_t CopyFrom(TStream& Source, int64_t Count);

protected:
    int64_t Pos = 0;
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string Bytes) : Data(std::move(Bytes)) {}

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Size() const override { return static_cast<int64_t>(Data.size()); }
    void SetSize(int64_t NewSize) override;

    void Clear();
    const char* Memory() const { return Data.data(); }
    char* Memory() { return Data.data(); }
    const std::string& Bytes() const { return Data; }

    bool LoadFromFile(const std::string& FileName);     // false when the file cannot be read
    bool SaveToFile(const std::string& FileName) const; // written whole through a temporary file

private:
    std::string Data;
};

// A file opened for reading, or created (emptied) for writing.
class TFileStream : public TStream {
public:
    enum class TMode { OpenRead, Create, OpenReadWrite };
    // Throws std::runtime_error when the file cannot be opened.
    TFileStream(const std::string& FileName, TMode Mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Size() const override;
    void SetSize(int64_t NewSize) override;

private:
    int Fd = -1;
};
