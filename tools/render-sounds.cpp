// Writes every sound and song of the asset folders as a 16-bit 48 kHz WAV file, to listen
// to or to look at (`sox hit.wav -n spectrogram -o hit.png`). A song is written twice
// round, so that the seam of a looping one can be heard.
//
//   fivelanes-sounds [--assets DIR]... OUTDIR [NAME...]

#include "platform/assets/AssetLibrary.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"
#include "platform/core/LoadError.h"
#include "platform/scene/PlatformComponents.h"
#include "platform/scene/Registry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

void Put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xffff));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& file, const std::vector<platform::Sample>& samples) {
    std::ofstream out(file, std::ios::binary);
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, platform::kSynthRate);
    Put32(out, platform::kSynthRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    // The file's full scale is 1, the clips' 2.
    for (platform::Sample s : samples)
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(
                       std::clamp(2 * static_cast<int>(s), -32767, 32767))));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    platform::Registry registry;
    platform::RegisterPlatformComponents(registry);
    platform::AssetLibrary assets(registry);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::filesystem::path outDir;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--assets" && i + 1 < args.size())
            assets.AddFolder(args[++i]);
        else if (outDir.empty())
            outDir = args[i];
        else
            names.push_back(args[i]);
    }
    if (outDir.empty()) {
        std::cerr << "usage: fivelanes-sounds [--assets DIR]... OUTDIR [NAME...]\n";
        return 2;
    }
    assets.AddFolder(FIVELANES_ASSETS_DIR);
    platform::SoundBank bank;
    std::vector<platform::LoadError> errors;
    const bool ok = bank.Load(assets, errors);
    for (const auto& e : errors)
        std::cerr << e.message << "\n";
    std::filesystem::create_directories(outDir);
    int written = 0;
    for (std::size_t i = 0; i < bank.size(); ++i) {
        const platform::SoundClip& clip = bank.Get(i);
        if (!names.empty() && std::find(names.begin(), names.end(), clip.name) == names.end())
            continue;
        const std::vector<platform::Sample> once = clip.Flat();
        std::vector<platform::Sample> samples = once;
        if (clip.music) { // twice round, the first time as it starts
            std::copy(clip.intro.begin(), clip.intro.end(), samples.begin());
            samples.insert(samples.end(), once.begin(), once.end());
        }
        const auto file = outDir / (clip.name + ".wav");
        if (!WriteWav(file, samples)) {
            std::cerr << file.string() << ": cannot be written\n";
            return 1;
        }
        std::cout << file.string() << "  " << static_cast<double>(samples.size()) / 48000.0
                  << " s\n";
        ++written;
    }
    return ok && written > 0 ? 0 : 1;
}
