// The songs made after the first picture: what the engine asks of the sound before then is
// held and handed over in order, a song is made before its first play reaches the mixer,
// and no clip of the bank moves while songs are made.

#include "frontend/common/LateSongs.h"
#include "frontend/common/GameSession.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include <string>
#include <vector>

namespace {

using platform::AudioClip;
using platform::AudioSource;

// What reaches the mixer, one line a call; a play says whether its clip had samples.
class Recorder final : public platform::AudioOutput {
  public:
    explicit Recorder(const platform::SoundBank& bank) : bank_(bank) {}
    void Play(const AudioSource& s, const AudioClip& clip, bool loop) override {
        const platform::SoundClip* c = bank_.Find(clip.name);
        calls.push_back(Name(s) + " play " + clip.name + (loop ? " loop" : "") +
                        (c != nullptr && !c->samples.empty() ? "" : " (silent)"));
    }
    void Pause(const AudioSource& s) override { calls.push_back(Name(s) + " pause"); }
    void Resume(const AudioSource& s) override { calls.push_back(Name(s) + " resume"); }
    void Stop(const AudioSource& s) override { calls.push_back(Name(s) + " stop"); }
    void Release(const AudioSource& s) override { calls.push_back(Name(s) + " release"); }
    void MixerChanged(const std::string& p, float db) override {
        calls.push_back("mixer " + p + " " + std::to_string(static_cast<int>(db)));
    }
    std::vector<std::string> calls;

  private:
    static std::string Name(const AudioSource& s) { return s.group; }
    const platform::SoundBank& bank_;
};

struct LateSongsTest : ::testing::Test {
    LateSongsTest() {
        frontend::BootOptions boot;
        boot.builtInAssets = FIVELANES_ASSETS_DIR;
        session = std::make_unique<frontend::GameSession>(boot);
        songs.Load(session->engine().assets());
        a.group = "a";
        b.group = "b";
    }
    std::unique_ptr<frontend::GameSession> session;
    platform::SoundBank bank;
    Recorder out{bank};
    frontend::LateSongs songs{bank, out};
    std::vector<platform::LoadError> errors;
    AudioSource a, b;
};

TEST_F(LateSongsTest, SoundsWhenOpenedSongsWhenPlayedAndNoClipMoves) {
    // Every clip has its place from the start, and none has samples.
    const platform::SoundClip* coin = bank.Find("coin");
    const platform::SoundClip* menu = bank.Find("music_menu");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(coin->samples.empty());
    EXPECT_TRUE(menu->samples.empty());
    EXPECT_FALSE(coin->music);
    EXPECT_TRUE(menu->music);
    std::size_t songFiles = 0;
    for (const auto& clip : platform::FindClipFiles(session->engine().assets()))
        songFiles += clip.music ? 1 : 0;
    EXPECT_GE(songFiles, 2u);
    EXPECT_EQ(songs.songsLeft(), songFiles);

    songs.Open(errors); // the sounds, no song
    EXPECT_FALSE(coin->samples.empty());
    EXPECT_TRUE(menu->samples.empty());
    for (const auto& clip : platform::FindClipFiles(session->engine().assets()))
        if (clip.music) songs.Play(a, {clip.name}, true);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(songs.songsLeft(), 0u);
    EXPECT_EQ(bank.Find("coin"), coin);
    EXPECT_EQ(bank.Find("music_menu"), menu);
    EXPECT_FALSE(menu->samples.empty());
    EXPECT_TRUE(menu->music);
}

TEST_F(LateSongsTest, HeldCallsReachTheMixerInOrderWithTheirSongsMade) {
    songs.MixerChanged("volumeMusic", -6);
    songs.Play(a, {"music_menu"}, true);
    songs.Pause(a);
    songs.Play(b, {"coin"}, false);
    songs.Release(b); // gone before the hand-over: its calls go with it
    songs.Resume(a);
    songs.Stop(a);
    EXPECT_TRUE(out.calls.empty());

    songs.Open(errors);
    EXPECT_EQ(out.calls, (std::vector<std::string>{"mixer volumeMusic -6", "a play music_menu loop",
                                                   "a pause", "a resume", "a stop"}));
    const std::size_t left = songs.songsLeft(); // only the song played was made
    EXPECT_TRUE(bank.Find("music_level3")->samples.empty());

    // From now on straight through; a song not made yet is made before its play.
    out.calls.clear();
    songs.Play(b, {"music_level3"}, true);
    songs.Release(b);
    EXPECT_EQ(out.calls, (std::vector<std::string>{"b play music_level3 loop", "b release"}));
    EXPECT_EQ(songs.songsLeft(), left - 1);
}

// The splash of the game itself: its song is asked for when the scene loads, before any
// picture, and plays from the hand-over.
TEST_F(LateSongsTest, TheSplashSongPlaysOnceOpened) {
    platform::Engine& engine = session->engine();
    engine.SetAudioOutput(&songs);
    ASSERT_TRUE(engine.LoadSceneNow(0));
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(out.calls.empty());
    songs.Open(errors);
    ASSERT_FALSE(out.calls.empty());
    EXPECT_EQ(std::count(out.calls.begin(), out.calls.end(), "music play music_menu loop"), 1)
        << ::testing::PrintToString(out.calls);
    engine.SetAudioOutput(nullptr);
}

// Opening spread over calls (a page's frames, a budget of samples each) gives what one
// Open gives: every clip sample for sample, and the same calls in the same order, the
// ones made while it opens held until it is open.
TEST(LateSongsPaced, OpeningInPiecesMakesTheSameClipsAndCalls) {
    frontend::BootOptions boot;
    boot.builtInAssets = FIVELANES_ASSETS_DIR;
    AudioSource extra;
    extra.group = "extra";
    struct Opened {
        platform::SoundBank bank;
        std::vector<std::string> calls;
        int steps = 0;
    };
    // The splash asks for its song; `extra` plays a sound and a level's song once the
    // opening has begun.
    auto open = [&](std::size_t budget, Opened& out) {
        frontend::GameSession session(boot); // a first start each time
        platform::Engine& engine = session.engine();
        Recorder recorder(out.bank);
        frontend::LateSongs songs(out.bank, recorder);
        songs.Load(engine.assets());
        engine.SetAudioOutput(&songs);
        ASSERT_TRUE(engine.LoadSceneNow(0));
        engine.Frame(1.0 / 60);
        std::vector<platform::LoadError> errors;
        bool opened = budget == 0 ? (songs.Open(errors), true) : songs.OpenSome(budget, errors);
        songs.Play(extra, {"coin"}, false);
        songs.Play(extra, {"music_level3"}, true);
        for (out.steps = 1; !opened; ++out.steps) {
            EXPECT_TRUE(recorder.calls.empty());
            EXPECT_FALSE(songs.open());
            opened = songs.OpenSome(budget, errors);
        }
        EXPECT_TRUE(songs.open());
        EXPECT_TRUE(errors.empty());
        out.calls = recorder.calls;
        songs.Release(extra);
        engine.SetAudioOutput(nullptr);
    };
    Opened once; // 0: Open itself
    open(0, once);
    ASSERT_GE(std::count(once.calls.begin(), once.calls.end(), "music play music_menu loop"), 1);
    ASSERT_EQ(once.calls.back(), "extra play music_level3 loop");
    for (const std::size_t budget : {std::size_t{1}, std::size_t{4800}, std::size_t{200000},
                                     std::numeric_limits<std::size_t>::max()}) {
        SCOPED_TRACE(budget);
        Opened paced;
        open(budget, paced);
        EXPECT_EQ(paced.calls, once.calls);
        EXPECT_EQ(paced.steps > 1, budget < 1000000);
        ASSERT_EQ(paced.bank.size(), once.bank.size());
        for (std::size_t i = 0; i < once.bank.size(); ++i) {
            const platform::SoundClip& a = paced.bank.Get(i);
            const platform::SoundClip& b = once.bank.Get(i);
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.samples, b.samples) << a.name;
            EXPECT_EQ(a.intro, b.intro) << a.name;
            EXPECT_EQ(a.length, b.length) << a.name;
            ASSERT_EQ(a.pieces.size(), b.pieces.size()) << a.name;
            for (std::size_t p = 0; p < a.pieces.size(); ++p)
                EXPECT_TRUE(a.pieces[p].from == b.pieces[p].from &&
                            a.pieces[p].count == b.pieces[p].count)
                    << a.name << " piece " << p;
        }
    }
    EXPECT_FALSE(once.bank.Find("music_level3")->samples.empty());
}

// Only the songs a voice plays stay made: a song stopped (once its fade is heard) or left
// with its scene is emptied, and made again, in the same place, when it plays again.
TEST(LateSongsMemory, OnlyTheSongsVoicesHoldStayMade) {
    frontend::BootOptions boot;
    boot.builtInAssets = FIVELANES_ASSETS_DIR;
    frontend::GameSession session(boot);
    platform::Engine& engine = session.engine();
    platform::SoundBank bank;
    platform::Mixer mixer(bank);
    frontend::LateSongs songs(bank, mixer);
    std::vector<platform::LoadError> errors;
    songs.Load(engine.assets());
    songs.Open(errors);
    engine.SetAudioOutput(&songs);
    std::vector<float> out(2 * 4800);
    auto made = [&bank](const char* name) { return !bank.Find(name)->samples.empty(); };
    const platform::SoundClip* menuClip = bank.Find("music_menu");

    // The menu plays its song; the level's are not made.
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    engine.Frame(1.0 / 60);
    mixer.Mix(out.data(), 800);
    songs.EndFrame(mixer, errors);
    EXPECT_TRUE(made("music_menu"));
    EXPECT_FALSE(made("music_level3"));
    EXPECT_EQ(songs.songsMade(), 1u);

    // Into Level10: the menu's song fades out with its scene and then goes.
    ASSERT_TRUE(engine.LoadSceneNow("Level10"));
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(made("music_level3"));
    mixer.Mix(out.data(), 4800); // the fade, heard
    songs.EndFrame(mixer, errors);
    EXPECT_FALSE(made("music_menu"));
    EXPECT_TRUE(made("music_level3"));
    EXPECT_EQ(songs.songsMade(), 1u);
    songs.EndFrame(mixer, errors); // nothing more to forget
    EXPECT_EQ(songs.songsMade(), 1u);

    // Back to the menu: its song is made again where it was, and plays.
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    engine.Frame(1.0 / 60);
    mixer.Mix(out.data(), 4800);
    songs.EndFrame(mixer, errors);
    EXPECT_EQ(bank.Find("music_menu"), menuClip);
    EXPECT_TRUE(made("music_menu"));
    EXPECT_FALSE(made("music_level3"));
    EXPECT_TRUE(mixer.Holds(*menuClip));
    EXPECT_GT(mixer.activeVoices(), 0u);
    EXPECT_TRUE(errors.empty());
    engine.SetAudioOutput(nullptr);
}

} // namespace
