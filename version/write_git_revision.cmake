# Writes version/git_revision.h with the checkout's revision ("" outside a
# checkout of this source tree), and touches it only when the revision has
# changed, so that a build after no commit recompiles nothing.
#   cmake -DSOURCE=<source dir> -DOUTPUT=<header> -P write_git_revision.cmake
set(revision "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND top STREQUAL SOURCE)
    execute_process(COMMAND ${GIT} -C ${SOURCE} describe --always --dirty --abbrev=10 --exclude=*
                    OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
set(text "// Written at every build by version/write_git_revision.cmake.\n#pragma once\n\n#include <string_view>\n\nnamespace version {\n\ninline constexpr std::string_view kGitRevision = \"${revision}\";\n\n}  // namespace version\n")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
