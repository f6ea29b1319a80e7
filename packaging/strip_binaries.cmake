# Run by cpack on the package's tree before it is packed: strips every ELF
# file as Debian's dh_strip does, the symbols and the build's notes
# (.comment, .note) from programs, and everything a shared object needs not
# to be linked from the modules.
file(GLOB_RECURSE files LIST_DIRECTORIES false ${CPACK_TEMPORARY_DIRECTORY}/*)
foreach(file IN LISTS files)
  if(IS_SYMLINK ${file})
    continue()
  endif()
  file(READ ${file} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  set(how --remove-section=.comment --remove-section=.note)
  if(file MATCHES "\\.so(\\.[0-9.]+)?$")
    list(APPEND how --strip-unneeded)
  endif()
  execute_process(COMMAND ${CPACK_TRIMEL_STRIP} ${how} ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip ${file}: ${status}")
  endif()
  message(STATUS "Stripped ${file}")
endforeach()
