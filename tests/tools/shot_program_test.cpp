// trimel-shot as an author runs it: a magazine file in, a PNG out, read back
// here with libpng and checked at known cells.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kShot = TRIMEL_SHOT_PROGRAM;

struct Rgb {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.red << "," << c.green << "," << c.blue << ")";
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 170};
constexpr Rgb kGreen{0, 170, 0};
constexpr Rgb kLightGrey{170, 170, 170};
constexpr Rgb kYellow{255, 255, 85};

struct Image {
  int width = 0, height = 0;
  std::vector<png_byte> rgb{};
  Rgb At(int x, int y) const {
    const png_byte* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    return Rgb{p[0], p[1], p[2]};
  }
  // A dot of a cell, (column, row) from (1, 1), at scale 1 without aspect.
  Rgb Dot(int column, int row, int dot, int line) const {
    return At((column - 1) * 9 + dot, (row - 1) * 16 + line);
  }
  // Whether any dot of the cell has this colour.
  bool CellHas(int column, int row, Rgb colour) const {
    for (int line = 0; line < 16; ++line) {
      for (int dot = 0; dot < 9; ++dot) {
        if (Dot(column, row, dot, line) == colour) return true;
      }
    }
    return false;
  }
};

Image ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Image out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) return out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb = std::move(buffer);
  return out;
}

struct ProgramRun {
  int exit_code = -1;
  std::string output{};
};

class ShotProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cover: a yellow full block on blue, then "A"; two lines more so
    // that one Down moves the window. The menu screen: a line of text.
    std::string issue =
        "=Cover=\r\n@X1E\xDB"
        "A\r\nsecond line\r\n";
    for (int k = 3; k <= 26; ++k) issue += "line " + std::to_string(k) + "\r\n";
    issue += "=End=\r\n=Menu=\r\n@X02menu screen\r\n=End=\r\n=Sound=\r\n@X0Enoise\r\n=End=\r\n";
    std::ofstream(dir_ / "trimel.dat", std::ios::binary) << issue;
  }
  ProgramRun Run(const std::string& arguments) {
    const std::string line = "cd '" + dir_.string() + "' && " + kShot + " " + arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  // Runs the shot into shot.png and reads it back.
  Image Shoot(const std::string& arguments) {
    const ProgramRun run = Run("-o shot.png " + arguments);
    EXPECT_EQ(run.exit_code, 0) << arguments << ": " << run.output;
    return ReadPng(dir_ / "shot.png");
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  scratch::Folder scratch_{"trimel-shot-test"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(ShotProgram, CoverShowsItsCellsAndTheCursorAsTheReaderLeavesThem) {
  const Image cover = Shoot("cover");
  ASSERT_EQ(cover.width, 720);
  ASSERT_EQ(cover.height, 400);
  EXPECT_EQ(cover.Dot(1, 1, 0, 0), kYellow);
  EXPECT_EQ(cover.Dot(1, 1, 8, 15), kYellow);  // the block's ninth dot
  EXPECT_EQ(cover.Dot(2, 1, 0, 0), kBlue);     // above the "A"
  EXPECT_TRUE(cover.CellHas(2, 1, kYellow));
  EXPECT_EQ(cover.Dot(3, 1, 4, 8), kBlack);  // the line's end: nothing drawn
  EXPECT_TRUE(cover.CellHas(1, 2, kLightGrey));
  // The cursor waits under the window, on row 25.
  EXPECT_EQ(cover.Dot(1, 25, 4, 13), kLightGrey);
  EXPECT_EQ(cover.Dot(1, 25, 4, 12), kBlack);
  EXPECT_EQ(Shoot("--no-cursor cover").Dot(1, 25, 4, 13), kBlack);
  // One line down: "second line" on row 1, no block.
  const Image down = Shoot("cover 1");
  EXPECT_FALSE(down.CellHas(1, 1, kYellow));
  EXPECT_TRUE(down.CellHas(1, 1, kLightGrey));
  // The temporary section file never lands beside the magazine file.
  EXPECT_EQ(Files(), (std::vector<std::string>{"shot.png", "trimel.dat"}));
}

TEST_F(ShotProgram, MenuShowsTheBarOnTheChosenEntry) {
  const Image menu = Shoot("menu");         // entry 4, "   Issue Opener   "
  EXPECT_TRUE(menu.CellHas(2, 1, kGreen));  // the menu screen's text beside the parked cursor
  for (int dot = 0; dot < 9; ++dot) EXPECT_EQ(menu.Dot(56, 16, dot, 8), kGreen) << "a space of the bar";
  EXPECT_TRUE(menu.CellHas(57, 16, kBlack)) << "the I of Issue";
  EXPECT_FALSE(menu.CellHas(72, 16, kGreen)) << "the bar ends at column 71";
  const Image crew = Shoot("menu 2");  // "    Crew News     "
  EXPECT_FALSE(crew.CellHas(57, 16, kBlack));
  EXPECT_TRUE(crew.CellHas(58, 16, kBlack));
  // The cursor is parked on a black block: nothing shows at column 1, row 1.
  for (int line = 0; line < 16; ++line) EXPECT_EQ(menu.Dot(1, 1, 4, line), kBlack) << line;
}

TEST_F(ShotProgram, ArticleLevelScaleAndAspect) {
  EXPECT_TRUE(Shoot("article Sound").CellHas(1, 1, kYellow));
  EXPECT_TRUE(Shoot("article =Sound=").CellHas(1, 1, kYellow));
  const Image black = Shoot("-l 0 article Sound");
  EXPECT_FALSE(black.CellHas(1, 1, kYellow));
  EXPECT_FALSE(black.CellHas(1, 25, kLightGrey)) << "the cursor fades with its colour";
  const Image half = Shoot("--level 32 cover");
  const Rgb dim = half.Dot(1, 1, 0, 0);
  EXPECT_GT(dim.red, 0);
  EXPECT_LT(dim.red, 255);
  EXPECT_EQ(dim.red, dim.green);
  EXPECT_LT(dim.blue, dim.red);
  const Image big = Shoot("-s 2 --aspect cover");
  ASSERT_EQ(big.width, 1440);
  ASSERT_EQ(big.height, 1080);
  EXPECT_EQ(big.At(17, 0), kYellow);  // the block's ninth dot, doubled
  EXPECT_EQ(big.At(18, 0), kBlue);
  // Row 25's cursor lines 13 and 14 (of 400) land on rows 1100 * 0.5 .. of 1080.
  EXPECT_EQ(big.At(2, (24 * 16 + 13) * 1080 / 400 + 1), kLightGrey);
}

TEST_F(ShotProgram, ErrorsAreReportedWithTheirExitCodes) {
  const ProgramRun missing = Run("-f nowhere.dat -o x.png cover");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.output.find("Runtime error 002 at ExtractSection, opening trimel.dat."),
            std::string::npos)
      << missing.output;
  for (const char* device : {"/dev/zero", "."}) {
    const ProgramRun refused = Run(std::string("-f ") + device + " -o x.png cover");
    EXPECT_EQ(refused.exit_code, 1) << device;
    EXPECT_EQ(refused.output, "trimel-shot: '" + std::string(device) + "' is not a magazine file\n");
  }
  const ProgramRun unwritable = Run("-o no/such/folder/x.png cover");
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_NE(unwritable.output.find("no/such/folder/x.png"), std::string::npos) << unwritable.output;
  for (const std::string arguments : {"", "poster", "menu 100", "menu 0", "cover -1", "article", "-s 0 cover",
                                      "-s 9 cover", "-l 64 cover", "cover 1 2"}) {
    EXPECT_EQ(Run(arguments).exit_code, 2) << arguments;
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"trimel.dat"}));
}

TEST_F(ShotProgram, ASectionTheFileDoesNotHoldIsRefusedAsTheReaderRefusesIt) {
  const ProgramRun near = Run("-o x.png article Sond");
  EXPECT_EQ(near.exit_code, 1);
  EXPECT_EQ(
      near.output,
      "trimel-shot: trimel.dat: Runtime error 002 at ExtractSection, finding =Sond= in trimel.dat (did you "
      "mean =Sound=?).\n");
  const ProgramRun far = Run("-o x.png article Harbour");
  EXPECT_EQ(far.exit_code, 1);
  EXPECT_NE(far.output.find("finding =Harbour= in trimel.dat (it holds =Cover= =Menu= =Sound=)."),
            std::string::npos)
      << far.output;
  EXPECT_EQ(Files(), (std::vector<std::string>{"trimel.dat"})) << "no picture of nothing";
}

TEST_F(ShotProgram, AnOwnMenuStartsWithTheBarWhereTheReaderStartsIt) {
  // Four entries, QUIT the fourth. The first title fills its 18 columns, the
  // others are short: the bar's row shows text in column 55 only for it.
  const auto issue = [&](const std::string& marked_quit) {
    std::ofstream(dir_ / "trimel.dat", std::ios::binary)
        << "=Contents=\r\nAAAAAAAAAAAAAAAAAA|=Sound=\r\n        B         |=Cover=\r\n"
           "        C         |=Menu=\r\n       QUIT       |" +
               marked_quit +
               "\r\n=End=\r\n"
               "=Cover=\r\n@X07c\r\n=End=\r\n=Menu=\r\n@X02menu screen\r\n=End=\r\n"
               "=Sound=\r\n@X0Enoise\r\n=End=\r\n";
  };
  issue("");
  const Image first = Shoot("menu");
  EXPECT_TRUE(first.CellHas(55, 16, kBlack)) << "the bar on entry 1, counted from the top";
  issue("|start");
  const Image quit = Shoot("menu");
  EXPECT_FALSE(quit.CellHas(55, 16, kBlack)) << "the bar on QUIT, as marked";
  bool lit = false;  // entry 1's A on the row below the bar
  for (int line = 0; line < 16; ++line)
    for (int dot = 0; dot < 9; ++dot) lit |= quit.Dot(55, 17, dot, line) != kBlack;
  EXPECT_TRUE(lit) << "entry 1 below it";
  EXPECT_TRUE(Shoot("menu 1").CellHas(55, 16, kBlack)) << "an entry asked for";
}

// Ended by a signal while it reads (a search through a terabyte of sparse
// zeros for a section that is not there), trimel-shot leaves no private
// folder behind, and ends as the signal ends a program.
TEST_F(ShotProgram, AnEndByASignalLeavesNoPrivateFolder) {
  const fs::path temp = dir_ / "tmp";
  fs::create_directory(temp);
  {
    const int fd = open((dir_ / "huge.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    if (ftruncate(fd, off_t{1} << 40) != 0) {
      ASSERT_EQ(ftruncate(fd, off_t{1} << 36), 0);
    }
    close(fd);
  }
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("TMPDIR", temp.c_str(), 1);
      if (chdir(dir_.c_str()) != 0) _exit(126);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(kShot.c_str(), kShot.c_str(), "-f", "huge.dat", "-o", "x.png", "article", "Nowhere",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Its folder made and the magazine linked in: the reader is reading.
    const auto linked = [&] {
      for (const auto& entry : fs::directory_iterator(temp))
        if (fs::is_symlink(entry.path() / "trimel.dat")) return true;
      return false;
    };
    for (int i = 0; i < 500 && !linked(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(linked()) << "no private folder to leave";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number << ": " << status;
    EXPECT_TRUE(fs::is_empty(temp)) << "signal " << signal_number << " left "
                                    << fs::begin(fs::directory_iterator(temp))->path();
    fs::remove_all(temp);
    fs::create_directory(temp);
  }
}

}  // namespace
