# The reader for a web page: the reader's steps, the magazine's rules and
# the console over the page's backend (platform/web), compiled by emscripten
# into page/trimel.js and page/trimel.wasm beside the page's own files. What
# the build makes by running tools (the VGA font's source, the compiled
# tunes, the tunes' recordings) is made by the tools of a native build,
# named by TRIMEL_HOST_BUILD: make web builds that one first.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TRIMEL_WEB is a build with emscripten: emcmake cmake -DTRIMEL_WEB=ON ... (make web)")
endif()
set(TRIMEL_HOST_BUILD "" CACHE PATH "A native build of this tree, whose tools the web build runs")
set(host_tools
  trimel-fontgen platform/pc/trimel-fontgen
  trimel-tune-compiler trimel-tune-compiler
  trimel-tunes trimel-tunes
)
while(host_tools)
  list(POP_FRONT host_tools tool path)
  if(NOT EXISTS ${TRIMEL_HOST_BUILD}/${path})
    message(FATAL_ERROR "${TRIMEL_HOST_BUILD}/${path} is missing: build the native tree first (make web does)")
  endif()
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${TRIMEL_HOST_BUILD}/${path})
endwhile()

# The page's first frame waits for the whole wasm, so it is linked as one
# program for the fewest bytes over a slow link.
add_compile_options(-flto)
add_link_options(-flto)

# Where the page's files gather.
set(TRIMEL_PAGE_DIR ${PROJECT_BINARY_DIR}/page)
file(MAKE_DIRECTORY ${TRIMEL_PAGE_DIR})

foreach(folder IN LISTS TRIMEL_READER_FOLDERS)
  add_subdirectory(${folder})
endforeach()
