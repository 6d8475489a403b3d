#pragma once
// The sound and music descriptions of assets/sounds and assets/music, decoded and
// checked: every problem is a load error naming the file and the place.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct LoadError;

enum class Wave { Square, Saw, Triangle, Sine, Noise };

// One sound in the manner of the classic retro sound generators: an oscillator whose
// frequency slides and wobbles, shaped by an attack-decay-sustain-release envelope.
struct SoundDesc {
    Wave wave = Wave::Square;
    float duty = 0.5f;      // square only: the high part of a period, 0..1
    float freq = 440.0f;    // Hz at the start (ignored for an instrument: the note sets it)
    float slide = 0.0f;     // Hz per second; the frequency never drops below 20 Hz
    float vibratoDepth = 0; // relative: 0.02 wobbles the frequency by 2 %
    float vibratoRate = 0;  // Hz
    float attack = 0.0f;    // seconds: 0 -> 1
    float decay = 0.0f;     // seconds: 1 -> sustainLevel
    float sustain = 0.1f;   // seconds held at sustainLevel (the longest a note is held)
    float release = 0.0f;   // seconds: -> 0
    float sustainLevel = 1.0f;
    float volume = 0.5f;

    float length() const { return attack + decay + sustain + release; }
};

// A small tracker song. Rows hold a note number (12 * (octave + 1) + semitone, so C0 is
// 12 and A4 is 69), kHold ("-") or kSilence (".").
struct MusicDesc {
    static constexpr int kHold = -1;
    static constexpr int kSilence = -2;
    static constexpr int kLowestNote = 12;   // C0
    static constexpr int kHighestNote = 119; // B8

    struct Channel {
        int instrument = 0; // index into instruments
        std::vector<int> rows;
    };
    struct Pattern {
        std::vector<Channel> channels; // all of the same length
        int rows() const {
            return channels.empty() ? 0 : static_cast<int>(channels[0].rows.size());
        }
    };

    float tempo = 120.0f; // beats per minute
    int rowsPerBeat = 4;
    std::vector<std::string> instrumentNames;
    std::vector<SoundDesc> instruments;
    std::vector<Pattern> patterns;
    std::vector<int> order; // pattern indices, played in turn
    bool loop = true;

    // Whole samples per row at `rate`: rounding the row keeps every row the same length,
    // which changes the tempo by far less than anyone hears.
    int SamplesPerRow(int rate) const;
    int TotalRows() const;
};

// The longest sound and song the decoders accept, so that a hostile file cannot make
// the synthesiser fill the memory.
constexpr float kMaxSoundSeconds = 10.0f;
constexpr float kMaxMusicSeconds = 240.0f;
// The most notes a song may play (rows times channels over its order): every note costs
// the synthesiser memory of its own. The game's songs play under 2,000.
constexpr std::size_t kMaxMusicCells = 262144;

// `where` prefixes every message ("assets/sounds/hit.json" or "file: instruments.lead").
bool DecodeSound(const nlohmann::json& j, const std::string& where, SoundDesc& out,
                 std::vector<LoadError>& errors);
bool DecodeMusic(const nlohmann::json& j, const std::string& file, MusicDesc& out,
                 std::vector<LoadError>& errors);

// A note name ("C4", "F#3", "Bb2") as a note number; false when it is none.
bool ParseNote(const std::string& name, int& note);
// The note's frequency in Hz (A4 = 440).
double NoteFrequency(int note);

} // namespace platform
