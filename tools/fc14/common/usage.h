// What fc14 --help and each command's --help print.
#pragma once

#include <string>

namespace fc14tool {

// The whole usage, as fc14 --help prints it: every command this build has, in a few lines each.
std::string UsageText();

// The help of render and of info, as `fc14 render --help` and `fc14 info --help` print it.
std::string RenderHelp();
std::string InfoHelp();

// The help's lines for the options render and play share: the length, --mute and --fade, with
// the ranges `command` ("render" or "play") takes; and the line for --help itself.
std::string SharedOptionLines(const std::string& command);
std::string HelpOptionLine();
// The help's lines for the options of the hi-fi sound, which render, play and info share; those
// of a command that takes lengths (render, play) say what they count in it.
std::string SoundOptionLines(bool takesLengths = true);

}  // namespace fc14tool
