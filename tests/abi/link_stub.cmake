# Writes a C file that defines every function the 1.1.0 header declares, with no body worth the
# name: linked as libzantor.so.1 with the 1.1.0 version script, it is what a program built
# against 1.1.0 was linked to, so that the program asks for the symbol versions 1.1.0 gave.
#   cmake -DHEADER=zantor-1.1.0.h -DOUTPUT=stub.c -P link_stub.cmake
file(READ ${HEADER} header)
string(REGEX MATCHALL "ZANTOR_API [^;(]*[ *](zantor_[a-z_]+)\\(" declarations "${header}")
set(stub "/* Made by link_stub.cmake from ${HEADER}: for linking only, never run. */\n")
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE ".*[ *](zantor_[a-z_]+)\\($" "\\1" name "${declaration}")
  string(APPEND stub "void ${name}(void);\nvoid ${name}(void) {}\n")
endforeach()
file(WRITE ${OUTPUT} "${stub}")
