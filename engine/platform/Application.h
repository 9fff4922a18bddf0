// Application: facts about the running build and platform, and app-wide switches.
// Rules:
//  - Settings start at their start-up values: not a development build, target frame rate -1
//    (the platform default), no quit requested.
//  - PersistentDataPath() is $XDG_DATA_HOME/tilefall, else ~/.local/share/tilefall, unless set;
//    the folder is not created here.
//  - OpenURL opens only http, https and market links; anything else is refused with one
//    Log::Error line. The default opener runs xdg-open directly (no shell) and does not wait.
// Main thread, except RequestQuit/QuitRequested and the GC counter, which any thread may use;
// RequestQuit is also safe in a signal handler (a lock-free store).
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Application {
 public:
  using UrlOpener = std::function<bool(std::string_view url)>;

  static bool IsDevelopmentBuild();
  static void SetDevelopmentBuild(bool development);
  static bool IsEditor() { return false; }
  static bool IsPlaying() { return true; }
  static bool IsAndroid();
  // "Android" or "Linux".
  static std::string_view PlatformName();
  static std::string_view ProductName() { return "Tilefall"; }

  static std::filesystem::path PersistentDataPath();
  static void SetPersistentDataPath(std::filesystem::path path);  // empty: back to the default

  static int TargetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  static void RequestQuit();
  static bool QuitRequested();

  // There is no collector to run; requests are counted so callers can be checked.
  static void RequestGarbageCollection();
  static int GarbageCollectionRequests();

  // True when the link was handed to the opener and it accepted it.
  static bool OpenURL(std::string_view url);
  static bool IsAllowedUrl(std::string_view url);
  // Opens an existing local folder in the file browser (development tools); false otherwise.
  static bool OpenFolder(const std::filesystem::path& folder);
  // Replaces how links are opened (tests, Android); empty restores xdg-open.
  static void SetUrlOpener(UrlOpener opener);

  // Back to the start-up values (for tests and a fresh session in one process).
  static void ResetSettings();
};

}  // namespace engine
