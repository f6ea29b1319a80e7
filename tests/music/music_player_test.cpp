// The four operations as the program calls them, over SDL's dummy driver (a
// device that plays in real time into nothing), its disk driver (a device that
// writes a file) and a driver that does not exist (no device at all).
#include "music/player/music_player.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/ctrl_break.h"
#include "tests/music/music_player_probe.h"
#include "tests/support/memory_backend.h"

namespace music::player {
namespace {

using Probe = MusicPlayerProbe;

void UseDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }

// Real time passes on the audio thread; this waits for it, up to a limit.
bool WaitUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class MusicPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::console::UseConsoleBackend(&backend_);
    UseDriver("dummy");
  }
  void TearDown() override {
    player_.Destroy();
    platform::console::UseConsoleBackend(nullptr);
    unsetenv("SDL_AUDIODRIVER");
  }

  platform::console::MemoryBackend backend_;
  MusicPlayer player_;
};

TEST_F(MusicPlayerTest, CreateStartsEmptyWithADeviceAndWaits30Ms) {
  player_.Create();
  EXPECT_TRUE(Probe::HasDevice(player_));
  EXPECT_FALSE(player_.playing());
  EXPECT_FALSE(player_.has_module());
  EXPECT_FALSE(Probe::Ticking(player_));
  EXPECT_EQ(backend_.now_ms, 30u) << "30 ms of waiting in all";
}

TEST_F(MusicPlayerTest, StartPlaysAndASecondStartChangesNothing) {
  player_.Create();
  player_.SetModule(MusicModules()[0]);
  EXPECT_FALSE(player_.playing()) << "nothing sounds before Start";
  EXPECT_FALSE(Probe::Ticking(player_));
  player_.Start();
  EXPECT_TRUE(player_.playing());
  ASSERT_TRUE(WaitUntil([&] { return Probe::Ticks(player_) >= 4; }));
  const std::uint64_t before = Probe::Ticks(player_);
  player_.Start();
  EXPECT_TRUE(player_.playing());
  EXPECT_GE(Probe::Ticks(player_), before) << "a second Start restarted the tune";
}

TEST_F(MusicPlayerTest, SetModuleOnAPlayingPlayerSilencesItUntilTheNextStart) {
  player_.Create();
  player_.SetModule(MusicModules()[0]);
  player_.Start();
  ASSERT_TRUE(WaitUntil([&] { return Probe::Ticks(player_) >= 4; }));
  player_.SetModule(MusicModules()[3]);
  EXPECT_FALSE(player_.playing());
  EXPECT_TRUE(player_.has_module());
  EXPECT_FALSE(Probe::Ticking(player_));
  const std::uint64_t stopped_at = Probe::Ticks(player_);
  SleepMs(150);
  EXPECT_EQ(Probe::Ticks(player_), stopped_at) << "ticks went on after the stop";
  player_.Start();
  EXPECT_TRUE(player_.playing());
  EXPECT_TRUE(Probe::Ticking(player_));
  EXPECT_LT(Probe::Ticks(player_), stopped_at) << "the new module starts from its top";
  EXPECT_TRUE(WaitUntil([&] { return Probe::Ticks(player_) >= 2; }));
}

TEST_F(MusicPlayerTest, DestroyStopsAndClosesAndASecondDestroyIsHarmless) {
  player_.Create();
  player_.SetModule(MusicModules()[1]);
  player_.Start();
  ASSERT_TRUE(WaitUntil([&] { return Probe::Ticks(player_) >= 2; }));
  player_.Destroy();
  EXPECT_FALSE(player_.playing());
  EXPECT_FALSE(Probe::HasDevice(player_));
  EXPECT_FALSE(Probe::Ticking(player_));
  player_.Destroy();
  EXPECT_FALSE(player_.playing());
}

TEST_F(MusicPlayerTest, StartWithoutAModuleDoesNothing) {
  player_.Create();
  player_.Start();
  EXPECT_FALSE(player_.playing());
  EXPECT_FALSE(Probe::Ticking(player_));
  SleepMs(100);
  EXPECT_EQ(Probe::Ticks(player_), 0u);
}

TEST_F(MusicPlayerTest, WithoutADeviceEveryOperationWorksSilently) {
  UseDriver("nonexistent");
  player_.Create();
  EXPECT_FALSE(Probe::HasDevice(player_));
  EXPECT_EQ(backend_.now_ms, 30u) << "30 ms of waiting in all";
  player_.Start();
  EXPECT_FALSE(player_.playing());
  player_.SetModule(MusicModules()[2]);
  EXPECT_FALSE(player_.playing());
  player_.Start();
  EXPECT_TRUE(player_.playing());
  player_.Start();
  EXPECT_TRUE(player_.playing());
  player_.SetModule(MusicModules()[4]);
  EXPECT_FALSE(player_.playing());
  player_.Start();
  EXPECT_TRUE(player_.playing());
  EXPECT_FALSE(Probe::Ticking(player_));
  player_.Destroy();
  EXPECT_FALSE(player_.playing());
  EXPECT_EQ(backend_.stdout_text, "") << "no message";
}

double RmsDbfs(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return to <= from ? -999.0 : 20.0 * std::log10(std::sqrt(sum / static_cast<double>(to - from)) / 32767.0);
}

std::size_t FileBytes(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

std::vector<std::int16_t> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// SDL's disk driver as the sound card, writing as fast as it can into a
// folder of its own (the plain and the sanitized suites run side by side).
class DiskDriver {
 public:
  DiskDriver() {
    std::string folder = testing::TempDir() + "trimel-disk-XXXXXX";
    if (mkdtemp(folder.data()) != nullptr) folder_ = folder;
    path_ = folder_ + "/audio.raw";
    UseDriver("disk");
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
  }
  ~DiskDriver() {
    std::remove(path_.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    UseDriver("dummy");
  }
  DiskDriver(const DiskDriver&) = delete;
  DiskDriver& operator=(const DiskDriver&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string folder_{};
  std::string path_{};
};

// Every way out that the program controls stops the music before it ends,
// and the music fades out rather than stopping dead: in the recording's last
// millisecond before the silence no step exceeds 1% of full scale (without
// the fade, the last sample alone stood at 0.15-0.19).
TEST_F(MusicPlayerTest, EveryWayOutStopsTheMusic) {
  struct WayOut {
    const char* what;
    std::function<void()> leave;
    int exit_code;
  };
  const WayOut ways[] = {
      {"normal end", [] { platform::console::ExitProgram(0); }, 0},
      {"run-time error", [] { platform::console::RunError(2, "opening trimel.dat"); }, 2},
      {"Ctrl-Break",
       [] {
         platform::console::RequestBreak();
         platform::console::WaitMs(1);
       },
       255},
  };
  for (const WayOut& way : ways) {
    const DiskDriver disk;
    platform::console::MemoryBackend backend;
    platform::console::UseConsoleBackend(&backend);
    MusicPlayer player;
    player.Create();
    player.SetModule(MusicModules()[0]);
    player.Start();
    ASSERT_TRUE(player.playing()) << way.what;
    // A second of music: the device writes silence while paused before Start.
    ASSERT_TRUE(WaitUntil([&] { return Probe::Ticks(player) >= 19; })) << way.what;
    int exit_code = -1;
    try {
      way.leave();
    } catch (const platform::console::ProgramEnded& ended) {
      exit_code = ended.exit_code;
    }
    EXPECT_EQ(exit_code, way.exit_code) << way.what;
    EXPECT_FALSE(player.playing()) << way.what;
    EXPECT_FALSE(Probe::HasDevice(player)) << way.what;
    player.Destroy();  // as the normal shut-down would, after the hook
    EXPECT_FALSE(player.playing()) << way.what;

    const std::vector<std::int16_t> samples = ReadSamples(disk.path());
    std::size_t end = samples.size();  // after the last sample that is not silent
    while (end > 0 && samples[end - 1] == 0) --end;
    constexpr std::size_t kMsSamples = 44100 / 1000 * 2;
    ASSERT_GT(end, 50 * kMsSamples) << way.what;
    EXPECT_GT(RmsDbfs(samples, end - 50 * kMsSamples, end - 30 * kMsSamples), -40.0)
        << way.what << ": music up to the fade";
    int steepest = 0;
    for (std::size_t i = end - kMsSamples; i < end + 2 && i < samples.size(); ++i)
      steepest = std::max(steepest, std::abs(samples[i] - samples[i - 2]));
    EXPECT_LE(steepest, 32767 / 100) << way.what << ": a step in the last 1 ms before the silence";
  }
  platform::console::UseConsoleBackend(&backend_);
}

TEST_F(MusicPlayerTest, TheDiskDriverRecordsMusicSilenceAndMusicAgain) {
  const DiskDriver disk;
  const std::string& path = disk.path();
  player_.Create();
  player_.SetModule(MusicModules()[0]);
  player_.Start();
  constexpr std::size_t kSecondBytes = 44100 * 4;
  // Three seconds of music; the device wrote silence while paused before Start.
  ASSERT_TRUE(WaitUntil([&] { return Probe::Ticks(player_) >= 55; }));
  const std::size_t played = FileBytes(path);

  player_.SetModule(MusicModules()[1]);
  // A buffer rendered before the stop may still be on its way to the file,
  // behind what stdio holds back; past that margin all is silence.
  constexpr std::size_t kInFlightBytes = 8192 + 4096 + 4096;
  const std::size_t quiet_from = FileBytes(path) + kInFlightBytes;
  ASSERT_TRUE(WaitUntil([&] { return FileBytes(path) > quiet_from + kSecondBytes; }));
  const std::size_t quiet_to = FileBytes(path);

  player_.Start();
  ASSERT_TRUE(WaitUntil([&] { return FileBytes(path) > quiet_to + 3 * kSecondBytes; }));
  player_.Destroy();
  const std::size_t closed = FileBytes(path);
  SleepMs(100);
  EXPECT_EQ(FileBytes(path), closed) << "the device wrote on after Destroy";

  const std::vector<std::int16_t> samples = ReadSamples(path);
  const auto first_sound = static_cast<std::size_t>(
      std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }) - samples.begin());
  ASSERT_LT(first_sound, played / 2);
  EXPECT_GT(RmsDbfs(samples, first_sound, played / 2), -35.0) << "the first tune";
  const bool quiet = std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(quiet_from / 2),
                                 samples.begin() + static_cast<std::ptrdiff_t>(quiet_to / 2),
                                 [](std::int16_t s) { return s == 0; });
  EXPECT_TRUE(quiet) << "sound between SetModule and Start";
  EXPECT_GT(RmsDbfs(samples, quiet_to / 2, samples.size()), -35.0) << "the second tune";
}

}  // namespace
}  // namespace music::player
