#pragma once
// Test support: Mesa's drivers keep allocations in their own globals and are unloaded when the
// video system shuts down, after which the leak checker sees those blocks as lost (with no names
// left to suppress them by). Pinning the loaded driver modules keeps them mapped until the process
// ends, so their memory stays reachable and our own leaks are still reported.

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace engine::testing {

inline void pin_gl_driver() {
  std::vector<std::string> modules;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libEGL_mesa") || std::strstr(name, "libgallium")))
          static_cast<std::vector<std::string>*>(out)->push_back(name);
        return 0;
      },
      &modules);
  for (const std::string& m : modules) dlopen(m.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace engine::testing
