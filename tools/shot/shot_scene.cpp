#include "tools/shot/shot_scene.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "content/magazine_file.h"
#include "content/menu_ring.h"
#include "content/menu_table.h"
#include "effects/palette_fader.h"
#include "platform/console/console.h"
#include "platform/console/signals_held.h"
#include "platform/pc/key_codes.h"
#include "reader/article_pager.h"
#include "reader/coded_text.h"
#include "reader/magazine_menu.h"
#include "reader/menu_rows.h"

namespace tools::shot {
namespace {

namespace fs = std::filesystem;

// The reader's way out, turned into an exception so that the scene can be
// cut off at the key wait it wants.
struct SceneStopped {
  int exit_code = 0;
};

// A console backend that hands out the scene's keys and keeps the frame
// shown at the key wait after the last of them.
class SceneBackend final : public platform::console::ConsoleBackend {
 public:
  explicit SceneBackend(int keys) : keys_left_(keys) {}

  void Open() override {}
  void Present(const platform::pc::ScreenModel& screen, const platform::pc::VgaDac& dac) override {
    screen_ = screen;
    dac_ = dac;
  }
  std::optional<platform::pc::PcKey> ReadKey() override {
    if (keys_left_ == 0) throw SceneStopped{0};
    --keys_left_;
    return platform::pc::PcKey{platform::pc::pc_key::kExtended, platform::pc::pc_scan::kDown};
  }
  void DropKeys() override {}
  void SleepMs(unsigned ms) override { now_ms_ += ms; }
  std::uint64_t NowMs() override { return now_ms_; }
  void Close() override {}
  void WriteStdout(std::string_view text) override { report_ += text; }
  [[noreturn]] void Terminate(int exit_code) override { throw SceneStopped{exit_code}; }

  const platform::pc::ScreenModel& screen() const { return screen_; }
  const platform::pc::VgaDac& dac() const { return dac_; }
  const std::string& report() const { return report_; }

 private:
  int keys_left_ = 0;  // Down keys still to hand out
  std::uint64_t now_ms_ = 0;
  platform::pc::ScreenModel screen_{};
  platform::pc::VgaDac dac_{};
  std::string report_{};
};

// The private folder as the signal handlers see it, so that an end by a
// signal (Ctrl-C, a kill, a hang-up) removes it as the normal end does.
struct FolderForSignals {
  char path[PATH_MAX] = {};
  int fd = -1;
  volatile std::sig_atomic_t present = 0;
};
FolderForSignals shot_folder;

// The signals whose default ends the program without a core dump.
constexpr std::array<int, 11> kEndingSignals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
                                                SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU};

// Async-signal-safe: the link, the section file the reader may have
// written, the folder.
void RemoveShotFolder() {
  if (!shot_folder.present) return;
  shot_folder.present = 0;
  unlinkat(shot_folder.fd, content::kMagazineFileName.data(), 0);
  unlinkat(shot_folder.fd, content::kTempSectionFileName.data(), 0);
  close(shot_folder.fd);
  shot_folder.fd = -1;
  rmdir(shot_folder.path);
}

void OnEndingSignal(int signal_number) {
  RemoveShotFolder();
  signal(signal_number, SIG_DFL);
  raise(signal_number);  // delivered once the handler returns: the signal's own end
}

// The ending signals, held while the folder is made and noted or removed.
sigset_t EndingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int s : kEndingSignals) sigaddset(&ending, s);
  return ending;
}

// A private working folder where trimel.dat links to the magazine file;
// removed with everything the reader wrote in it, by a signal too.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::string& magazine_path) {
    std::string pattern = (fs::temp_directory_path() / "trimel-shot-XXXXXX").string();
    if (pattern.size() >= sizeof shot_folder.path) return;
    {
      const platform::console::SignalsHeld held(EndingSignals());
      for (const int s : kEndingSignals) {
        struct sigaction now {};
        sigaction(s, nullptr, &now);
        if (now.sa_handler == SIG_IGN) continue;  // ignored by whoever started us: stays so
        struct sigaction action {};
        action.sa_handler = &OnEndingSignal;
        sigemptyset(&action.sa_mask);
        sigaction(s, &action, nullptr);
      }
      if (mkdtemp(pattern.data()) == nullptr) return;
      shot_folder.fd = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      std::memcpy(shot_folder.path, pattern.c_str(), pattern.size() + 1);
      shot_folder.present = 1;
    }
    folder_ = pattern;
    std::error_code error;
    const fs::path target = fs::absolute(magazine_path, error);
    if (error) return;
    fs::create_symlink(target, folder_ / "trimel.dat", error);
    if (error) return;
    old_folder_ = fs::current_path(error);
    if (error) return;
    fs::current_path(folder_, error);
    entered_ = !error;
  }
  ~PrivateFolder() {
    std::error_code error;
    if (entered_) fs::current_path(old_folder_, error);
    const platform::console::SignalsHeld held(EndingSignals());
    if (!folder_.empty()) fs::remove_all(folder_, error);
    if (shot_folder.present) {
      shot_folder.present = 0;
      close(shot_folder.fd);
      shot_folder.fd = -1;
    }
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  bool entered() const { return entered_; }

 private:
  fs::path folder_{};
  fs::path old_folder_{};
  bool entered_ = false;
};

// The menu pass up to its key wait, from a screen the pager has just left.
void DrawMenuPass(int selection) {
  content::MenuRing menu;
  const reader::LoadedMenu loaded = reader::LoadMenu();  // the magazine's own menu, if it has one
  reader::RequireSection(content::kMenuKey);
  menu.table = loaded.table;
  menu.FirstSelection = loaded.first_selection;
  content::FillTitleRing(menu);
  // No entry asked for: the bar where the reader puts it at start. A ring
  // shorter than the entry asked for goes round again.
  if (selection == 0) selection = menu.FirstSelection;
  selection = (selection - 1) % static_cast<int>(menu.table.size()) + 1;
  while (menu.Selection != selection) content::SelectNext(menu);
  platform::console::SetForeground(7);
  platform::console::SetBackground(0);
  platform::console::ClearScreen();
  reader::ShowMenuScreen(content::kMenuKey);
  reader::ParkCursor();
  reader::DrawMenuRows(menu);
  reader::ParkCursor();
  effects::FadeIn(0);
  platform::console::GetKey();  // the frame the reader shows here
}

}  // namespace

SceneResult RenderScene(const Scene& scene, const std::string& magazine_path) {
  SceneResult result;
  PrivateFolder folder(magazine_path);
  if (!folder.entered()) {
    result.error = "no private folder for the temporary section file";
    return result;
  }
  SceneBackend backend(scene.kind == Scene::Kind::kMenu ? 0 : scene.top_line);
  platform::console::UseConsoleBackend(&backend);
  effects::ResetSavedPalette();
  try {
    platform::console::InitConsole();
    effects::SavePalette();
    switch (scene.kind) {
      case Scene::Kind::kCover:
        reader::RequireSection(content::kCoverKey);
        platform::console::ClearScreen();
        reader::ShowArticle(content::kCoverKey);
        break;
      case Scene::Kind::kArticle:
        reader::RequireSection(scene.section_key);
        // From the menu: the pass left black on black in effect.
        platform::console::ClearScreen();
        platform::console::SetForeground(0);
        reader::ShowArticle(scene.section_key);
        break;
      case Scene::Kind::kMenu:
        DrawMenuPass(scene.selection);
        break;
    }
    result.error = "the scene ended before its key wait";
  } catch (const SceneStopped& stopped) {
    if (stopped.exit_code == 0) {
      // The level by the fader's own rule, from the palette the frame was shown with.
      platform::console::Dac() = backend.dac();
      effects::SavePalette();
      effects::SetPaletteLevel(static_cast<std::uint8_t>(scene.level));
      platform::pc::Rasterize(backend.screen(), platform::console::Dac(), scene.cursor_shown, result.picture);
      result.ok = true;
    } else {
      result.error = backend.report();
      while (!result.error.empty() && (result.error.back() == '\n' || result.error.back() == '\r')) {
        result.error.pop_back();
      }
    }
  }
  platform::console::UseConsoleBackend(nullptr);
  return result;
}

}  // namespace tools::shot
