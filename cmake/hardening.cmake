# The hardening of Debian's own packages: the checked forms of the buffer
# functions where the compiler knows the sizes, stack protectors, and the
# relocations all resolved at start and then read-only. Every build but the
# sanitized one: its own checks go further, and the checked forms would slip
# some calls past them. Nor the web page's: WebAssembly has no stack guard and
# no ELF relocations, and the browser bounds every access to its memory.
option(TRIMEL_HARDEN "Build with _FORTIFY_SOURCE, stack protectors and full RELRO" ON)
if(TRIMEL_HARDEN AND NOT TRIMEL_SANITIZE AND NOT EMSCRIPTEN)
  add_compile_options(-fstack-protector-strong)
  # Only with optimisation, and not over a level of the builder's own.
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
