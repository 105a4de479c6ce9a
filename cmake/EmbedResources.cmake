# Writes a C++ unit that carries files as byte arrays and registers each
# with the editor's image resources under its integer id.
# Run as: cmake -DOUTPUT=<file.cpp> -DFUNCTION=<name> -DLIST=<list file> -P EmbedResources.cmake
# where the list file holds one "<id>=<path>" per line. The unit defines
# void <FUNCTION>(), which registers every file.

file(STRINGS "${LIST}" RESOURCES)
string(REPEAT "0x..," 16 row)

set(arrays "")
set(calls "")
foreach(entry IN LISTS RESOURCES)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 id)
  list(GET parts 1 path)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${row})" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "const unsigned char kImage${id}[] = {\n${bytes}};\n")
  string(APPEND calls "  RegisterImageResource(${id}, kImage${id}, sizeof(kImage${id}));\n")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time from the editor's images; do not edit.\n"
  "#include \"graphics/IImageResources.h\"\n\nnamespace\n{\n${arrays}} // namespace\n\n"
  "void ${FUNCTION}()\n{\n${calls}}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
