// trimel-tunes: the five compiled-in tunes, for people.
//
//   trimel-tunes list                        number, name, size, tempo, length
//   trimel-tunes export N file.hsc           the module bytes
//   trimel-tunes render N file.wav [seconds] through the program's own player
//   trimel-tunes pass N                      one pass's length in seconds, to the sample
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "music/player/compiled_tunes.h"
#include "music/player/music_player.h"
#include "music/synth/tune_facts.h"
#include "music/synth/tune_renderer.h"
#include "platform/pc/visible_text.h"
#include "tools/tunes/wav_file.h"
#include "version/version_option.h"

namespace {

// The exit statuses are part of the command's interface: UsageText spells the same numbers out.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// One hour, the most that can be asked for on the command line. Render holds the whole recording
// in memory, so the limit also bounds that buffer.
constexpr double kMostSeconds = 3600.0;

// Built at run time because the highest tune number comes from the table; with five tunes it reads
// "0 to 4".
std::string UsageText() {
  return "usage: trimel-tunes list\n"
         "       trimel-tunes export N file.hsc\n"
         "       trimel-tunes render N file.wav [seconds]\n"
         "       trimel-tunes pass N\n"
         "       trimel-tunes --help | --version\n"
         "N is a tune number, 0 to " +
         std::to_string(music::player::CompiledTunes().size() - 1) +
         "; render plays one pass unless seconds are given.\n"
         "Exit status: 0 done, 1 the file cannot be written, 2 a wrong command line.\n";
}

// Returns the status so that a caller can end with "return Usage()". The text goes to standard
// error here, while --help prints the same text to standard output.
int Usage() {
  std::cerr << UsageText();
  return kExitUsage;
}

// The tune number in text, or -1.
int TuneNumber(const std::string& text) {
  // Digits only, so a sign or a blank is refused, and at most three of them, so std::stoi can
  // neither throw nor overflow. Leading zeros pass: "002" is tune 2.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int number = std::stoi(text);
  return number < static_cast<int>(music::player::CompiledTunes().size()) ? number : -1;
}

// Binary mode keeps a byte 10 from becoming two bytes where the platform translates line ends; an
// existing file is replaced.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream failed, and the flush brings out errors still held
  // back by buffering, so this one test covers all three.
  if (out.flush()) return true;
  std::cerr << platform::pc::TerminalText("trimel-tunes: " + path + ": cannot be written") << "\n";
  return false;
}

int List() {
  std::printf("%-2s  %-20s %8s %6s %6s  %-13s %8s\n", "N", "name", "patterns", "orders", "bytes", "tempo",
              "pass");
  for (std::size_t i = 0; i < music::player::CompiledTunes().size(); ++i) {
    const music::player::CompiledTuneData& tune = music::player::CompiledTunes()[i];
    const music::synth::TuneFacts facts = music::synth::ExamineTune(tune.bytes);
    char tempo[32];
    std::snprintf(tempo, sizeof tempo, "%.3g ticks/row", facts.mean_ticks_per_row());
    // The title is copied into a std::string because %s needs a terminating zero; the temporary
    // lives until the call returns.
    std::printf("%-2zu  %-20s %8d %6d %6zu  %-15s %7.1fs\n", i, std::string(tune.title).c_str(),
                facts.patterns, facts.orders, tune.bytes.size(), tempo, facts.pass_seconds);
  }
  return 0;
}

// The number indexes the modules unchecked, so it must come from TuneNumber and not be -1.
int Export(int number, const std::string& path) {
  const music::player::Module module = music::player::MusicModules()[static_cast<std::size_t>(number)];
  return WriteFile(path, std::string(module.begin(), module.end())) ? 0 : kExitFailed;
}

// Renders everything into memory before the file is opened, so a tune the player refuses leaves an
// existing file untouched. The number must be checked already, as for Export.
int Render(int number, const std::string& path, double seconds) {
  const music::player::Module module = music::player::MusicModules()[static_cast<std::size_t>(number)];
  music::synth::TuneRenderer renderer;
  if (!renderer.Load(module)) {
    std::cerr << "trimel-tunes: the player refuses tune " << number << "\n";
    return kExitFailed;
  }
  // Part of a frame is dropped. A frame is one sample for each channel: half a second at 44100 Hz
  // in stereo would be 22050 frames and 44100 samples.
  const auto frames = static_cast<std::size_t>(seconds * music::synth::TuneRenderer::kRateHz);
  std::vector<std::int16_t> samples(frames * music::synth::TuneRenderer::kChannels);
  renderer.Render(samples);
  return WriteFile(path, tools::tunes::WavBytes(samples, music::synth::TuneRenderer::kRateHz,
                                                music::synth::TuneRenderer::kChannels))
             ? 0
             : kExitFailed;
}

}  // namespace

// Each command is matched by its name and its exact argument count; whatever matches none falls
// through to Usage at the end.
int main(int argc, char** argv) {
  if (version::AnswerVersion(argc, argv, "trimel-tunes")) return 0;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << UsageText();
    return 0;
  }
  if (args.size() == 1 && args[0] == "list") return List();
  // Every command from here on takes a tune number second, so it is checked once for all; a
  // missing number counts as a bad one.
  const int number = args.size() >= 2 ? TuneNumber(args[1]) : -1;
  if (number < 0) return Usage();
  // Where a recording of the tune loops (the page's music does).
  if (args.size() == 2 && args[0] == "pass") {
    // Nine decimals are finer than a sample, which lasts about 0.0000208 seconds at 48000 Hz.
    std::printf("%.9f\n",
                music::synth::ExamineTune(music::player::MusicModules()[static_cast<std::size_t>(number)])
                    .pass_seconds);
    return 0;
  }
  if (args.size() == 3 && args[0] == "export") return Export(number, args[2]);
  if ((args.size() == 3 || args.size() == 4) && args[0] == "render") {
    double seconds =
        music::synth::ExamineTune(music::player::MusicModules()[static_cast<std::size_t>(number)])
            .pass_seconds;
    if (args.size() == 4) {
      char* end = nullptr;
      seconds = std::strtod(args[3].c_str(), &end);
      // Refuses text with no number and text with something after it, such as "10s". The test is
      // written !(seconds > 0.0) because strtod accepts "nan", which fails every comparison;
      // infinity fails the upper limit.
      if (end == args[3].c_str() || *end != '\0' || !(seconds > 0.0) || seconds > kMostSeconds)
        return Usage();
    }
    return Render(number, args[2], seconds);
  }
  return Usage();
}
