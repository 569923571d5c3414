// Names as the terminal gets them: every control character a '?', every byte that is no UTF-8
// \xHH, everything else as it was; and names exactly, for JSON.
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
        {"end\xc2", "end\\xc2"},  // a sequence cut short is no control, and no UTF-8
        {"caf\xe9 \xff\xfe", "caf\\xe9 \\xff\\xfe"},            // Latin-1 and stray bytes
        {"\xed\xa0\x80\xc0\xaf", "\\xed\\xa0\\x80\\xc0\\xaf"},  // a surrogate, an overlong '/'
        {"a\\b\xf0\x9f\x8e\xb5",
         "a\\b\xf0\x9f\x8e\xb5"},  // a backslash and a four-byte letter stay
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fc14tool::Printable(c.text), c.shown) << c.text;
    }
}

// The exact form can be read back into the bytes, also for a name that holds a backslash
// before what looks like an escape.
TEST(Printable, ExactBytesTellEveryNameApart) {
    struct Case {
        std::string text;
        std::string exact;
        bool utf8;
    };
    const std::vector<Case> cases = {
        {"t\xc3\xa9te.fc4", "t\xc3\xa9te.fc4", true},
        {"caf\xe9.fc4", "caf\\xe9.fc4", false},
        {"caf\\xe9.fc4", "caf\\\\xe9.fc4", true},  // the four characters \xe9
        {"\xc3", "\\xc3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fc14tool::ExactBytes(c.text), c.exact) << c.text;
        EXPECT_EQ(fc14tool::IsUtf8(c.text), c.utf8) << c.text;
    }
}

}  // namespace
