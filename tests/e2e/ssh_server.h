// An OpenSSH server of a test's own on 127.0.0.1, as docs/ssh.md sets one
// up: its own host key and configuration in a temporary folder, a
// throwaway user with a key to log in with, the reader forced as that
// user's command on the bundled issue. Needs root (the server, the user);
// the server, the user and their files are gone again at the end.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/e2e/terminal_session.h"

namespace e2e {

inline constexpr const char* kSshd = "/usr/sbin/sshd";
inline constexpr const char* kSsh = "/usr/bin/ssh";
inline constexpr const char* kSshKeygen = "/usr/bin/ssh-keygen";

// Why a server cannot be had here (not root, a program missing); empty when it can.
std::string SshServerUnavailable();

// Folders under the system's temporary folder that the user owns.
std::vector<std::string> FoldersOf(uid_t uid);

// Three ports: on the first the reader runs as the recipe has it, on the
// second with a tune asked for, on the third on a folder of two issues
// (the shelf, as the recipe serves an archive). The sound goes to SDL's disk driver, into
// a file of the user's home that Heard reads back.
class SshServer {
 public:
  SshServer();
  ~SshServer();
  SshServer(const SshServer&) = delete;
  SshServer& operator=(const SshServer&) = delete;

  // Empty when the server is up.
  const std::string& failure() const { return failure_; }
  uid_t uid() const { return uid_; }
  // Whether the reader on that port ("plain" or "tune") wrote any sound.
  bool Heard(const std::string& name) const;

  // The ssh client in a pseudo-terminal, connecting as a person would;
  // proxy, when given, is the ProxyCommand the client reaches the server
  // through (%p is the port), and COLORTERM goes along when set.
  SessionOptions Client(bool tune, const std::string& proxy = "", const std::string& colorterm = "") const;
  // The client on the shelf's port.
  SessionOptions ShelfClient() const;

 private:
  bool MakeUser();
  bool MakeKeys();
  void WriteConfig();
  void StartDaemon();

  TempDir dir_;
  std::string user_, home_, bin_, failure_;
  uid_t uid_ = 0;
  bool user_made_ = false;
  int port_ = -1, tune_port_ = -1, shelf_port_ = -1;
  pid_t daemon_ = -1;
};

}  // namespace e2e
