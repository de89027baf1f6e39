# Writes the bytes of the file IN into the C++ source OUT, as the array NAME and its size NAME_size.
#   cmake -DIN=icon.png -DOUT=icon.cpp -DNAME=kIcon [-DNAMESPACE=tunas::desktop] -P embed_file.cmake
if(NOT NAMESPACE)
  set(NAMESPACE tunas::desktop)
endif()
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUT}"
     "// Made by desktop/embed_file.cmake from ${IN}.\n#include <cstddef>\n"
     "namespace ${NAMESPACE} {\n"
     "extern const unsigned char ${NAME}[] = {${bytes}};\n"
     "extern const std::size_t ${NAME}_size = ${size};\n"
     "}  // namespace ${NAMESPACE}\n")
