/*
 * Gives storage to the function pointers that GlApi.h declares and fills them in table order from
 * the caller's loader, stopping at the first symbol it cannot resolve.
 */
#include "engine/render/GlApi.h"

namespace engine::gl {

#define TF_GL_DEFINE(type, name, symbol) type name = nullptr;
TF_GL_FUNCTIONS(TF_GL_DEFINE)
#undef TF_GL_DEFINE

bool Load(ProcLoader loader, std::string* missing) {
  // A null loader fails without writing to `missing`.
  if (!loader) return false;
#define TF_GL_LOAD(type, name, symbol)                                  \
  name = reinterpret_cast<type>(loader(#symbol));                       \
  if (!name) {                                                          \
    if (missing) *missing = #symbol;                                    \
    return false;                                                       \
  }
  TF_GL_FUNCTIONS(TF_GL_LOAD)
#undef TF_GL_LOAD
  return true;
}

}  // namespace engine::gl
