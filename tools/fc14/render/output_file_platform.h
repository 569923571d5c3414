// What each build supplies to output_file.cpp: the platform's side of opening an output and of
// putting a complete file in the target's place (output_file_posix.cpp, output_file_windows.cpp).
#pragma once

#include <string>

#include "output_file.h"

namespace fc14tool {

// Readies standard output for binary samples. Returns false when it is a terminal, which must not
// take them.
bool PrepareStandardOutput();

// Opens output.name, which is not "-", for writing: sets output.stream, and output.replaced with
// output.temporary or output.unnamed when the bytes go to a new file that is to replace the
// target once complete. Returns "", or the reason it cannot, with nothing left open or created.
std::string OpenOutputFile(OutputFile& output);

// Puts the complete temporary file, its stream closed, in the place of output.replaced. Returns
// "", or the reason it cannot, with the temporary file still there.
std::string ReplaceWithTemporary(OutputFile& output);

// Removes the temporary file, its stream closed.
void RemoveTemporary(OutputFile& output);

}  // namespace fc14tool
