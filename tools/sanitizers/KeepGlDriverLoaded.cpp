// Linked into the sanitizer build of the game only: the GL driver's libraries stay loaded to the
// end of the process. SDL unloads them when the window closes, before the leak checker runs at
// exit; what the driver still holds from its own globals then looks lost, in frames of libraries
// that are gone, so no suppression could even name them. Kept loaded, the driver's memory stays
// reachable and any frame left in a report names its library (see gl-driver.supp).
#include <dlfcn.h>
#include <link.h>

#include <string_view>

namespace {

bool IsGlDriver(std::string_view path) {
  for (std::string_view part : {"_dri.so", "libEGL_mesa.so", "libGLX_mesa.so", "libglapi.so", "libgallium"})
    if (path.find(part) != std::string_view::npos) return true;
  return false;
}

}  // namespace

// Calls of dlclose from the program and its libraries reach this one before the C library's.
extern "C" int dlclose(void* handle) {
  using Close = int (*)(void*);
  static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
  link_map* library = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &library) == 0 && library && library->l_name && IsGlDriver(library->l_name))
    return 0;
  return next ? next(handle) : 0;
}
