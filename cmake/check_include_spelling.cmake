# Closes the two ways around the include roots of include_roots.cmake that the
# compiler itself leaves open, since a quoted include is looked up beside the
# including file before anywhere else:
# - a path that climbs out of the file's folder ("../main/program.h");
# - a path that names a folder below the file's own ("compiler/words.h" in
#   music/), which finds another target's headers without linking it.
# And a target given the source root (or a folder of it) as include
# directory would reach every header at once.
#
#   cmake -DSOURCE_DIR=<source root> -P check_include_spelling.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Every top-level folder but build trees, which may sit in the source tree.
file(GLOB top_level LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(sources "")
set(cmake_files "")
foreach(folder IN LISTS top_level)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder} OR folder MATCHES "^\\." OR EXISTS ${SOURCE_DIR}/${folder}/CMakeCache.txt)
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  list(APPEND sources ${found})
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/CMakeLists.txt ${SOURCE_DIR}/${folder}/*.cmake)
  list(APPEND cmake_files ${found})
endforeach()
list(APPEND cmake_files CMakeLists.txt)

set(faults "")
foreach(source IN LISTS sources)
  get_filename_component(folder ${SOURCE_DIR}/${source} DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
    if(path MATCHES "(^|/)\\.\\.(/|$)" OR path MATCHES "^/")
      list(APPEND faults "${source}: \"${path}\" climbs out of its folder, spell it from the source root")
    elseif(path MATCHES "/" AND EXISTS ${folder}/${path})
      list(APPEND faults "${source}: \"${path}\" is found beside the file, past the include roots")
    endif()
  endforeach()
endforeach()

foreach(cmake_file IN LISTS cmake_files)
  file(READ ${SOURCE_DIR}/${cmake_file} text)
  string(REGEX MATCHALL "include_directories[ \t]*\\([^)]*\\)" calls "${text}")
  foreach(call IN LISTS calls)
    if(call MATCHES "(PROJECT|CMAKE|CMAKE_CURRENT)_SOURCE_DIR")
      list(APPEND faults "${cmake_file}: ${call}, use trimel_include_root")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "Includes that pass the layers:\n${report}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files, every quoted include spelled through the include roots")
