// The mixer: voices per play, pause and resume per source, the groups' decibels, looping,
// the front end's switches; and the sound bank as the engine and its scenes use it.

#include "EngineFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using platform::AudioClip;
using platform::AudioSource;
using platform::Mixer;
using platform::SoundBank;
using platform::SoundDesc;
using platform::Wave;

constexpr std::size_t kRate = Mixer::kSampleRate;
// Clips are kept in 16 bits: a level is exact to within a step of them.
constexpr float kStep = platform::kSampleUnit;

// A square of one level: every sample is +-level while it sounds.
SoundDesc Flat(float level, float freq, float seconds) {
    SoundDesc d;
    d.wave = Wave::Square;
    d.freq = freq;
    d.sustain = seconds;
    d.volume = level;
    return d;
}

class MixerTest : public ::testing::Test {
  protected:
    MixerTest() {
        bank.Add("low", Flat(0.5f, 100, 2));
        bank.Add("high", Flat(0.25f, 1000, 2));
        bank.Add("short", Flat(0.5f, 440, 0.01f));
        platform::MusicDesc song;
        std::vector<platform::LoadError> errors;
        EXPECT_TRUE(platform::DecodeMusic(nlohmann::json::parse(R"({
            "tempo": 150, "instruments": {"i": {"wave": "sine", "attack": 0.01, "sustain": 9,
                                                  "release": 0.2, "volume": 0.5}},
            "patterns": [{"channels": [{"instrument": "i", "rows": ["C4", "-", "E4", "-"]}]}],
            "order": [0], "loop": true})"),
                                          "song.json", song, errors));
        bank.Add("song", song);
        music.group = "music";
    }

    // `seconds` of output, as one block per 10 ms, as a front end pulls it.
    std::vector<float> Pull(Mixer& m, double seconds) {
        const std::size_t frames = static_cast<std::size_t>(seconds * kRate);
        std::vector<float> out(2 * frames);
        for (std::size_t done = 0; done < frames;) {
            const std::size_t n = std::min<std::size_t>(480, frames - done);
            m.Mix(out.data() + 2 * done, n);
            done += n;
        }
        return out;
    }
    static float Peak(const std::vector<float>& s, std::size_t from = 0) {
        float p = 0.0f;
        for (std::size_t i = from; i < s.size(); ++i)
            p = std::max(p, std::fabs(s[i]));
        return p;
    }

    SoundBank bank;
    AudioSource a, b, music;
};

TEST_F(MixerTest, SilenceIsZerosAndAPlayEndsOnItsOwn) {
    Mixer m(bank);
    std::vector<float> out(2 * 512, 1.0f);
    m.Mix(out.data(), 512);
    EXPECT_EQ(Peak(out), 0.0f);
    EXPECT_EQ(m.activeVoices(), 0u);

    m.Play(a, AudioClip{"short"}, false);
    m.Play(a, AudioClip{"nothing of that name"}, false);
    m.Play(a, AudioClip{}, false);
    EXPECT_EQ(m.activeVoices(), 1u);
    const auto played = Pull(m, 0.02);
    EXPECT_NEAR(Peak(played), 0.5f, kStep);
    EXPECT_EQ(Peak(played, 2 * 480), 0.0f); // 10 ms of sound, then nothing
    EXPECT_EQ(m.activeVoices(), 0u);
}

TEST_F(MixerTest, OneShotsPlayOverEachOtherAndEveryChannelGetsThem) {
    Mixer m(bank);
    m.Play(a, AudioClip{"low"}, false);
    m.Play(a, AudioClip{"low"}, false);
    EXPECT_EQ(m.activeVoices(), 2u);
    const auto out = Pull(m, 0.01);
    // Two in phase: 1.0, softened by the clipper but in -1..1; left and right alike.
    EXPECT_GT(out[2 * 100], 0.8f);
    EXPECT_LE(Peak(out), 1.0f);
    for (std::size_t i = 0; i < out.size(); i += 2)
        ASSERT_EQ(out[i], out[i + 1]);
}

TEST_F(MixerTest, GroupsPlayAtTheirDecibels) {
    struct Case {
        float musicDb, soundsDb;
    };
    for (const Case c : {Case{0, 0}, Case{-15, 0}, Case{0, -15}, Case{-15, -15}, Case{-80, 0}}) {
        SCOPED_TRACE(std::to_string(c.musicDb) + " / " + std::to_string(c.soundsDb));
        Mixer m(bank);
        m.MixerChanged("volumeMusic", c.musicDb);
        m.MixerChanged("volumeSounds", c.soundsDb);
        const float musicGain = c.musicDb <= -80 ? 0.0f : std::pow(10.0f, c.musicDb / 20.0f);
        const float soundsGain = std::pow(10.0f, c.soundsDb / 20.0f);
        EXPECT_NEAR(m.groupGain("music"), musicGain, 1e-6f);
        m.Play(a, AudioClip{"low"}, false); // a sound
        EXPECT_NEAR(Peak(Pull(m, 0.05)), 0.5f * soundsGain, kStep);
        m.Stop(a);
        Pull(m, 0.05);
        m.Play(music, AudioClip{"low"}, true); // the same clip in the music group
        EXPECT_NEAR(Peak(Pull(m, 0.05)), 0.5f * musicGain, kStep);
    }
}

TEST_F(MixerTest, AGainChangeRampsInsteadOfJumping) {
    Mixer m(bank);
    m.Play(a, AudioClip{"low"}, false);
    Pull(m, 0.1);
    m.MixerChanged("volumeSounds", -15);
    const auto out = Pull(m, 0.1);
    EXPECT_GT(std::fabs(out[2 * 100]), 0.3f); // 2 ms in: still on its way down
    EXPECT_NEAR(Peak(out, 2 * 480), 0.5f * std::pow(10.0f, -0.75f), kStep);
}

TEST_F(MixerTest, PausingOneSourceLeavesAnotherPlayingAndResumesWhereItWas) {
    Mixer together(bank), alone(bank), reference(bank);
    together.Play(a, AudioClip{"low"}, false);
    together.Play(b, AudioClip{"high"}, false);
    alone.Play(b, AudioClip{"high"}, false);
    Pull(together, 0.1);
    Pull(alone, 0.1);
    together.Pause(a);
    EXPECT_EQ(together.activeVoices(), 1u);
    // After the 5 ms fade, only b: exactly what b alone plays.
    auto t = Pull(together, 0.3);
    auto s = Pull(alone, 0.3);
    for (std::size_t i = 2 * 480; i < t.size(); ++i)
        ASSERT_EQ(t[i], s[i]) << i;

    // a held its place: paused 0.1 s in (and 5 ms of fade), resumed, it goes on from there.
    together.Resume(a);
    together.Pause(b);
    EXPECT_EQ(together.activeVoices(), 1u);
    t = Pull(together, 0.2);
    const auto& low = bank.Find("low")->samples;
    const std::size_t at = kRate / 10 + 240;
    for (std::size_t i = 2 * 480; i < t.size(); i += 2)
        ASSERT_EQ(t[i], static_cast<float>(low[at + i / 2]) * platform::kSampleUnit) << i;
}

TEST_F(MixerTest, StopEndsOnlyThatSourceAndALoopingPlayReplacesTheSourcesLastOne) {
    Mixer m(bank);
    m.Play(a, AudioClip{"low"}, false);
    m.Play(b, AudioClip{"high"}, false);
    m.Stop(a);
    EXPECT_EQ(m.activeVoices(), 1u);
    EXPECT_NEAR(Peak(Pull(m, 0.1), 2 * 480), 0.25f, kStep);

    m.Play(music, AudioClip{"song"}, true);
    m.Play(music, AudioClip{"song"}, true);   // the scene's music, started again
    m.Play(music, AudioClip{"short"}, false); // a one-shot on it plays over
    EXPECT_EQ(m.activeVoices(), 3u);
}

TEST_F(MixerTest, LoopingMusicGoesOnPastItsEndWithoutAClick) {
    Mixer m(bank);
    m.Play(music, AudioClip{"song"}, true);
    const std::size_t length = bank.Find("song")->length;
    const auto out = Pull(m, 3.0 * static_cast<double>(length) / kRate);
    EXPECT_EQ(m.activeVoices(), 1u);
    float step = 0.0f;
    for (std::size_t i = 2; i < out.size(); i += 2)
        step = std::max(step, std::fabs(out[i] - out[i - 2]));
    // A sine at 330 Hz and 0.5 moves at most this far in a sample, seams included.
    EXPECT_LT(step, 2.0f * 3.14159f * 330.0f / kRate * 0.5f * 1.05f);
    EXPECT_GT(std::fabs(out[2 * (length + 10)]), 0.0f);
}

TEST_F(MixerTest, ASongPlaysItsKeptRowsInOrderRoundAndRound) {
    platform::MusicDesc m;
    std::vector<platform::LoadError> errors;
    ASSERT_TRUE(platform::DecodeMusic(nlohmann::json::parse(R"({
        "tempo": 240, "instruments": {"i": {"wave": "sine", "sustain": 0.02, "volume": 0.5}},
        "patterns": [{"channels": [{"instrument": "i", "rows": ["C4", ".", "E4", "."]}]},
                     {"channels": [{"instrument": "i", "rows": ["G4", "C4", ".", "."]}]}],
        "order": [0, 1, 0, 0, 1], "loop": true})"),
                                      "song.json", m, errors));
    bank.Add("repeats", m);
    const platform::SoundClip& clip = *bank.Find("repeats");
    ASSERT_TRUE(clip.intro.empty());
    ASSERT_GT(clip.pieces.size(), 2u);
    ASSERT_LT(clip.samples.size(), clip.length / 2);
    const std::vector<platform::Sample> flat = clip.Flat();
    ASSERT_EQ(flat.size(), clip.length);

    Mixer mixer(bank);
    mixer.Play(music, AudioClip{"repeats"}, true);
    const auto out = Pull(mixer, 2.5 * static_cast<double>(clip.length) / kRate);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < out.size() / 2; ++i)
        if (out[2 * i] != static_cast<float>(flat[i % flat.size()]) * kStep) ++wrong;
    EXPECT_EQ(wrong, 0u);
}

TEST_F(MixerTest, ManyVoicesStayInsideTheRange) {
    Mixer m(bank);
    for (int i = 0; i < 40; ++i) // more than there are voices: the oldest give way
        m.Play(a, AudioClip{"low"}, false);
    EXPECT_EQ(m.activeVoices(), Mixer::kMaxVoices);
    const auto out = Pull(m, 0.1);
    EXPECT_LE(Peak(out), 1.0f);
    EXPECT_GT(Peak(out), 0.99f);
}

TEST_F(MixerTest, MuteLetsTimePassSuspendHoldsItAndMasterScales) {
    Mixer muted(bank), suspended(bank), plain(bank);
    plain.SetMasterGain(0.5f);
    for (Mixer* m : {&muted, &suspended, &plain})
        m->Play(a, AudioClip{"short"}, false);
    muted.SetMuted(true);
    suspended.SetSuspended(true);
    EXPECT_EQ(Peak(Pull(suspended, 0.05)), 0.0f);
    EXPECT_EQ(suspended.activeVoices(), 1u);
    suspended.SetSuspended(false);
    EXPECT_NEAR(Peak(Pull(suspended, 0.05)), 0.5f, kStep); // the whole sound, still to come
    EXPECT_LT(Peak(Pull(muted, 0.05)), 0.5f);              // faded out in 5 ms
    EXPECT_EQ(muted.activeVoices(), 0u);                   // and over meanwhile

    EXPECT_NEAR(Peak(Pull(plain, 0.05)), 0.25f, kStep);
}

// The sum of the voices passes unchanged up to the knee (0.8) and above it bends toward
// 1 along 0.8 + 0.2 tanh((x - 0.8) / 0.2), the same for either sign: louder sums stay
// louder, and nothing ever reaches a hard edge (a hard clip would square the wave off,
// which a player hears as a crackle).
TEST_F(MixerTest, TheSumBendsAboveTheKneeAndNeverClips) {
    struct Case {
        int voices;
        float level; // of each, in phase
    };
    float last = 0.0f;
    for (const Case c : {Case{1, 0.5f}, Case{2, 0.4f}, Case{2, 0.45f}, Case{2, 0.5f}, Case{3, 0.5f},
                         Case{4, 0.5f}}) {
        const float sum = static_cast<float>(c.voices) * c.level;
        SCOPED_TRACE(sum);
        SoundBank one;
        one.Add("flat", Flat(c.level, 100, 1));
        Mixer m(one);
        for (int i = 0; i < c.voices; ++i)
            m.Play(a, AudioClip{"flat"}, false);
        const auto out = Pull(m, 0.02);
        const float want = sum <= 0.8f ? sum : 0.8f + 0.2f * std::tanh((sum - 0.8f) / 0.2f);
        float high = 0.0f, low = 0.0f;
        for (float v : out) {
            high = std::max(high, v);
            low = std::min(low, v);
        }
        EXPECT_NEAR(high, want, 4 * kStep * static_cast<float>(c.voices));
        EXPECT_NEAR(low, -want, 4 * kStep * static_cast<float>(c.voices));
        EXPECT_LT(high, 1.0f);
        EXPECT_GT(high, last);
        last = high;
    }
}

// The decibels of a group: 10^(dB/20), silence at -80 and below and for what is not a
// number, and at most +24 dB however large the stored value.
TEST_F(MixerTest, DecibelsGiveTheirGainWithinTheirBounds) {
    struct Case {
        float db, gain;
    };
    for (const Case c :
         {Case{0, 1}, Case{-6, 0.501187f}, Case{6, 1.995262f}, Case{-79, 1.122018e-4f},
          Case{-80, 0}, Case{-200, 0}, Case{std::nanf(""), 0}, Case{24, 15.848932f},
          Case{60, 15.848932f}, Case{INFINITY, 15.848932f}}) {
        Mixer m(bank);
        m.MixerChanged("volumeSounds", c.db);
        EXPECT_NEAR(m.groupGain("sounds"), c.gain, c.gain * 1e-5f) << c.db;
    }
}

// Past the voices there are, a play takes the oldest sound's voice, never the music's:
// the music goes on under a burst of sounds.
TEST_F(MixerTest, ABurstOfSoundsTakesTheOldestSoundsVoiceAndLeavesTheMusic) {
    SoundBank own;
    own.Add("music", Flat(0.125f, 100, 2));
    own.Add("long", Flat(0.25f, 100, 2));
    own.Add("short", Flat(0.25f, 1000, 0.01f));
    Mixer m(own);
    m.Play(music, AudioClip{"music"}, true);
    m.Play(a, AudioClip{"long"}, false); // the oldest sound
    for (std::size_t i = 0; i < Mixer::kMaxVoices - 1; ++i)
        m.Play(b, AudioClip{"short"}, false);
    EXPECT_EQ(m.activeVoices(), Mixer::kMaxVoices);
    Pull(m, 0.05); // the short ones are over
    // The music alone is left: the long sound gave its voice to the last short one.
    EXPECT_NEAR(Peak(Pull(m, 0.05)), 0.125f, kStep);
}

// ---- The bank and the engine ---------------------------------------------------------

using testing_engine::EngineTest;

TEST_F(EngineTest, TheBankHoldsSoundsAndMusicAndSoundsComeFirst) {
    std::filesystem::create_directories(dir / "music");
    Write("music/tune.json", R"({"tempo": 120, "instruments": {"i": {"wave": "sine"}},
        "patterns": [{"channels": [{"instrument": "i", "rows": ["C4", "-", "-", "-"]}]}],
        "order": [0]})");
    Write("music/beep.json", R"({"tempo": 120, "instruments": {"i": {"wave": "sine"}},
        "patterns": [{"channels": [{"instrument": "i", "rows": ["C4"]}]}], "order": [0]})");
    SoundBank bank;
    std::vector<platform::LoadError> errors;
    ASSERT_TRUE(bank.Load(engine->assets(), errors)) << errors[0].message;
    ASSERT_EQ(bank.size(), 2u);
    ASSERT_NE(bank.Find("tune"), nullptr);
    EXPECT_TRUE(bank.Find("tune")->music);
    EXPECT_EQ(bank.Find("tune")->length, 4u * 6000u);
    ASSERT_NE(bank.Find("beep"), nullptr);
    EXPECT_FALSE(bank.Find("beep")->music);
    EXPECT_EQ(bank.Find("beep")->samples.size(), 4800u); // 0.1 s of sustain

    // A bad file is reported with its place; the good ones still play.
    Write("sounds/bad.json", R"({"wave": "sine", "attack": -1})");
    errors.clear();
    EXPECT_FALSE(bank.Load(engine->assets(), errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].message, ::testing::HasSubstr("bad.json: attack: must be 0 or more"));
    EXPECT_NE(bank.Find("tune"), nullptr);
}

TEST_F(EngineTest, ASceneNamingABadSoundDoesNotLoad) {
    std::filesystem::create_directories(dir / "music");
    Write("music/song.json", R"({"tempo": 120, "instruments": {"i": {"wave": "sine"}},
        "patterns": [{"channels": [{"instrument": "i", "rows": ["C4", "Z9"]}]}],
        "order": [0, 2]})");
    Write("scenes/Main.json", R"({"objects": [{"name": "M", "components": [
        {"type": "AudioSource", "group": "music", "clip": "song", "loop": true}]}]})");
    std::vector<platform::LoadError> errors;
    EXPECT_FALSE(engine->LoadSceneNow("Main", &errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0].message,
                ::testing::EndsWith("song.json: patterns[0].channels[0].rows[1]: expected a note "
                                    "(\"C4\", \"F#3\", \"Bb2\"), \"-\" or \".\""));
    EXPECT_THAT(errors[1].message,
                ::testing::EndsWith("song.json: order[1]: pattern 2 is not in the list (there "
                                    "are 1)"));
}

TEST_F(EngineTest, TheMixerHearsTheVolumesSetBeforeItAndSourcesLetGoAsTheyGo) {
    SoundBank bank;
    std::vector<platform::LoadError> errors;
    ASSERT_TRUE(bank.Load(engine->assets(), errors));
    engine->mixer().SetFloat("volumeMusic", -15.0f);
    Mixer mixer(bank);
    engine->SetAudioOutput(&mixer);
    EXPECT_NEAR(mixer.groupGain("music"), std::pow(10.0f, -0.75f), 1e-6f);
    EXPECT_EQ(mixer.groupGain("sounds"), 1.0f);

    LoadScene(R"([{"name": "M", "components": [
        {"type": "AudioSource", "group": "music", "clip": "beep", "loop": true}]},
        {"name": "Fx", "components": [{"type": "AudioSource"}]},
        {"name": "Paused", "components": [{"type": "AudioSource"}]}])");
    EXPECT_EQ(mixer.activeVoices(), 1u);
    auto* fx = engine->FindByPath("Fx")->GetComponent<AudioSource>();
    auto* paused = engine->FindByPath("Paused")->GetComponent<AudioSource>();
    fx->PlayOneShot(AudioClip{"beep"});
    paused->PlayOneShot(AudioClip{"beep"});
    paused->Pause();
    EXPECT_EQ(mixer.activeVoices(), 2u);
    std::vector<float> out(2 * 480);
    mixer.Mix(out.data(), 480);

    // The objects go with their scene: the music stops, and so does what nobody can
    // resume any more, but the one-shot plays to its end, 0.1 s after it began.
    LoadScene("[]", "Other");
    EXPECT_EQ(mixer.activeVoices(), 1u);
    for (int i = 0; i < 8; ++i)
        mixer.Mix(out.data(), 480);
    EXPECT_EQ(mixer.activeVoices(), 1u);
    EXPECT_GT(std::fabs(out[2 * 479]), 0.1f);
    for (int i = 0; i < 2; ++i)
        mixer.Mix(out.data(), 480);
    EXPECT_EQ(mixer.activeVoices(), 0u);
    engine->SetAudioOutput(nullptr);
}

TEST_F(EngineTest, AOneShotSourceMarkedToPlayOnCreateSoundsOnceAsItsObjectFirstComesUp) {
    SoundBank bank;
    std::vector<platform::LoadError> errors;
    ASSERT_TRUE(bank.Load(engine->assets(), errors));
    Mixer mixer(bank);
    engine->SetAudioOutput(&mixer);
    Write("templates/Pop.json", R"({"name": "Pop", "components": [
        {"type": "AudioSource", "clip": "beep", "playOnCreate": true}]})");
    // A screen hidden at load plays when it first opens, not before; a plain one-shot
    // source keeps quiet until it is told.
    LoadScene(R"([{"name": "Quiet", "components": [{"type": "AudioSource", "clip": "beep"}]},
        {"name": "Screen", "active": false, "components": [
            {"type": "AudioSource", "clip": "beep", "playOnCreate": true}]}])");
    const auto count = [&](const std::string& line) {
        return std::count(engine->events().begin(), engine->events().end(), line);
    };
    Frame();
    EXPECT_EQ(mixer.activeVoices(), 0u);
    platform::GameObject* screen = engine->FindByPath("Screen");
    screen->SetActive(true);
    Frame();
    EXPECT_EQ(count("audio Screen play beep"), 1);
    EXPECT_EQ(mixer.activeVoices(), 1u);
    // Shown again, it was created already: no second play.
    screen->SetActive(false);
    Frame();
    screen->SetActive(true);
    Frame();
    EXPECT_EQ(count("audio Screen play beep"), 1);
    // A spawned effect plays as it comes, each one its own voice.
    const platform::TemplateRef pop{"Pop", engine->assets().Template("Pop", errors)};
    ASSERT_FALSE(pop.empty());
    engine->Spawn(pop, {0, 0, 0});
    engine->Spawn(pop, {0, 0, 0});
    EXPECT_EQ(count("audio Pop play beep"), 2);
    EXPECT_EQ(mixer.activeVoices(), 3u);
    EXPECT_EQ(count("audio Quiet play beep"), 0);
    engine->SetAudioOutput(nullptr);
}

} // namespace
