// Names as the terminal gets them: every control character a '?', everything else as it was.
#include "printable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Printable, ControlCharactersBecomeQuestionMarksAndLettersStay) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"tune.fc4", "tune.fc4"},
        {"a\x1b[2Jb", "a?[2Jb"},                         // ESC, a C0 control
        {std::string("a\0b\tc\nd\x7f", 8), "a?b?c?d?"},  // NUL, tab, newline, DEL
        {"a\xc2\x9b"
         "31mb",
         "a?31mb"},                                        // CSI as UTF-8 writes it: one '?'
        {"\xc2\x80\xc2\x9f", "??"},                        // the first and last C1 control
        {"t\xc3\xa9te\xc2\xa0x", "t\xc3\xa9te\xc2\xa0x"},  // letters and a no-break space
        {"end\xc2", "end\xc2"},                            // a sequence cut short is no control
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fc14tool::Printable(c.text), c.shown) << c.text;
    }
}

}  // namespace
