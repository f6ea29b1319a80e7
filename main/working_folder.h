// An issue named on the command line is read from a private working folder:
// made fresh (mode 0700) under the user's runtime or temporary folder, with
// trimel.dat in it a link to the issue, so that the section file the reader
// writes beside it is nobody else's and the issue may stand anywhere, under
// any name, on read-only media too. The folder goes again at every end.
#pragma once

#include <string>

namespace trimel {

// The magazine file that ISSUE names: the file itself, or trimel.dat in it
// when it is a folder; as an absolute path. error holds the one-line reason
// when it cannot be read.
struct IssueFile {
  std::string path{};
  std::string error{};
};
IssueFile LocateIssue(const std::string& issue);

// The folder to make the working folder in: $XDG_RUNTIME_DIR, else $TMPDIR,
// each only when it is an absolute path to a folder, else /tmp.
using EnvironmentLookup = const char* (*)(const char* name);
std::string WorkingFolderBase(EnvironmentLookup lookup);

// Makes the working folder under base, puts the link trimel.dat -> issue_path
// in it and makes it the current folder. Empty on success, else the reason.
std::string EnterWorkingFolder(const std::string& base, const std::string& issue_path);

// The folder made, empty when none is.
std::string WorkingFolderPath();

// Removes the link, the section file and the folder; nothing the second time.
// Async-signal-safe, for the fatal-signal handlers.
void RemoveWorkingFolder();

// Until the console takes the signals over: SIGINT, SIGTERM, SIGHUP and
// SIGQUIT remove the folder, then end the program as they would have. A
// signal ignored by whoever started the reader stays ignored.
void RemoveWorkingFolderOnSignals();

}  // namespace trimel
