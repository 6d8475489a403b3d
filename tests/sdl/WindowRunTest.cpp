// The desktop game run as a player's machine runs it, without a display: SDL's dummy
// video driver and the software renderer draw exact pixels, so each screen is compared
// with its reference picture (tests/sdl/screens, redrawn on purpose by `make screens`);
// SDL's disk audio driver writes what the speakers would play.

#include "frontend/sdl/SdlCanvas.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

bool ReadPng(const fs::path& file, Image& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

std::string Quote(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string())
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A parameterised test's name holds a '/'.
std::string Safe(std::string name) {
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

class WindowRun : public ::testing::Test {
  protected:
    WindowRun() {
        dir = fs::path(FIVELANES_TEST_SCRATCH) /
              ("window-" + Safe(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "config");
    }
    // Runs `fivelanes --script SCRIPT` in `dir` with the dummy video driver and the
    // software renderer; `env` adds variables. Returns the exit status.
    int RunScript(const fs::path& script, const std::string& env,
                  const std::string& args = "--mute") {
        const std::string cmd =
            "cd " + Quote(dir) +
            " && env SDL_VIDEODRIVER=dummy XDG_CONFIG_HOME=" + Quote(dir / "config") + " " + env +
            " " + Quote(FIVELANES_EXE) + " --renderer software " + args + " --data-dir " +
            Quote(dir / "data") + " --script " + Quote(script) + " 2> " + Quote(dir / "stderr");
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string Stderr() const {
        std::ifstream in(dir / "stderr");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

class Screens : public WindowRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(Screens, MatchTheirReferencePicturesExactly) {
    const std::string name = GetParam();
    const fs::path screens = fs::path(FIVELANES_TEST_DIR) / "screens";
    ASSERT_EQ(RunScript(screens / (name + ".script"), "SDL_AUDIODRIVER=dummy"), 0) << Stderr();
    Image got, want;
    ASSERT_TRUE(ReadPng(dir / (name + ".png"), got)) << "no screenshot; " << Stderr();
    ASSERT_TRUE(ReadPng(screens / (name + ".png"), want))
        << "no reference picture: draw it with `make screens` and look at it";
    ASSERT_EQ(got.width, 1280);
    ASSERT_EQ(got.height, 720);
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    std::size_t differ = 0, first = 0;
    for (std::size_t i = 0; i < got.rgba.size(); i += 4)
        if (!std::equal(&got.rgba[i], &got.rgba[i] + 4, &want.rgba[i]) && differ++ == 0)
            first = i / 4;
    EXPECT_EQ(differ, 0u) << differ << " pixels differ, the first at x " << first % 1280 << " y "
                          << first / 1280 << "; the new picture is " << (dir / (name + ".png"))
                          << " (if the art changed on purpose: make screens)";
}

INSTANTIATE_TEST_SUITE_P(Desktop, Screens,
                         ::testing::Values("splash", "menu", "character_shop", "level1", "pause",
                                           "death", "interstitial"));

TEST_F(WindowRun, BadOptionsGetOneLineAndStatus2) {
    const std::pair<const char*, const char*> kBad[] = {
        {"--window 12x", "--window"},
        {"--window 0x100", "--window"},
        {"--window axb", "--window"},
        {"--renderer fast", "--renderer"},
        {"--frames 0", "--frames"},
        {"--frames x", "--frames"},
        {"--script /nonexistent/x.script", "no such script"},
        {"--replay x.replay --script y.script", "do not go together"}};
    for (const auto& [args, want] : kBad) {
        const std::string cmd = "env SDL_VIDEODRIVER=dummy " + Quote(FIVELANES_EXE) + " " + args +
                                " > /dev/null 2> " + Quote(dir / "stderr");
        const int rc = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 2) << args;
        const std::string err = Stderr();
        EXPECT_NE(err.find(want), std::string::npos) << args << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << args << ": " << err;
    }
}

TEST_F(WindowRun, FramesPrintsTheTimeToTheFirstFrameAndQuitsWithNoSoundDeviceWarnedOnce) {
    const std::string cmd =
        "cd " + Quote(dir) +
        " && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=nonexistent XDG_CONFIG_HOME=" +
        Quote(dir / "config") + " " + Quote(FIVELANES_EXE) +
        " --renderer software --frames 3 --data-dir " + Quote(dir / "data") + " > " +
        Quote(dir / "stdout") + " 2> " + Quote(dir / "stderr");
    const int rc = std::system(cmd.c_str());
    ASSERT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 0) << Stderr();
    std::ifstream in(dir / "stdout");
    std::ostringstream out;
    out << in.rdbuf();
    EXPECT_NE(out.str().find("first presented frame: "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("mean frame time: "), std::string::npos) << out.str();
    const std::string err = Stderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("without sound"), std::string::npos) << err;
    // The window's settings were saved on the way out.
    EXPECT_TRUE(fs::exists(dir / "config" / "fivelanes" / "desktop.json"));
}

// A window size beyond the display (here 10^9 pixels a side) opens, and is saved back,
// within the display's usable area: the dummy driver's display is 1024x768.
TEST_F(WindowRun, AWindowLargerThanTheDisplayOpensWithinIt) {
    fs::create_directories(dir / "config" / "fivelanes");
    std::ofstream(dir / "config" / "fivelanes" / "desktop.json")
        << R"({"format": 1, "window": [1000000000, 1000000000]})";
    const std::string cmd = "cd " + Quote(dir) +
                            " && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" +
                            Quote(dir / "config") + " " + Quote(FIVELANES_EXE) +
                            " --renderer software --mute --frames 3 --data-dir " +
                            Quote(dir / "data") + " > /dev/null 2> " + Quote(dir / "stderr");
    const int rc = std::system(cmd.c_str());
    ASSERT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 0) << Stderr();
    std::ifstream in(dir / "config" / "fivelanes" / "desktop.json");
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = saved.find("\"window\"");
    ASSERT_NE(at, std::string::npos) << saved;
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(saved.c_str() + saved.find('[', at), "[ %d , %d ]", &w, &h), 2) << saved;
    EXPECT_LE(w, 1024);
    EXPECT_LE(h, 768);
    EXPECT_GE(w, 320);
}

// An overlay's sprite files that no scene names are never decoded: a broken one stops
// nothing, and fifty big ones cost nothing.
TEST_F(WindowRun, AnOverlaysSpareSpritesAreNeverDecoded) {
    const fs::path overlay = dir / "overlay";
    fs::create_directories(overlay / "sprites");
    std::ofstream(overlay / "sprites" / "junk.json") << "not a sprite";
    for (int i = 0; i < 50; ++i)
        std::ofstream(overlay / "sprites" / ("spare" + std::to_string(i) + ".json"))
            << R"({"shape": "box", "size": [1024, 1024]})";
    const std::string cmd = "cd " + Quote(dir) +
                            " && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" +
                            Quote(dir / "config") + " " + Quote(FIVELANES_EXE) +
                            " --renderer software --mute --frames 30 --assets " + Quote(overlay) +
                            " --data-dir " + Quote(dir / "data") + " > /dev/null 2> " +
                            Quote(dir / "stderr");
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 0) << Stderr();
    EXPECT_EQ(Stderr().find("junk"), std::string::npos) << Stderr();
}

// SDL writes silence while a device is still paused, between its opening and its start,
// as fast as the disk driver runs without a delay: how much depends on the machine's load.
// The frames' sound begins at the first sample that is not zero (in sample frames).
std::size_t LeadingSilence(const fs::path& raw) {
    std::ifstream in(raw, std::ios::binary);
    std::size_t floats = 0;
    float v = 0.0f;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v) && v == 0.0f)
        ++floats;
    return floats / 2;
}

// Floats of silence at the end of a raw file (0 when it ends in sound).
std::size_t TrailingSilence(const fs::path& raw) {
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> buf(1 << 16);
    std::size_t zeros = 0;
    while (in) {
        in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size() * 4));
        const std::size_t n = static_cast<std::size_t>(in.gcount()) / 4;
        for (std::size_t i = 0; i < n; ++i)
            zeros = buf[i] == 0.0f ? zeros + 1 : 0;
    }
    return zeros;
}

// The peak of the raw stereo float samples SDL's disk driver wrote, from sample frame
// `from` on. In script mode the file holds, after that leading silence, exactly the
// frames' sound: 800 sample frames for each frame of 1/60 s.
float PeakOf(const fs::path& raw, std::size_t& samples, std::size_t from = 0) {
    std::ifstream in(raw, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from * 2 * sizeof(float)));
    std::vector<float> buf(1 << 16);
    float peak = 0.0f;
    samples = 0;
    while (in) {
        in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size() * 4));
        const std::size_t n = static_cast<std::size_t>(in.gcount()) / 4;
        samples += n;
        for (std::size_t i = 0; i < n; ++i)
            peak = std::max(peak, std::fabs(buf[i]));
    }
    return peak;
}

// A replay watched in the window runs the frames the headless check runs, at the speed
// they were recorded, and ends with the same verdict; closing the window stops it.
TEST_F(WindowRun, AReplayPlaysInTheWindowAtItsSpeedAndEndsWithTheHashCheck) {
    std::ofstream(dir / "run.scenario")
        << "seed 4\nload Level2\nuntil 0.5\nswipe up\nuntil 1.2\nswipe down\nuntil 2.0\n";
    const std::string exe = Quote(FIVELANES_EXE);
    const std::string record = "cd " + Quote(dir / "data") + " && " + exe +
                               " --headless --data-dir . --record ../run.replay ../run.scenario" +
                               " > /dev/null 2>&1";
    ASSERT_EQ(std::system(record.c_str()), 0);
    std::ifstream in(dir / "run.replay");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto swipe = text.find("t ended 640 400");
    ASSERT_NE(swipe, std::string::npos) << text;
    std::ofstream(dir / "other.replay")
        << text.substr(0, swipe) << "t ended 640 360" << text.substr(swipe + 15);

    auto watch = [&](const std::string& replay, const std::string& env) {
        const std::string cmd =
            "cd " + Quote(dir) +
            " && env SDL_VIDEODRIVER=dummy XDG_CONFIG_HOME=" + Quote(dir / "config") + " " + env +
            " " + exe + " --replay " + Quote(dir / replay) + " --window --renderer software > " +
            Quote(dir / "stdout") + " 2> " + Quote(dir / "stderr");
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    auto out = [&] {
        std::ifstream o(dir / "stdout");
        return std::string((std::istreambuf_iterator<char>(o)), std::istreambuf_iterator<char>());
    };

    // Every frame's sound went out, so every frame ran: 2 s of 48 kHz stereo.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(watch("run.replay", "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE=" +
                                      Quote(dir / "replay.raw")),
              0)
        << Stderr();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(out(), "replay matches\n");
    EXPECT_GE(seconds, 1.95); // never faster than it was played
    std::size_t samples = 0;
    PeakOf(dir / "replay.raw", samples, LeadingSilence(dir / "replay.raw"));
    // Once the last frame's sound is out the device closes, and until it has, SDL's disk
    // driver (with no delay) writes silence as fast as it can: on a loaded machine, whose
    // main thread may wait long for the processor there, seconds of it. That tail is not
    // the replay's: the count ends at the last sound.
    samples -= TrailingSilence(dir / "replay.raw");
    // None is missing. A loaded machine may let the device run dry between two late
    // frames, and SDL then writes silence: more samples, never fewer, and not many more.
    EXPECT_GE(static_cast<double>(samples), 2.0 * 48000 * 2 - 2 * 800.0);
    EXPECT_LE(static_cast<double>(samples), 2.0 * 48000 * 2 + 0.25 * 48000 * 2);

    EXPECT_EQ(watch("other.replay", "SDL_AUDIODRIVER=dummy"), 1);
    EXPECT_NE(Stderr().find("replay differs: the state after frame 60 is not the recorded one"),
              std::string::npos)
        << Stderr();

    // SDL turns SIGTERM into the window's quit event, as the close button is. The signal
    // goes once the replay is under way (its sound has begun: a tenth of a second of it),
    // not after a fixed sleep, which a loaded machine can spend before the window opens.
    const std::string closing =
        "cd " + Quote(dir) + " && rm -f closing.raw && (env SDL_VIDEODRIVER=dummy " +
        "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE=closing.raw " +
        "XDG_CONFIG_HOME=" + Quote(dir / "config") + " " + exe + " --replay run.replay " +
        "--window --renderer software 2> stderr & pid=$!; " +
        "for i in $(seq 300); do [ \"$(stat -c %s closing.raw 2>/dev/null || echo 0)\" -gt 38400 "
        "] " +
        "&& break; sleep 0.05; done; kill -TERM $pid; wait $pid)";
    const int rc = std::system(closing.c_str());
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 1);
    EXPECT_NE(Stderr().find("the window was closed: replay stopped after frame"), std::string::npos)
        << Stderr();
}

// A replay's frame of a thousand seconds is waited out with the window served: SIGTERM,
// SIGINT (and the close button, the same event) end it at once, and its sound is one
// frame's worth, not a thousand seconds of samples.
TEST_F(WindowRun, ALongFrameOfAReplayKeepsServingTheWindow) {
    std::ofstream(dir / "long.replay")
        << "fivelanes-replay 2\nscene Level1\nrandom 1 3 0\nstore {\"ints\":{},\"floats\":{}}\n"
           "d 1000\nf 2\nend 2 0000000000000000\n";
    for (const char* signal : {"TERM", "INT"}) {
        // SDL takes the signals once its window is up: until the process ends, the signal
        // comes again every half second, for 15 s at most (a window that sleeps through
        // the frame is then killed, and its status is not 1). A job started with & has
        // SIGINT ignored, as a terminal's Ctrl-C has it not: back to its default first.
        const std::string cmd =
            "cd " + Quote(dir) + " && (env --default-signal=INT SDL_VIDEODRIVER=dummy " +
            "SDL_AUDIODRIVER=dummy " + "XDG_CONFIG_HOME=" + Quote(dir / "config") + " " +
            Quote(FIVELANES_EXE) +
            " --replay long.replay --window --renderer software 2> stderr & pid=$!; sleep 2; " +
            "for i in $(seq 30); do kill -" + signal + " $pid 2> /dev/null || break; sleep 0.5; " +
            "done; kill -KILL $pid 2> /dev/null; wait $pid)";
        const auto start = std::chrono::steady_clock::now();
        const int rc = std::system(cmd.c_str());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 1) << signal;
        EXPECT_LT(seconds, 20.0) << signal;
        EXPECT_NE(Stderr().find("the window was closed: replay stopped after frame 1 of 2"),
                  std::string::npos)
            << signal << ": " << Stderr();
    }
}

// While the rewarded ad covers the window, the swipes of the script never reach the game;
// the run's replay, which plays with no ad on screen, holds only what the game saw.
TEST_F(WindowRun, InputEatenByAFullWindowAdIsLeftOutOfTheReplay) {
    // The window's simulated ads load in 1.5 s and reward after 5 s on screen.
    std::ofstream(dir / "ad.script") << "seed 3\nstore int ShoweFirst 1\nnetwork lan\n"
                                        "load Level2\nframes 120\nclick PauseButton\n"
                                        "click PauseScreen/Revive\nframes 2\nswipe up\n"
                                        "swipe up\nframes 320\nexpect timeScale == 1\n"
                                        "swipe down\nframes 30\n"
                                        "expect objects[Player].position == [-1.5, 0, 0]\n";
    ASSERT_EQ(RunScript(dir / "ad.script", "SDL_AUDIODRIVER=dummy"), 0) << Stderr();
    const fs::path replay = dir / "data" / "replays" / "last.replay";
    std::ifstream in(replay);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("\nt "), std::string::npos) << text;
    const std::string cmd = "cd " + Quote(dir) + " && " + Quote(FIVELANES_EXE) + " --replay " +
                            Quote(replay) + " > stdout 2> stderr";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Stderr();
}

// The coin clip's own peak, as the synthesiser renders it from the game's assets.
float CoinPeak() {
    platform::Registry registry;
    platform::AssetLibrary assets(registry);
    assets.AddFolder(FIVELANES_ASSETS_DIR);
    platform::SoundBank bank;
    std::vector<platform::LoadError> errors;
    bank.Load(assets, errors);
    const platform::SoundClip* coin = bank.Find("coin");
    if (coin == nullptr) return -1.0f;
    float peak = 0.0f;
    for (const platform::Sample s : coin->samples)
        peak = std::max(peak, std::fabs(static_cast<float>(s) * platform::kSampleUnit));
    return peak;
}

TEST_F(WindowRun, ACoinPickupIsHeardAtTheSoundsGainAndNothingOnceTheSliderIsAtItsMinimum) {
    const float coin = CoinPeak();
    ASSERT_GT(coin, 0.01f);
    const fs::path scripts = fs::path(FIVELANES_TEST_DIR) / "audio";
    const std::string disk = "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE=";
    ASSERT_EQ(RunScript(scripts / "coin.script", disk + Quote(dir / "coin.raw"), ""), 0)
        << Stderr();
    // The menu's first frame starts its music before its audio settings turn it down;
    // from the second frame on, only the coin sounds.
    constexpr std::size_t kFrame = 800;
    std::size_t samples = 0;
    const float heard =
        PeakOf(dir / "coin.raw", samples, LeadingSilence(dir / "coin.raw") + kFrame);
    ASSERT_GT(samples, 0u);
    // The script sets the sounds to -6 dB: a gain of 10^(-6/20).
    EXPECT_NEAR(heard, coin * std::pow(10.0f, -6.0f / 20.0f), 1e-4f) << "coin peak " << coin;

    ASSERT_EQ(RunScript(scripts / "coin_silent.script", disk + Quote(dir / "silent.raw"), ""), 0)
        << Stderr();
    // After the menu's five frames (two, the press's two, one more): nothing.
    EXPECT_EQ(PeakOf(dir / "silent.raw", samples, LeadingSilence(dir / "silent.raw") + 5 * kFrame),
              0.0f);
    EXPECT_GT(samples, 0u);
}

} // namespace

namespace {

// A screenshot is written as every file of the game: links planted at its name and at the
// name of the old temporary file beside it never make it write outside the folder.
TEST(Screenshot, IsWrittenWholeAndNeverThroughAPlantedLink) {
    const fs::path dir = fs::path(FIVELANES_TEST_SCRATCH) / "screenshot-links";
    const fs::path outside = fs::path(FIVELANES_TEST_SCRATCH) / "screenshot-outside";
    fs::remove_all(dir);
    fs::remove_all(outside);
    fs::create_directories(dir);
    fs::create_directories(outside);
    for (const char* name : {"shot.png", "shot.png.part"}) {
        std::ofstream(outside / name) << "precious";
        fs::create_symlink(outside / name, dir / name);
    }
    std::vector<std::uint8_t> rgba(4 * 3 * 2, 0);
    rgba[0] = 255;
    rgba[3] = 255;
    std::string error;
    ASSERT_TRUE(desktop::WritePng(dir / "shot.png", 3, 2, rgba, error)) << error;
    for (const char* name : {"shot.png", "shot.png.part"}) {
        std::ifstream in(outside / name);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "precious") << name;
    }
    EXPECT_FALSE(fs::is_symlink(dir / "shot.png"));
    Image back;
    ASSERT_TRUE(ReadPng(dir / "shot.png", back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.rgba, rgba);
    fs::remove_all(dir);
    fs::remove_all(outside);
}

} // namespace
