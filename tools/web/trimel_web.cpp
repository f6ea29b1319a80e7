// trimel-web: an issue as a folder of static files for any web server: the
// reader's page (the reader itself, compiled for the browser, and its
// tunes), index.html with the issue's title, and the issue. Two issues or
// more make a shelf: every issue's page, the reader once, a shelf page,
// a search index and a feed.
//
//   trimel-web [--title TEXT] [--page DIR] [--url URL] ISSUE... OUTDIR
#include <getopt.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/pc/visible_text.h"
#include "tools/web/shelf_site.h"
#include "tools/web/web_folder.h"
#include "version/version_option.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Both set by the build: the installed page from the program's folder, and
// the web build's own page folder.
constexpr const char* kPageFromProgramFolder = TRIMEL_WEB_PAGE_FROM_BINDIR;
constexpr const char* kBuiltPage = TRIMEL_WEB_PAGE_DIR;

constexpr const char* kUsage =
    "usage: trimel-web [options] ISSUE... OUTDIR\n"
    "Writes OUTDIR: the reader's web page for ISSUE (a magazine file, or a folder\n"
    "holding trimel.dat), for any web server; for two issues or more a shelf:\n"
    "a page that lists them, each issue's page in OUTDIR/NAME/, a search index\n"
    "and a feed. A look on this machine:\n"
    "  python3 -m http.server --bind 127.0.0.1 --directory OUTDIR\n"
    "options:\n"
    "  -t, --title TEXT   the page's title (the issue's file name), or the\n"
    "                     shelf's (OUTDIR's name)\n"
    "  -u, --url URL      the shelf's public address, for the feed and link\n"
    "                     previews (links relative to the feed without it)\n"
    "  -p, --page DIR     the reader's page to copy (the installed one)\n"
    "  -h, --help         this text\n"
    "  -V, --version      the version\n"
    "Exit status: 0 written, 1 a file trouble, 2 a wrong command line.\n";

// One line on standard error, every byte of what it quotes shown.
void Say(const std::string& text) {
  std::fprintf(stderr, "%s\n", platform::pc::TerminalText("trimel-web: " + text).c_str());
}

int Usage(const std::string& complaint) {
  if (!complaint.empty()) Say(complaint);
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

bool HasPage(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::is_regular_file(folder / "trimel.wasm", error);
}

// The installed page beside this program (bin/../share/trimel/web), else the
// web build's.
std::string FoundPage() {
  char program[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length > 0) {
    const std::filesystem::path beside =
        std::filesystem::path(std::string(program, static_cast<std::size_t>(length))).parent_path() /
        kPageFromProgramFolder;
    if (HasPage(beside)) return beside.lexically_normal().string();
  }
  return kBuiltPage;
}

// An address a feed reader and a link preview can fetch, and below which
// the issues' folders stand.
bool ShelfAddress(const std::string& url) {
  const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  return scheme && url.back() == '/' && url.find_first_of(" \"<>\\") == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (version::AnswerVersion(argc, argv, "trimel-web")) return 0;
  std::string title;
  std::string page;
  std::string url;
  const option options[] = {
      {"title", required_argument, nullptr, 't'},
      {"url", required_argument, nullptr, 'u'},
      {"page", required_argument, nullptr, 'p'},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // the complaints are ours, with what they quote shown
  for (int c; (c = getopt_long(argc, argv, ":t:u:p:h", options, nullptr)) != -1;) {
    switch (c) {
      case 't':
        title = optarg;
        break;
      case 'p':
        page = optarg;
        break;
      case 'u':
        url = optarg;
        break;
      case 'h':
        std::fputs(kUsage, stdout);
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
  if (argc - optind < 2) return Usage("name the ISSUE and the OUTDIR");
  if (!url.empty() && !ShelfAddress(url))
    return Usage("--url: an address of http:// or https:// ending in /");
  const std::string out = argv[argc - 1];
  if (page.empty()) page = FoundPage();
  tools::web::FolderResult result;
  if (argc - optind == 2) {
    const std::string issue = argv[optind];
    if (title.empty()) title = tools::web::TitleFor(issue);
    result = tools::web::WriteWebFolder(page, issue, title, out);
  } else {
    tools::web::ShelfRequest shelf{page, std::vector<std::string>(argv + optind, argv + argc - 1), out, title,
                                   url};
    if (shelf.title.empty()) shelf.title = tools::web::TitleFor(out);
    title = shelf.title;
    result = tools::web::WriteShelf(shelf);
  }
  if (!result.ok) {
    Say(result.error);
    return kExitFailed;
  }
  const std::string wrote = "trimel-web: wrote " + out + " (" + std::to_string(result.files) + " files, " +
                            std::to_string((result.bytes + 1023) / 1024) + " KB): \"" + title + "\"";
  std::printf("%s\n", platform::pc::TerminalText(wrote).c_str());
  return 0;
}
