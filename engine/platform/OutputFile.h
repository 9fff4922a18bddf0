// Files written because someone asked for them: reports, screenshots, rewritten data files.
// Rules:
//  - A target may be a new name in an existing folder or an existing regular file. Anything
//    else (a folder, a device, a FIFO, a socket, a symbolic link) is refused: run as root, a
//    rename over /dev/full would replace the device.
//  - The bytes go to a temporary file beside the target, created exclusively (a name someone
//    planted, symbolic link or not, is skipped, never followed), then renamed over the target,
//    so a reader sees the old file or the whole new one. A replaced file keeps its permissions.
//  - Reasons are fixed English text, the same under every locale.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Why an output file cannot go to `path` (e.g. "\"/dev/full\" is a device, not a regular file"),
// or nothing when it can. Also makes sure a file can be created in its folder, so a long job
// can check its target before it starts.
std::optional<std::string> CheckOutputTarget(const std::filesystem::path& path);

// Why a file store (a database that writes in place) cannot live at `path`: a folder, a device,
// a FIFO or a socket there, looked at through a link. A missing, unwritable or unreadable place
// passes: the store itself falls back to memory for those.
std::optional<std::string> CheckStoreTarget(const std::filesystem::path& path);

// Writes `bytes` to `path` as the rules say; why not, or nothing once the file is in place.
std::optional<std::string> WriteOutputFile(const std::filesystem::path& path, std::string_view bytes);

// A system error number as fixed English text ("permission denied").
std::string SystemErrorText(int error);

}  // namespace engine
