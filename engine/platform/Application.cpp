/*
 * Holds app-wide settings in file-level variables and hands links and folders to the desktop. A
 * link is checked against a short list of schemes, then goes to the installed opener or, if there
 * is none, to xdg-open in a separate process. A folder skips the scheme check but must exist. The
 * quit flag and the collection counter are atomic; the other settings are plain variables without
 * locking.
 */
#include "engine/platform/Application.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/platform/Log.h"

namespace engine {

namespace {

bool s_Development = false;
int s_TargetFrameRate = -1;
std::filesystem::path s_PersistentDataPath;
std::atomic<bool> s_QuitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "RequestQuit must stay safe in a signal handler");
std::atomic<int> s_GcRequests{0};

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialization.
Application::UrlOpener& Opener() {
  static Application::UrlOpener s_Opener;
  return s_Opener;
}

// Changes ASCII letters only and ignores the locale, which is enough for URL schemes: "HTTPS"
// matches "https".
std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Control characters made visible, so a refused link cannot forge log lines.
std::string Printable(std::string_view s) {
  std::string out;
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) out += '?';
    else out += c;
  }
  return out;
}

// True means the detached process was started; the result of xdg-open itself is not collected.
bool XdgOpen(std::string_view url) {
#if defined(__ANDROID__)
  (void)url;
  Log::Error("Application.OpenURL: no opener on this platform");
  return false;
#else
  // A string_view need not end in a null, which execvp requires. Copying before the fork also
  // keeps allocation out of the child, where another thread's heap lock could stay held forever.
  std::string arg(url);
  pid_t child = fork();
  if (child < 0) {
    Log::Error("Application.OpenURL: cannot start xdg-open");
    return false;
  }
  if (child == 0) {
    // Detach through a second fork so the opener never leaves a zombie behind.
    pid_t grandchild = fork();
    if (grandchild == 0) {
      char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
      execvp("xdg-open", argv);
      // _exit skips exit handlers and the flushing of stdio buffers copied from the parent.
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  // The first child exits right after its fork, so this wait is short; a signal that interrupts it
  // just restarts it.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

}  // namespace

bool Application::IsDevelopmentBuild() { return s_Development; }
void Application::SetDevelopmentBuild(bool development) { s_Development = development; }

bool Application::IsAndroid() {
#if defined(__ANDROID__)
  return true;
#else
  return false;
#endif
}

std::string_view Application::PlatformName() { return IsAndroid() ? "Android" : "Linux"; }

// The environment is read on each call while no path is set. With neither variable usable the
// result is relative to the working directory.
std::filesystem::path Application::PersistentDataPath() {
  if (!s_PersistentDataPath.empty()) return s_PersistentDataPath;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative value.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "tilefall";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != 0) return std::filesystem::path(home) / ".local" / "share" / "tilefall";
  return std::filesystem::path(".tilefall");
}

void Application::SetPersistentDataPath(std::filesystem::path path) { s_PersistentDataPath = std::move(path); }

int Application::TargetFrameRate() { return s_TargetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { s_TargetFrameRate = framesPerSecond; }

void Application::RequestQuit() { s_QuitRequested.store(true); }
bool Application::QuitRequested() { return s_QuitRequested.load(); }

void Application::RequestGarbageCollection() { s_GcRequests.fetch_add(1); }
int Application::GarbageCollectionRequests() { return s_GcRequests.load(); }

bool Application::IsAllowedUrl(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  std::string scheme = ToLower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
  if (scheme == "market") return !rest.empty();
  return false;
}

bool Application::OpenURL(std::string_view url) {
  if (!IsAllowedUrl(url)) {
    Log::Error("Application.OpenURL: refused \"" + Printable(url) + "\" (only http, https and market links open)");
    return false;
  }
  // The condition tests whether the std::function holds a target, not the reference itself.
  if (UrlOpener& opener = Opener()) return opener(url);
  return XdgOpen(url);
}

bool Application::OpenFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    Log::Error("Application.OpenFolder: no such folder \"" + Printable(folder.string()) + "\"");
    return false;
  }
  // An absolute path starts with a slash, so xdg-open cannot take a folder named "-h" for an
  // option. An installed opener receives this plain path, not a URL.
  std::string path = std::filesystem::absolute(folder, ec).string();
  if (UrlOpener& opener = Opener()) return opener(path);
  return XdgOpen(path);
}

void Application::SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

void Application::ResetSettings() {
  s_Development = false;
  s_TargetFrameRate = -1;
  s_PersistentDataPath.clear();
  s_QuitRequested.store(false);
  s_GcRequests.store(0);
  // Assigning nullptr empties the function, so later links go to xdg-open again.
  Opener() = nullptr;
}

}  // namespace engine
