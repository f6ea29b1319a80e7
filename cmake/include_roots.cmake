# Each target reaches only the headers of the targets it links. A target's
# headers are spelled from the source root ("platform/console/console.h"), and found
# through an include root of its own in the build tree that holds nothing but
# a link named after each of its folders:
#   build/include/trimel_platform/platform -> <source>/platform
# That root is the target's PUBLIC include directory (PRIVATE for a program,
# INTERFACE for a header-only target), so it reaches exactly the targets that
# link it. No target has the source root itself as include directory.
#
#   trimel_include_root(<target> <folder or header, from the source root>...)
function(trimel_include_root target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  # A fresh root at every configure, so that a folder no longer named is no
  # longer reachable. The links inside are removed, never followed.
  file(REMOVE_RECURSE ${root})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      message(FATAL_ERROR "trimel_include_root(${target}): ${path} is not in the source tree")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
