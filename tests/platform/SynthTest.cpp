// The sound and music decoders and the synthesiser: pitches, envelopes, songs and the
// messages of bad files.

#include "platform/audio/Synth.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/SoundFormat.h"
#include "platform/core/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using platform::DecodeMusic;
using platform::DecodeSound;
using platform::LoadError;
using platform::MusicDesc;
using platform::SoundDesc;
using platform::Wave;

// Gives a test a decoded sound from JSON text that must be valid. A refused text fails the test
// through EXPECT rather than ASSERT, since ASSERT returns with no value and cannot stand in a
// function that returns one; the test then goes on with whatever was decoded.
SoundDesc Sound(const std::string& text) {
    SoundDesc d;
    std::vector<LoadError> errors;
    EXPECT_TRUE(DecodeSound(json::parse(text), "test.json", d, errors))
        << (errors.empty() ? "" : errors[0].message);
    return d;
}

// Takes parsed JSON rather than text, so that a test can change parts of a song such as
// SimpleSong() before it is decoded.
MusicDesc Song(const json& j) {
    MusicDesc m;
    std::vector<LoadError> errors;
    EXPECT_TRUE(DecodeMusic(j, "song.json", m, errors))
        << (errors.empty() ? "" : errors[0].message);
    return m;
}

// A song's samples as numbers (the synthesiser keeps them in 16 bits).
void RenderSong(const MusicDesc& m, std::vector<float>& out, std::vector<float>& intro) {
    platform::ClipSamples song;
    platform::RenderMusic(m, song);
    // Flat() gives the samples in playing order, with repeated stretches written out, and they are
    // held here by value; i is only a reference into song, so it must not outlive it.
    const std::vector<platform::Sample> s = song.Flat(), &i = song.intro;
    auto value = [](platform::Sample x) { return static_cast<float>(x) * platform::kSampleUnit; };
    out.resize(s.size());
    std::transform(s.begin(), s.end(), out.begin(), value);
    intro.resize(i.size());
    std::transform(i.begin(), i.end(), intro.begin(), value);
}

// Upward zero crossings per second, over whole periods between the first and the last.
double FrequencyOf(const std::vector<float>& s) {
    // Places where the wave goes from below zero to zero or above. A sample of exactly 0 ends the
    // crossing, so it is not counted again at the next sample.
    std::vector<std::size_t> ups;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ups.push_back(i);
    // One crossing bounds no whole period, and with none there is no front or back to read.
    if (ups.size() < 2) return 0.0;
    // n crossings enclose n - 1 periods: crossings at samples 100, 200 and 300 are two periods in
    // 200 samples, which at 48000 samples a second is 480 Hz.
    return static_cast<double>(ups.size() - 1) * platform::kSynthRate /
           static_cast<double>(ups.back() - ups.front());
}

// The largest jump between neighbouring samples, which is how these tests find a click: a smooth
// wave has a bound on its step, a broken one exceeds it. With circular set, the jump from the last
// sample back to the first counts too, as a looping song plays it. An empty list gives 0.
float MaxStep(const std::vector<float>& s, bool circular) {
    float step = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i)
        step = std::max(step, std::fabs(s[i] - s[i - 1]));
    if (circular && !s.empty()) step = std::max(step, std::fabs(s.front() - s.back()));
    return step;
}

TEST(SynthTest, EveryWaveSoundsAtItsFrequency) {
    struct Case {
        const char* wave;
        float freq;
    };
    for (const Case c : {Case{"square", 440}, Case{"square", 1320}, Case{"saw", 220},
                         Case{"triangle", 330}, Case{"sine", 1000}, Case{"sine", 55}}) {
        SCOPED_TRACE(c.wave);
        // std::to_string writes 440 as 440.000000, which is a valid JSON number.
        SoundDesc d = Sound(R"({"wave": ")" + std::string(c.wave) + R"(", "freq": )" +
                            std::to_string(c.freq) + R"(, "sustain": 1})");
        std::vector<float> s;
        // The allowed error is relative, 0.2 percent: 0.88 Hz at 440 and 0.11 Hz at 55.
        platform::RenderSound(d, s);
        EXPECT_NEAR(FrequencyOf(s), c.freq, c.freq * 0.002);
    }
}

TEST(SynthTest, SlideAndDutyShapeTheWave) {
    // Down 400 Hz per second from 440: half a second in, it plays 240 Hz.
    SoundDesc d = Sound(R"({"wave": "square", "freq": 440, "slide": -400, "sustain": 1})");
    std::vector<float> s;
    platform::RenderSound(d, s);
    // The window is 2400 samples either side of sample 24000, a tenth of a second in all. The
    // pitch falls from 260 to 220 Hz inside it, evenly about the middle, so the mean over the
    // window is the 240 Hz expected there.
    const std::size_t mid = platform::kSynthRate / 2, span = platform::kSynthRate / 20;
    EXPECT_NEAR(FrequencyOf({s.begin() + mid - span, s.begin() + mid + span}), 240, 4);
    // It never drops below 20 Hz, however long it slides.
    d = Sound(R"({"wave": "square", "freq": 100, "slide": -1000, "sustain": 1})");
    // From 100 Hz at 1000 Hz per second the floor is reached after 0.08 s. The last ten spans are
    // half a second, about ten periods of 20 Hz, all of them well after that point.
    platform::RenderSound(d, s);
    EXPECT_NEAR(FrequencyOf({s.end() - span * 10, s.end()}), 20, 0.5);

    d = Sound(R"({"wave": "square", "duty": 0.25, "freq": 100, "sustain": 1, "volume": 1})");
    platform::RenderSound(d, s);
    // The duty is the share of each period spent above zero: at 100 Hz a period is 480 samples, of
    // which a duty of 0.25 makes 120 high.
    const auto high = std::count_if(s.begin(), s.end(), [](float x) { return x > 0; });
    EXPECT_NEAR(static_cast<double>(high) / static_cast<double>(s.size()), 0.25, 0.01);
}

TEST(SynthTest, EnvelopeRisesFallsHoldsAndLastsItsLength) {
    // The four stages follow one another: attack to 0.01 s, decay to 0.03 s, hold to 0.06 s and
    // release to 0.1 s. The windows measured below are placed by these times.
    SoundDesc d = Sound(R"({"wave": "square", "freq": 1000, "attack": 0.01, "decay": 0.02,
                            "sustain": 0.03, "release": 0.04, "sustainLevel": 0.5, "volume": 0.8})");
    std::vector<float> s;
    platform::RenderSound(d, s);
    // An ASSERT, because peak() indexes the samples up to 0.1 s with no check of its own.
    ASSERT_EQ(s.size(), 4800u); // 0.1 s
    // The largest magnitude from one time up to another, in seconds. A square wave stays at plus
    // or minus its envelope, so this reads the envelope itself, whatever the phase.
    auto peak = [&](double from, double to) {
        float p = 0.0f;
        for (std::size_t i = static_cast<std::size_t>(from * 48000);
             i < static_cast<std::size_t>(to * 48000); ++i)
            p = std::max(p, std::fabs(s[i]));
        return p;
    };
    // At 0.002 s the attack is a fifth done, so the level is 0.8 * 0.2 = 0.16, against a limit of
    // 0.168. In the release window further down the peak is at its start, 0.079 s, where the level
    // is about 0.21; that is why 0.01 is allowed there. In the last half millisecond the level is
    // at most about 0.005.
    EXPECT_LT(peak(0, 0.002), 0.8f * 0.21f);       // rising
    EXPECT_NEAR(peak(0.009, 0.011), 0.8f, 0.01f);  // the top, at the end of the attack
    EXPECT_NEAR(peak(0.035, 0.055), 0.4f, 0.001f); // held at the sustain level
    EXPECT_NEAR(peak(0.079, 0.081), 0.2f, 0.01f);  // half way down the release
    EXPECT_LT(peak(0.0995, 0.1), 0.01f);           // ends at silence: no click
}

TEST(SynthTest, NoiseIsTheSameAtEveryRender) {
    SoundDesc d = Sound(R"({"wave": "noise", "freq": 3000, "sustain": 0.2})");
    std::vector<float> a, b;
    platform::RenderSound(d, a);
    platform::RenderSound(d, b);
    // Exact equality, not nearness: each render has to begin the noise from the same state, with
    // nothing carried over from the one before.
    EXPECT_EQ(a, b);
    // Counts the samples that differ from the one before. The lambda must take its argument by
    // reference, since it steps back from the element's own address, and the count must start at
    // the second element for that to stay inside the vector.
    const auto distinct =
        std::count_if(a.begin() + 1, a.end(), [&](const float& x) { return x != *(&x - 1); });
    EXPECT_NEAR(static_cast<double>(distinct), 3000 * 0.2, 60); // a new value each period
}

TEST(SynthTest, NotesParseToTheirPitches) {
    struct Case {
        const char* name;
        int note;
    };
    // The number is 12 * (octave + 1) plus the semitone above C, moved by the accidental: F#3 is
    // 48 + 6 = 54 and Bb2 is 36 + 11 - 1 = 46. Cb4 is 60 - 1 = 59, so a flat can lead into the
    // octave below the one written.
    for (const Case c : {Case{"C0", 12}, Case{"C4", 60}, Case{"A4", 69}, Case{"F#3", 54},
                         Case{"Bb2", 46}, Case{"B8", 119}, Case{"Cb4", 59}}) {
        int n = 0;
        EXPECT_TRUE(platform::ParseNote(c.name, n)) << c.name;
        EXPECT_EQ(n, c.note) << c.name;
    }
    // A note is one capital letter from A to G, at most one accidental, then a single octave
    // digit, in that order and with nothing after it.
    for (const char* bad : {"", "C", "H4", "c4", "C#", "C-1", "C10", "C#b4", "4C"}) {
        int n = 0;
        EXPECT_FALSE(platform::ParseNote(bad, n)) << bad;
    }
    // Note 69 is the tuning point, and each semitone is a factor of the twelfth root of 2: note 60
    // is nine below, 440 * 2^(-9/12) = 261.626 Hz.
    EXPECT_DOUBLE_EQ(platform::NoteFrequency(69), 440.0);
    EXPECT_NEAR(platform::NoteFrequency(60), 261.626, 0.001);
}

// The song most tests start from and then edit. 120 beats a minute at 4 rows a beat is 8 rows a
// second, so a row is 6000 samples; the 8 rows played twice last 2 s. In the rows a name starts a
// note, "-" holds it and "." releases it. The instrument's sustain of 5 s is longer than the whole
// song, so the rows decide when a note ends.
json SimpleSong() {
    return json::parse(R"({
        "tempo": 120, "rowsPerBeat": 4,
        "instruments": {"lead": {"wave": "sine", "attack": 0.005, "sustain": 5, "release": 0.1,
                                 "volume": 0.5}},
        "patterns": [{"channels": [{"instrument": "lead",
                                    "rows": ["A4", "-", ".", "C5", "E5", "-", "-", "-"]}]}],
        "order": [0, 0], "loop": true})");
}

TEST(SynthTest, SongPlaysItsNotesOnTheRowsAndLoopsWithoutASeam) {
    const MusicDesc m = Song(SimpleSong());
    std::vector<float> s, intro;
    RenderSong(m, s, intro);
    // 16 rows of an eighth of a second (120 beats a minute, 4 rows a beat).
    ASSERT_EQ(s.size(), 16u * 6000u);
    // The first 500 samples are left out, as they hold the 240 samples of attack and the remains
    // of the E5 that rings over from the end of the loop.
    EXPECT_NEAR(FrequencyOf({s.begin() + 500, s.begin() + 12000}), 440, 2);      // A4, held
    EXPECT_NEAR(FrequencyOf({s.begin() + 30000, s.begin() + 48000}), 659.26, 3); // E5
    // Row 2 is "." : A4 released, its 0.1 s tail gone before C5 at row 3.
    float gap = 0.0f;
    // The release starts at sample 12000 and lasts 4800, so it is over by 16800; the check begins
    // 100 samples later and stops where C5 starts.
    for (std::size_t i = 12000 + 4900; i < 18000; ++i)
        gap = std::max(gap, std::fabs(s[i]));
    EXPECT_LT(gap, 0.01f);
    // E5 rings to the very end; round the loop its tail goes on into the start, so no
    // sample steps more than a 660 Hz sine of this volume does.
    const float smooth = 2.0f * 3.14159f * 660.0f / 48000.0f * 0.5f * 1.05f;
    // The limit is the steepest slope of a sine, 2 * pi * frequency / rate * volume, about 0.043
    // here, with 5 percent to spare. The comparison is circular because the loop plays the last
    // sample and then the first.
    EXPECT_LT(MaxStep(s, true), smooth);
    // The start of the loop contains the tail of its end, which must not be heard before anything
    // has played. The intro is what is played there the first time round.
    ASSERT_FALSE(intro.empty());
    EXPECT_EQ(intro.front(), 0.0f); // the first time round, nothing rings before it
    // Without the wrap the end would stop dead.
    EXPECT_GT(std::fabs(s.front()), 0.05f);

    // A song that does not loop keeps its last tail and ends in silence.
    json once = SimpleSong();
    // The release of the last E5 now has nowhere to wrap to, so it is added after the 16 rows and
    // makes the song longer than 96000 samples. There is no intro either, since the start is the
    // same each time.
    once["loop"] = false;
    RenderSong(Song(once), s, intro);
    EXPECT_TRUE(intro.empty());
    ASSERT_GT(s.size(), 16u * 6000u);
    EXPECT_LT(std::fabs(s.back()), 0.01f);
    EXPECT_LT(MaxStep(s, false), smooth);
}

TEST(SynthTest, ASongIsTheSumOfItsNotes) {
    // Notes shorter than a row sound as the instrument does on its own, wherever they are:
    // repeated rows, shared pitches and the blocks they are added in change nothing.
    json j = SimpleSong();
    // Attack, sustain and release add up to 0.075 s, or 3600 samples out of the row's 6000. A note
    // that is over before its row ends is not cut by the next one, so a plain sum of single notes
    // can be the expected result.
    j["instruments"]["lead"] = json::parse(
        R"({"wave": "square", "attack": 0.005, "sustain": 0.05, "release": 0.02, "volume": 0.4})");
    j["instruments"]["low"] = json::parse(
        R"({"wave": "triangle", "decay": 0.06, "sustain": 0.01, "sustainLevel": 0.5, "volume": 0.3})");
    j["patterns"][0]["channels"][0]["rows"] = {"C4", ".", "E4", "G4", "C4", "-", ".", "E4"};
    j["patterns"][0]["channels"].push_back(
        {{"instrument", "low"}, {"rows", {"C2", "C2", ".", "G2", "-", "C2", "C2", "."}}});
    j["order"] = {0, 0, 0};
    j["loop"] = false;
    const MusicDesc m = Song(j);
    std::vector<float> song, intro;
    RenderSong(m, song, intro);
    // The last row starts a lead note that is over within it, so nothing is added after the 24
    // rows. The exact length also keeps the sums below inside expected.
    ASSERT_EQ(song.size(), 24u * 6000u);

    std::vector<float> expected(song.size(), 0.0f), note;
    for (int round = 0; round < 3; ++round)
        for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t r = 0; r < 8; ++r) {
                int n = 0;
                // "." and "-" do not parse as notes and are passed over. A hold adds nothing here,
                // because the instrument's own length has already run out.
                if (!platform::ParseNote(j["patterns"][0]["channels"][c]["rows"][r], n)) continue;
                SoundDesc d =
                    m.instruments[static_cast<std::size_t>(m.patterns[0].channels[c].instrument)];
                // The note sets the pitch in place of the instrument's own freq; everything else
                // is the instrument as decoded.
                d.freq = static_cast<float>(platform::NoteFrequency(n));
                platform::RenderSound(d, note);
                // The first sample of the row in the whole song: round 2, row 3 is (2 * 8 + 3) *
                // 6000 = 114000.
                const std::size_t at = (static_cast<std::size_t>(round) * 8 + r) * 6000;
                for (std::size_t i = 0; i < note.size(); ++i)
                    expected[at + i] += note[i];
            }
    // The song was kept in 16 bits and the expected sum was not, so the two may differ by
    // rounding; the limit is one and a half steps of a 16-bit sample.
    float worst = 0.0f;
    for (std::size_t i = 0; i < song.size(); ++i)
        worst = std::max(worst, std::fabs(song[i] - expected[i]));
    EXPECT_LT(worst, 1.5f * platform::kSampleUnit);

    // The second and third rounds sound as the first: their rows are kept once.
    platform::ClipSamples kept;
    platform::RenderMusic(m, kept);
    // length counts the samples as played, 144000 here, while the stored samples may be no more
    // than one round's 48000.
    EXPECT_EQ(kept.length, song.size());
    EXPECT_LE(kept.samples.size(), 8u * 6000u);
}

TEST(SynthTest, ANewNoteCutsTheLastOneWithoutAClick) {
    for (const char* wave : {"sine", "triangle"}) {
        SCOPED_TRACE(wave);
        json j = SimpleSong();
        // Each row starts a new note while the last one still sounds, with no release between
        // them, and the loop's end does the same to its start. The attack is shortened to 96
        // samples, so the new note comes in fast.
        j["patterns"][0]["channels"][0]["rows"] = {"A4", "A5", "A4", "A5", "A4", "A5", "A4", "A5"};
        j["instruments"]["lead"]["attack"] = 0.002;
        j["instruments"]["lead"]["wave"] = wave;
        std::vector<float> s, intro;
        RenderSong(Song(j), s, intro);
        // The steepest slope of the higher note, A5 at 880 Hz, about 0.06 with the spare 5
        // percent. The factor of 1.6 leaves room for two notes changing at once, yet a note of
        // volume 0.5 stopped dead near its top would step several times further.
        const float smooth = 2.0f * 3.14159f * 880.0f / 48000.0f * 0.5f * 1.05f;
        EXPECT_LT(MaxStep(s, true), smooth * 1.6f); // old and new overlap for 5 ms
    }
}

TEST(SynthTest, ANoteHeldForRowsSoundsAsTheInstrumentDoesOnItsOwn) {
    // Held notes are made a stretch at a time as the song is added up (a triangle half a
    // period at a time): seven rows of them, through attack, decay, hold and release,
    // are the very note the instrument plays on its own for that long.
    for (const char* wave : {"triangle", "square", "sine"}) {
        SCOPED_TRACE(wave);
        json j = SimpleSong();
        j["instruments"]["lead"] = {{"wave", wave}, {"attack", 0.02},  {"decay", 0.1},
                                    {"sustain", 5}, {"release", 0.05}, {"sustainLevel", 0.6},
                                    {"volume", 0.4}};
        // Held for seven rows and released at the eighth, which leaves 6000 samples for a release
        // of 2400; the note ends inside the song.
        j["patterns"][0]["channels"][0]["rows"] = {"A3", "-", "-", "-", "-", "-", "-", "."};
        j["order"] = {0};
        j["loop"] = false;
        const MusicDesc m = Song(j);
        std::vector<float> song, intro, note;
        RenderSong(m, song, intro);
        SoundDesc d = m.instruments[0];
        // 57 is A3, twelve semitones below A4, so 220 Hz.
        d.freq = static_cast<float>(platform::NoteFrequency(57));
        // Played alone, the release starts once attack, decay and sustain have run, so the sustain
        // has to fill what the first two leave of seven rows: 0.875 - 0.02 - 0.1 = 0.755 s.
        d.sustain = 7 * 0.125f - d.attack - d.decay; // held seven rows, then released
        platform::RenderSound(d, note);
        ASSERT_GE(song.size(), note.size());
        float worst = 0.0f;
        // Past the end of the single note the song is compared with silence, so sound left over
        // after the release also fails.
        for (std::size_t i = 0; i < song.size(); ++i)
            worst = std::max(worst, std::fabs(song[i] - (i < note.size() ? note[i] : 0.0f)));
        EXPECT_LT(worst, 1.5f * platform::kSampleUnit);
    }
}

TEST(SynthTest, TheGamesSongsLastHalfAMinuteOrMoreAndLoopWithoutAClick) {
    const std::filesystem::path folder = std::filesystem::path(FIVELANES_ASSETS_DIR) / "music";
    int songs = 0;
    // Every entry of the folder has to read as a song, so any other file put there fails this
    // test.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        platform::SoundFileContents contents;
        std::vector<LoadError> errors;
        ASSERT_TRUE(platform::ReadSoundFile(entry.path(), true, contents, errors));
        std::vector<float> s, intro;
        RenderSong(contents.song, s, intro);
        const double seconds = static_cast<double>(s.size()) / platform::kSynthRate;
        EXPECT_GE(seconds, 30.0);
        EXPECT_LE(seconds, 60.0);
        // The step from the last sample to the first is one of the song's ordinary ones.
        std::vector<float> steps(s.size() - 1);
        for (std::size_t i = 1; i < s.size(); ++i)
            steps[i - 1] = std::fabs(s[i] - s[i - 1]);
        // Only the element at the 99 percent position is put in its sorted place, which is all
        // that is needed. The seam passes if its step is no larger than that one, so a song with
        // steep waves is allowed a steeper seam than a soft one.
        std::nth_element(steps.begin(),
                         steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100),
                         steps.end());
        EXPECT_LE(std::fabs(s.front() - s.back()), steps[steps.size() * 99 / 100]);
        ++songs;
    }
    // Without a least number, an empty folder would pass with nothing checked.
    EXPECT_GE(songs, 4);
}

// A front end makes a song a piece a frame: whatever the pieces, it is the song made at
// once, sample for sample, with the same pieces of playing order and the same intro.
TEST(SynthTest, ASongMadeInPiecesIsTheSongMadeAtOnce) {
    const std::filesystem::path folder = std::filesystem::path(FIVELANES_ASSETS_DIR) / "music";
    int songs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        platform::SoundFileContents contents;
        std::vector<LoadError> errors;
        ASSERT_TRUE(platform::ReadSoundFile(entry.path(), true, contents, errors));
        platform::ClipSamples whole;
        platform::RenderMusic(contents.song, whole);
        // From a single sample at a time, through a size that does not divide evenly into rows of
        // 6000, to one of more than five seconds.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{4801}, std::size_t{250000}}) {
            SCOPED_TRACE(piece);
            platform::MusicRenderer renderer(contents.song);
            int steps = 0;
            // Step() returns true once the song is finished, and only then is the result taken.
            // steps counts the calls that left work to do, so the check after the loop shows that
            // even the largest piece did not make the song in one call.
            while (!renderer.Step(piece))
                ++steps;
            EXPECT_GT(steps, 0);
            const platform::ClipSamples pieces = renderer.Take();
            EXPECT_EQ(pieces.length, whole.length);
            EXPECT_TRUE(pieces.samples == whole.samples);
            EXPECT_TRUE(pieces.intro == whole.intro);
            // The lists must be equally long before they are compared by index. Equal samples
            // alone would not be enough, as from and count decide which of them are played and
            // when.
            ASSERT_EQ(pieces.pieces.size(), whole.pieces.size());
            for (std::size_t i = 0; i < whole.pieces.size(); ++i) {
                EXPECT_EQ(pieces.pieces[i].from, whole.pieces[i].from);
                EXPECT_EQ(pieces.pieces[i].count, whole.pieces[i].count);
            }
        }
        ++songs;
    }
    EXPECT_GE(songs, 4);
}

TEST(SynthTest, ChannelsOfAPatternPlayTogether) {
    json j = SimpleSong();
    j["instruments"]["bass"] = {{"wave", "square"}, {"sustain", 5}, {"volume", 0.25}};
    // One note held through all eight rows under the lead. At 110 Hz a period is about 436
    // samples, so the 1100 samples measured below hold more than two of them and are sure to
    // include the high half of the square.
    j["patterns"][0]["channels"].push_back(
        {{"instrument", "bass"}, {"rows", {"A2", "-", "-", "-", "-", "-", "-", "-"}}});
    std::vector<float> s, intro;
    RenderSong(Song(j), s, intro);
    // Late in row 2, once the lead's tail is gone, only the bass sounds: a square of 0.25.
    EXPECT_NEAR(*std::max_element(s.begin() + 16900, s.begin() + 18000), 0.25f, 1e-4f);
}

struct BadCase {
    const char* what;
    const char* text;
    // How the first error must begin. It is compared as a prefix, so a case can stop before the
    // part of the message it does not care about.
    const char* message;
};

TEST(SynthTest, BadSoundsSayWhatAndWhere) {
    const BadCase cases[] = {
        {"no wave", R"({"freq": 440})", "test.json: wave: missing"},
        {"unknown wave", R"({"wave": "pulse"})", "test.json: wave: expected square, saw"},
        {"negative attack", R"({"wave": "sine", "attack": -0.1})",
         "test.json: attack: must be 0 or more (got -0.1)"},
        {"text for a number", R"({"wave": "sine", "decay": "long"})",
         "test.json: decay: expected a number"},
        {"duty above 1", R"({"wave": "square", "duty": 1.5})",
         "test.json: duty: must be from 0 to 1 (got 1.5)"},
        {"zero frequency", R"({"wave": "square", "freq": 0})",
         "test.json: freq: must be above 0 and at most 20000 (got 0)"},
        {"volume too high", R"({"wave": "saw", "volume": 2})", "test.json: volume: must be from 0"},
        {"negative vibrato", R"({"wave": "sine", "vibrato": {"depth": -1, "rate": 5}})",
         "test.json: vibrato.depth: must be from 0 to 1 (got -1)"},
        {"vibrato not an object", R"({"wave": "sine", "vibrato": 3})",
         "test.json: vibrato: expected {"},
        {"unknown key", R"({"wave": "sine", "lenght": 1})", "test.json: lenght: unknown key"},
        {"silent length", R"({"wave": "sine", "sustain": 0})", "test.json: lasts no time"},
        {"too long", R"({"wave": "sine", "sustain": 11})", "test.json: the sound lasts 11 s"},
        {"huge number", R"({"wave": "sine", "release": 1e400})", "test.json: release: must be"},
        {"not an object", R"([1, 2])", "test.json: expected a sound description"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        SoundDesc d;
        std::vector<LoadError> errors;
        json j;
        // 1e400 does not fit a double, and the JSON library throws for it instead of giving a
        // value. A case whose text does not parse is skipped, so the text of the others must be
        // well-formed JSON, wrong only in what it describes.
        try {
            j = json::parse(c.text);
        } catch (const json::exception&) {
            continue; // a number beyond double: the JSON reader refuses it first
        }
        EXPECT_FALSE(DecodeSound(j, "test.json", d, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_THAT(errors[0].message, ::testing::StartsWith(c.message));
    }
}

// Each documented bound is a bound: the value on it is taken, the next one past it is not.
TEST(SynthTest, SoundValuesOnTheirBoundsAreTakenAndJustPastThemRefused) {
    struct Bound {
        const char* on;   // a sound on the bound: decodes
        const char* past; // just past it: refused, naming the key
        const char* message;
    };
    // In the last pair the limit is on the sum of the stages, not on one key: 4 + 6 = 10 s is
    // taken and 10.01 s is refused.
    const Bound bounds[] = {
        {R"({"wave": "square", "freq": 20000})", R"({"wave": "square", "freq": 20000.5})",
         "test.json: freq: must be above 0 and at most 20000"},
        {R"({"wave": "square", "duty": 1})", R"({"wave": "square", "duty": 1.001})",
         "test.json: duty: must be from 0 to 1"},
        {R"({"wave": "square", "duty": 0})", R"({"wave": "square", "duty": -0.001})",
         "test.json: duty: must be from 0 to 1"},
        {R"({"wave": "saw", "volume": 1})", R"({"wave": "saw", "volume": 1.001})",
         "test.json: volume: must be from 0"},
        {R"({"wave": "sine", "sustainLevel": 1})", R"({"wave": "sine", "sustainLevel": 1.01})",
         "test.json: sustainLevel: must be from 0"},
        {R"({"wave": "sine", "vibrato": {"depth": 1, "rate": 1000}})",
         R"({"wave": "sine", "vibrato": {"depth": 1, "rate": 1000.5}})",
         "test.json: vibrato.rate: must be from 0"},
        {R"({"wave": "sine", "attack": 4, "sustain": 6})",
         R"({"wave": "sine", "attack": 4, "sustain": 6.01})", "test.json: the sound lasts"},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.on);
        SoundDesc d;
        std::vector<LoadError> errors;
        EXPECT_TRUE(DecodeSound(json::parse(b.on), "test.json", d, errors))
            << (errors.empty() ? "" : errors[0].message);
        // The errors are shared by both decodes, so they are emptied to make errors[0] come from
        // the second.
        errors.clear();
        EXPECT_FALSE(DecodeSound(json::parse(b.past), "test.json", d, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_THAT(errors[0].message, ::testing::StartsWith(b.message));
    }
}

TEST(SynthTest, BadSongsSayWhatAndWhere) {
    struct SongCase {
        const char* what;
        const char* pointer; // JSON pointer of the value to replace
        const char* value;
        const char* message;
    };
    // Each case spoils one value of SimpleSong(), so the rest is valid and the first error belongs
    // to that value. C9 and Cb0 are well-formed names just outside the range, notes 120 and 11
    // against 12 to 119, and so get a different message from "X", which is no note at all.
    const SongCase cases[] = {
        {"zero tempo", "/tempo", "0", "song.json: tempo: must be above 0"},
        {"negative tempo", "/tempo", "-120", "song.json: tempo: must be above 0"},
        {"fractional rows per beat", "/rowsPerBeat", "2.5",
         "song.json: rowsPerBeat: must be a whole number"},
        {"note above the range", "/patterns/0/channels/0/rows/3", "\"C9\"",
         "song.json: patterns[0].channels[0].rows[3]: note C9 is outside the instrument's range "
         "C0..B8"},
        {"note below the range", "/patterns/0/channels/0/rows/0", "\"Cb0\"",
         "song.json: patterns[0].channels[0].rows[0]: note Cb0 is outside"},
        {"not a note", "/patterns/0/channels/0/rows/1", "\"X\"",
         "song.json: patterns[0].channels[0].rows[1]: expected a note"},
        {"pattern out of the list", "/order/1", "3",
         "song.json: order[1]: pattern 3 is not in the list (there are 1)"},
        {"pattern one past the last", "/order/1", "1",
         "song.json: order[1]: pattern 1 is not in the list (there are 1)"},
        {"negative pattern", "/order/0", "-1",
         "song.json: order[0]: pattern -1 is not in the list"},
        {"empty order", "/order", "[]", "song.json: order: expected a list"},
        {"unknown instrument", "/patterns/0/channels/0/instrument", "\"piano\"",
         "song.json: patterns[0].channels[0].instrument: no instrument named \"piano\""},
        {"bad instrument", "/instruments/lead/release", "-1",
         "song.json: instruments.lead.release: must be 0 or more (got -1)"},
        {"no instruments", "/instruments", "{}", "song.json: instruments: expected"},
        {"channels of different lengths", "/patterns/0/channels/1",
         R"({"instrument": "lead", "rows": ["C4", "."]})",
         "song.json: patterns[0].channels[1].rows: has 2 rows, channel 0 has 8"},
        {"unknown key", "/speed", "3", "song.json: speed: unknown key"},
        {"too long", "/tempo", "0.01", "song.json: order: the song lasts"},
        {"loop not a bool", "/loop", "1", "song.json: loop: expected true or false"},
    };
    for (const SongCase& c : cases) {
        SCOPED_TRACE(c.what);
        json j = SimpleSong();
        // Assigning through a JSON pointer also creates what is not there: /speed adds a key, and
        // /patterns/0/channels/1 adds a second channel after the only one.
        j[json::json_pointer(c.pointer)] = json::parse(c.value);
        MusicDesc m;
        std::vector<LoadError> errors;
        EXPECT_FALSE(DecodeMusic(j, "song.json", m, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_THAT(errors[0].message, ::testing::StartsWith(c.message));
    }
    // A pointer can replace or add a value but not remove one, so the missing key has its own
    // case, with the whole message compared.
    json noTempo = SimpleSong();
    noTempo.erase("tempo");
    MusicDesc m;
    std::vector<LoadError> errors;
    EXPECT_FALSE(DecodeMusic(noTempo, "song.json", m, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].message, "song.json: tempo: missing (beats per minute)");
}

// A song's notes are bounded (rows times channels over its order): each costs the
// synthesiser memory, and a dense overlay song must not cost gigabytes.
TEST(SongBounds, RowsTimesChannelsAreBounded) {
    // One pattern of 64 rows by 16 channels is 1024 notes, so the number of repeats sets the
    // total: 256 give 262144, and 257 give 263168.
    auto song = [](int repeats) {
        json channel = {{"instrument", "lead"}, {"rows", json::array()}};
        for (int r = 0; r < 64; ++r)
            channel["rows"].push_back("C4");
        json pattern = {{"channels", json::array()}};
        for (int c = 0; c < 16; ++c)
            pattern["channels"].push_back(channel);
        json order = json::array();
        for (int i = 0; i < repeats; ++i)
            order.push_back(0);
        // 960 beats a minute at 64 rows a beat is 1024 rows a second, so even 257 repeats last
        // about 16 s and the limit on a song's length does not get in first.
        return json{{"tempo", 960},
                    {"rowsPerBeat", 64},
                    {"instruments", {{"lead", {{"wave", "square"}, {"sustain", 0.01}}}}},
                    {"patterns", {pattern}},
                    {"order", order}};
    };
    MusicDesc m;
    std::vector<LoadError> errors;
    EXPECT_TRUE(DecodeMusic(song(256), "song.json", m, errors)) // 262,144 notes
        << (errors.empty() ? "" : errors[0].message);
    EXPECT_FALSE(DecodeMusic(song(257), "song.json", m, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.back().message,
                ::testing::HasSubstr("song.json: order: the song plays 263168 rows times channels, "
                                     "more than 262144"));
}

} // namespace

namespace {

// A song plays at most four minutes round once: one on it decodes, one a row longer not.
TEST(SongBounds, ASongLastsAtMostItsBound) {
    // One beat a second and one row a beat, so the number of rows is the length in seconds. With a
    // single channel, 241 rows are far below the limit on notes, which leaves the length as the
    // only bound tested.
    auto song = [](int rows) {
        json channel = {{"instrument", "lead"}, {"rows", json::array()}};
        // Only the first row starts a note; the holds after it count towards the song's length
        // although the instrument itself sounds for just 0.01 s.
        for (int r = 0; r < rows; ++r)
            channel["rows"].push_back(r == 0 ? "C4" : "-");
        return json{{"tempo", 60},
                    {"rowsPerBeat", 1},
                    {"instruments", {{"lead", {{"wave", "square"}, {"sustain", 0.01}}}}},
                    {"patterns", json::array({json{{"channels", json::array({channel})}}})},
                    {"order", json::array({0})}};
    };
    MusicDesc m;
    std::vector<LoadError> errors;
    EXPECT_TRUE(DecodeMusic(song(240), "song.json", m, errors)) // a row a second: 240 s
        << (errors.empty() ? "" : errors[0].message);
    EXPECT_FALSE(DecodeMusic(song(241), "song.json", m, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.back().message,
                ::testing::HasSubstr("song.json: order: the song lasts 241 s, more than 240 s"));
}

} // namespace
