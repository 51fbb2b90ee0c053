#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Sound fixtures made by the tests themselves, and measures of rendered sound.

// One RIFF chunk: its id, its size and its body, padded to an even length.
std::string WavChunk(std::string_view Id, std::string_view Body);
// The body of a "fmt " chunk.
std::string WavFormat(int Tag, int Channels, int Rate, int Bits);
// "RIFF", the size of what follows, "WAVE" and the chunks.
std::string WavFile(const std::string& Chunks);
// A PCM file of the interleaved samples (each in [-1, 1]).
std::string MakeWav(int Rate, int Channels, int Bits, const std::vector<float>& Samples);

// Frames x Channels interleaved samples of a sine in the first channel, silence in any other.
std::vector<float> Sine(double Hz, double Amplitude, int Rate, int Frames, int Channels = 1);

// The samples encoded as an OGG Vorbis stream with the serial number Serial. Streams of
// different serial numbers joined one after the other make a chained stream.
std::string EncodeOgg(const std::vector<float>& Samples, int Channels, int Rate, int Serial = 1);

// A four-channel module that holds one looped square-wave note on its first channel.
std::string MakeModule();

// One channel (0 left, 1 right) of interleaved stereo, Frames frames from FirstFrame on.
std::vector<float> Channel(const std::vector<float>& Interleaved, int Which, size_t FirstFrame,
                           size_t Frames);
// The amplitude of the Hz component of Samples taken at Rate.
double Amplitude(const std::vector<float>& Samples, double Hz, int Rate);
double Rms(const std::vector<float>& Samples);
double Peak(const std::vector<float>& Samples);
