// trimel-shot: a PNG of what the reader shows, for authors' previews and
// the README's pictures.
//
//   trimel-shot [options] cover [TOP]           the cover, TOP lines down
//   trimel-shot [options] menu [SELECTION]      the menu screen, the bar on entry 1-99 (where the reader
//   starts it) trimel-shot [options] article KEY [TOP]     the section =KEY= in the pager, TOP lines down
//   trimel-shot --version
#include <getopt.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "content/menu_contents.h"
#include "content/menu_table.h"
#include "platform/pc/visible_text.h"
#include "tools/shot/png_file.h"
#include "tools/shot/shot_scene.h"
#include "version/version_option.h"

namespace {

constexpr std::string_view kUsage =
    "usage: trimel-shot [options] cover [TOP]\n"
    "       trimel-shot [options] menu [SELECTION]\n"
    "       trimel-shot [options] article KEY [TOP]\n"
    "       trimel-shot --version\n"
    "TOP: lines down from the top (0); SELECTION: the entry under the bar, 1 to\n"
    "99 (where the reader starts it); KEY: the section, =Name= or Name\n"
    "options:\n"
    "  -f, --file FILE     the magazine file (trimel.dat)\n"
    "  -o, --output FILE   the PNG to write (trimel-shot.png)\n"
    "  -s, --scale N       each dot as N x N pixels, 1 to 8 (1)\n"
    "  -a, --aspect        the 4:3 shape of a monitor: 720 x 540 at scale 1\n"
    "  -l, --level N       the palette at fade level N, 0 black to 63 full (63)\n"
    "      --no-cursor     the blinking cursor in its dark phase\n"
    "  -h, --help          this text\n"
    "  -V, --version       the version\n";

bool ParseInt(const char* text, int low, int high, int& out) {
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), out);
  return error == std::errc{} && end == view.data() + view.size() && out >= low && out <= high;
}

// One line on standard error, every byte of what it quotes shown.
void Say(const std::string& text) {
  std::fprintf(stderr, "trimel-shot: %s\n", platform::pc::TerminalText(text).c_str());
}

int Usage(const std::string& complaint) {
  if (!complaint.empty()) Say(complaint);
  std::fputs(kUsage.data(), stderr);
  return 2;
}

// A key as the magazine writes it: "Sound" and "=Sound=" name the same section.
std::string SectionKey(std::string_view name) {
  if (name.size() >= 2 && name.front() == '=' && name.back() == '=') return std::string(name);
  return "=" + std::string(name) + "=";
}

// The screen asked for, after the options: 0, or the usage error's status.
int ReadScreen(int left, char** args, tools::shot::Scene& scene) {
  if (left < 1) return Usage("which screen? (cover, menu or article KEY)");
  const std::string_view what = args[0];
  if (what == "cover" && left <= 2) {
    scene.kind = tools::shot::Scene::Kind::kCover;
    if (left == 2 && !ParseInt(args[1], 0, INT16_MAX, scene.top_line)) return Usage("TOP is a line count");
  } else if (what == "menu" && left <= 2) {
    scene.kind = tools::shot::Scene::Kind::kMenu;
    // A menu shorter than the number goes round it, as the ring does.
    const int entries = static_cast<int>(content::kMostEntries);
    if (left == 2 && !ParseInt(args[1], 1, entries, scene.selection))
      return Usage("SELECTION is an entry from 1 to " + std::to_string(entries));
  } else if (what == "article" && (left == 2 || left == 3)) {
    scene.kind = tools::shot::Scene::Kind::kArticle;
    scene.section_key = SectionKey(args[1]);
    if (left == 3 && !ParseInt(args[2], 0, INT16_MAX, scene.top_line)) return Usage("TOP is a line count");
  } else {
    return Usage("which screen? '" + std::string(what) + "' with " + std::to_string(left - 1) +
                 " more is none (cover [TOP], menu [SELECTION] or article KEY [TOP])");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (version::AnswerVersion(argc, argv, "trimel-shot")) return 0;
  std::string magazine = "trimel.dat";
  std::string output = "trimel-shot.png";
  tools::shot::Scene scene;
  tools::shot::PngShape shape;
  enum { kNoCursor = 256 };
  const option options[] = {
      {"file", required_argument, nullptr, 'f'},
      {"output", required_argument, nullptr, 'o'},
      {"scale", required_argument, nullptr, 's'},
      {"aspect", no_argument, nullptr, 'a'},
      {"level", required_argument, nullptr, 'l'},
      {"no-cursor", no_argument, nullptr, kNoCursor},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // the complaints are ours, with what they quote shown
  for (int c; (c = getopt_long(argc, argv, ":f:o:s:al:hV", options, nullptr)) != -1;) {
    switch (c) {
      case 'f':
        magazine = optarg;
        break;
      case 'o':
        output = optarg;
        break;
      case 's':
        if (!ParseInt(optarg, 1, 8, shape.scale)) return Usage("the scale is a whole number from 1 to 8");
        break;
      case 'a':
        shape.monitor_aspect = true;
        break;
      case 'l':
        if (!ParseInt(optarg, 0, 63, scene.level)) return Usage("the level is a whole number from 0 to 63");
        break;
      case kNoCursor:
        scene.cursor_shown = false;
        break;
      case 'h':
        std::fputs(kUsage.data(), stdout);
        return 0;
      case 'V':
        std::puts(version::VersionLine("trimel-shot").c_str());
        return 0;
      case ':':
        return Usage("option '" + std::string(argv[optind - 1]) + "' needs a value");
      default:
        return Usage(
            "unknown option '" +
            (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1])) +
            "'");
    }
  }
  if (const int usage = ReadScreen(argc - optind, argv + optind, scene); usage != 0) return usage;
  if (scene.kind == tools::shot::Scene::Kind::kCover) scene.section_key = content::kCoverKey;

  // The reader reads its file from the top again and again: as the reader
  // does, a pipe or a device is refused (a missing file gets the reader's report).
  struct stat info {};
  if (stat(magazine.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    Say("'" + magazine + "' is not a magazine file");
    return 1;
  }
  const tools::shot::SceneResult result = tools::shot::RenderScene(scene, magazine);
  if (!result.ok) {
    Say(magazine + ": " + result.error);
    return 1;
  }
  std::string error;
  if (!tools::shot::WritePng(output, result.picture, shape, error)) {
    Say(error);
    return 1;
  }
  return 0;
}
