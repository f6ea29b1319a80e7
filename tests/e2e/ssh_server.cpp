#include "tests/e2e/ssh_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/e2e/ssh_server.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// sshd refuses to start without it. Made when missing and never removed:
// another suite's server may be using it by then.
constexpr const char* kPrivilegeSeparation = "/run/sshd";

// The bundled issue as it was before it said its title, number and date:
// its About section, the file's first, taken out.
std::string BundledWithoutAbout() {
  std::ifstream in(BuildPath("magazine/trimel.dat"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::string_view kEnd = "=End=\r\n";
  if (bytes.starts_with("=About=\r\n")) bytes.erase(0, bytes.find(kEnd) + kEnd.size());
  return bytes;
}

// Runs a program to its end with its output thrown away; its exit status.
int Run(const std::vector<std::string>& argv) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Not freopen, which would write out the parent's buffered output again.
    const int null = open("/dev/null", O_WRONLY);
    // Standard error stays as it is, so a failing tool's own message still shows in the test's
    // output.
    dup2(null, STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the parent; 127 is what a shell gives for a command it cannot find.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program killed by a signal gives -1, so callers need only compare with 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// useradd and userdel with another suite's at the same moment find the
// password or group file locked (their status 1 or 10): try again.
int RunAccountTool(const std::vector<std::string>& argv) {
  int status = Run(argv);
  for (int i = 0; i < 100 && (status == 1 || status == 10); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = Run(argv);
  }
  return status;
}

// A port on 127.0.0.1 that nothing listens on now.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port is still zero here, which makes the kernel pick a free one; getsockname then reads
  // back which it was.
  if (bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(s);
    return -1;
  }
  close(s);
  return ntohs(address.sin_port);
}

bool Accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

// Whether a process of the user's is still running.
bool Runs(uid_t uid) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    struct stat st {};
    const std::string name = entry.path().filename().string();
    // Only all-digit names in /proc are processes, and each such folder belongs to the process's
    // user. A process that ends between the listing and stat makes stat fail and is passed over.
    if (name.find_first_not_of("0123456789") == std::string::npos && stat(entry.path().c_str(), &st) == 0 &&
        st.st_uid == uid)
      return true;
  }
  return false;
}

}  // namespace

std::string SshServerUnavailable() {
  if (geteuid() != 0) return "needs root: starts an SSH server and makes a throwaway user";
  for (const char* program : {kSshd, kSsh, kSshKeygen, "/usr/sbin/useradd"}) {
    if (access(program, X_OK) != 0)
      return std::string(program) + " is missing: scripts/install-deps installs it";
  }
  return {};
}

std::vector<std::string> FoldersOf(uid_t uid) {
  std::vector<std::string> found;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/tmp", error)) {
    struct stat st {};
    // lstat does not follow links, so a link to a folder is not counted as one.
    if (lstat(entry.path().c_str(), &st) == 0 && st.st_uid == uid && S_ISDIR(st.st_mode))
      found.push_back(entry.path().string());
  }
  // A directory is listed in no particular order; sorted, two listings can be compared directly.
  std::sort(found.begin(), found.end());
  return found;
}

SshServer::SshServer() {
  user_ = "trimel-ssh-" + std::to_string(getpid());
  home_ = dir_.File("home");
  bin_ = dir_.File("bin");
  fs::create_directory(home_);
  fs::create_directory(bin_);
  // The reader and its sound module, where the user reaches them: the
  // build tree may lie below a folder closed to others.
  for (const char* file : {"trimel", "libtrimel-sound.so"}) fs::copy_file(BuildPath(file), bin_ + "/" + file);
  fs::copy_file(BuildPath("magazine/trimel.dat"), bin_ + "/phosphor9.dat");
  // The archive the recipe's shelf serves: a folder of issues without
  // trimel.dat, one that says its number and date and one that does not.
  fs::create_directory(bin_ + "/magazine");
  fs::copy_file(BuildPath("magazine/trimel.dat"), bin_ + "/magazine/phosphor9.dat");
  std::ofstream(bin_ + "/magazine/phosphor8.dat", std::ios::binary) << BundledWithoutAbout();
  fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(bin_))
    fs::permissions(entry.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(bin_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  if (MakeUser() && MakeKeys()) {
    // A port found free can be taken by another suite before sshd binds
    // it; sshd then ends at once, and new ports are tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
      failure_.clear();
      WriteConfig();
      StartDaemon();
      if (daemon_ > 0 || failure_.rfind("sshd ended", 0) != 0) break;
    }
  }
}

bool SshServer::MakeUser() {
  if (RunAccountTool({"/usr/sbin/useradd", "--no-create-home", "--home-dir", home_, "--shell", "/bin/sh",
                      "--password", "*", user_}) != 0) {
    failure_ = "useradd failed";
    return false;
  }
  user_made_ = true;
  const passwd* pw = getpwnam(user_.c_str());
  if (pw == nullptr) {
    failure_ = "the user is not there";
    return false;
  }
  uid_ = pw->pw_uid;
  if (chown(home_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
    failure_ = "chown of the home failed";
    return false;
  }
  return true;
}

bool SshServer::MakeKeys() {
  if (Run({kSshKeygen, "-q", "-t", "ed25519", "-N", "", "-f", dir_.File("host_key")}) != 0 ||
      Run({kSshKeygen, "-q", "-t", "ed25519", "-N", "", "-f", dir_.File("client_key")}) != 0) {
    failure_ = "ssh-keygen failed";
    return false;
  }
  dir_.Write("authorized_keys", dir_.Read("client_key.pub"));
  return true;
}

// The recipe's Match block, the reader forced with the locale as the recipe
// gives it (the client's LANG where it sends one, else C.UTF-8); the sound
// as the test reads it back (SDL's disk driver), the module where the copy is.
void SshServer::WriteConfig() {
  port_ = FreePort();
  tune_port_ = FreePort();
  while (tune_port_ == port_) tune_port_ = FreePort();
  shelf_port_ = FreePort();
  while (shelf_port_ == port_ || shelf_port_ == tune_port_) shelf_port_ = FreePort();
  auto forced = [&](const std::string& name, const std::string& options,
                    const std::string& issue = "phosphor9.dat") {
    return "LANG=\"${LANG:-C.UTF-8}\" exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + home_ + "/audio-" +
           name + ".raw LD_LIBRARY_PATH=" + bin_ + " " + bin_ + "/trimel " + options + bin_ + "/" + issue;
  };
  dir_.Write("sshd_config",
             "Port " + std::to_string(port_) + "\nPort " + std::to_string(tune_port_) + "\nPort " +
                 std::to_string(shelf_port_) + "\nListenAddress 127.0.0.1\nHostKey " + dir_.File("host_key") +
                 "\nPidFile " + dir_.File("sshd.pid") + "\nAuthorizedKeysFile " +
                 dir_.File("authorized_keys") +
                 "\nStrictModes no\nUsePAM no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                 "PubkeyAuthentication yes\nAcceptEnv COLORTERM\nAllowUsers " +
                 user_ +
                 "\nDisableForwarding yes\nPermitUserRC no\nPermitTTY yes\nPrintMotd no\nPrintLastLog no\n"
                 "LogLevel ERROR\n"
                 "Match User " +
                 user_ + " LocalPort " + std::to_string(port_) + "\n  AcceptEnv LANG LC_*\n  ForceCommand " +
                 forced("plain", "") + "\nMatch User " + user_ + " LocalPort " + std::to_string(tune_port_) +
                 "\n  AcceptEnv LANG LC_*\n  ForceCommand " + forced("tune", "--tune=1 ") + "\nMatch User " +
                 user_ + " LocalPort " + std::to_string(shelf_port_) +
                 "\n  AcceptEnv LANG LC_*\n  ForceCommand " + forced("shelf", "", "magazine") + "\n");
}

void SshServer::StartDaemon() {
  if (access(kPrivilegeSeparation, F_OK) != 0) mkdir(kPrivilegeSeparation, 0755);
  daemon_ = fork();
  if (daemon_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // ends with the test on every path, not only in the destructor
    const int log = open(dir_.File("sshd.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, STDERR_FILENO);
    const std::string config = dir_.File("sshd_config");
    execl(kSshd, kSshd, "-D", "-e", "-f", config.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 500 && !(Accepts(port_) && Accepts(tune_port_) && Accepts(shelf_port_)); ++i) {
    int status = 0;
    if (waitpid(daemon_, &status, WNOHANG) == daemon_) {
      daemon_ = -1;
      failure_ = "sshd ended: " + dir_.Read("sshd.log");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!Accepts(port_)) failure_ = "sshd does not listen: " + dir_.Read("sshd.log");
}

SshServer::~SshServer() {
  // A reader whose connection has just gone ends on its hang-up and
  // removes its folder: that is waited for (a few seconds at most), since
  // the server's end would kill it before it could.
  for (int i = 0; i < 100 && user_made_ && uid_ != 0 && Runs(uid_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (daemon_ > 0) {
    kill(daemon_, SIGTERM);
    waitpid(daemon_, nullptr, 0);
  }
  if (user_made_) RunAccountTool({"/usr/sbin/userdel", user_});
}

bool SshServer::Heard(const std::string& name) const {
  std::error_code error;
  // On failure file_size returns the largest value of its type, which is above zero, so a missing
  // file is told apart only by the error.
  return fs::file_size(home_ + "/audio-" + name + ".raw", error) > 0 && !error;
}

SessionOptions SshServer::ShelfClient() const {
  SessionOptions options = Client(false);
  for (std::size_t k = 0; k + 1 < options.args.size(); ++k)
    if (options.args[k] == "-p") options.args[k + 1] = std::to_string(shelf_port_);
  return options;
}

SessionOptions SshServer::Client(bool tune, const std::string& proxy, const std::string& colorterm) const {
  SessionOptions options;
  options.program = kSsh;
  options.directory = dir_.path();
  // No configuration file is read, and the host key, new for each server, is accepted unasked and
  // not remembered. BatchMode makes ssh fail where it would prompt, and IdentitiesOnly keeps an
  // agent's other keys from being offered.
  options.args = {"-F", "/dev/null",
                  "-i", dir_.File("client_key"),
                  "-p", std::to_string(tune ? tune_port_ : port_),
                  "-o", "StrictHostKeyChecking=no",
                  "-o", "UserKnownHostsFile=/dev/null",
                  "-o", "BatchMode=yes",
                  "-o", "IdentitiesOnly=yes",
                  "-o", "LogLevel=ERROR"};
  if (!proxy.empty()) options.args.insert(options.args.end(), {"-o", "ProxyCommand=" + proxy});
  if (!colorterm.empty()) {
    // The variable gets through because the server's configuration lists COLORTERM under
    // AcceptEnv.
    options.args.insert(options.args.end(), {"-o", "SetEnv=COLORTERM=" + colorterm});
  } else {
    options.unset_env = {"COLORTERM"};
  }
  options.args.push_back(user_ + "@127.0.0.1");
  return options;
}

}  // namespace e2e
