# Formats every manual page as man(1) does on an 80-column terminal, with
# all of groff's warnings on, and fails on any (a table wider than the line,
# say, which mandoc's lint does not see).
#   cmake -DGROFF=<groff> -DPAGES=<page;page;...> -P format_man_pages.cmake
set(failed FALSE)
foreach(page IN LISTS PAGES)
  execute_process(COMMAND ${GROFF} -t -man -Tutf8 -ww -z ${page}
                  ERROR_VARIABLE warnings RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message("${page}:\n${warnings}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "groff warns about the manual pages")
endif()
