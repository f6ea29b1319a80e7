# Writes OUTPUT, a C++ source that holds the bytes of each FILE of FOLDER
# (FILES, a list of name:source or name:included) as NewIssueFiles().
cmake_minimum_required(VERSION 3.25)
set(arrays "")
set(entries "")
set(index 0)
foreach(entry IN LISTS FILES)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 kind)
  file(READ ${FOLDER}/${name} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND arrays "constexpr char kFile${index}[] = {${bytes}};\n")
  if(kind STREQUAL "source")
    set(source true)
  else()
    set(source false)
  endif()
  string(APPEND entries "    {\"${name}\", {kFile${index}, ${size}}, ${source}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Written by tools/pack/embed_new_issue.cmake from tools/pack/new_issue/.
#include \"tools/pack/new_issue.h\"

#include <array>

namespace tools::pack {
namespace {

${arrays}
constexpr std::array<NewIssueFile, ${index}> kFiles = {{
${entries}}};

}  // namespace

std::span<const NewIssueFile> NewIssueFiles() { return kFiles; }

}  // namespace tools::pack
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
