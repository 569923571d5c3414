// What fc14 play makes of folders and lists, and its shuffle.
#include "play_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "zantor/zantor.h"

namespace {

namespace fs = std::filesystem;
using fc14tool::ExpandPlayList;
using fc14tool::PlayList;
using fc14tool::ShuffleFiles;

// Gives each test a folder tree of its own, made anew before it and removed after it, so no test
// sees the files another one wrote.
class PlayListFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id: other checkouts on the machine may run the same test at once.
        root_ = fs::temp_directory_path() /
                ("fc14-play-list-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name, since process ids come
        // round again. Removing a folder that is not there is no error.
        fs::remove_all(root_);
        for (const char* name :
             {"tunes/b.fc4", "tunes/a.fc4", "tunes/C.fc4", "tunes/.hidden.fc4", "tunes/kept.m3u",
              "tunes/sub/x.fc4", "tunes/sub/deeper/y.fc4", "tunes/\xc3\xa9t\xc3\xa9.fc4"}) {
            Write(name, "FC14");
        }
        // Two empty folders for two rules: one inside tunes, which is passed over silently, and
        // one given as an input itself, which is reported.
        fs::create_directories(root_ / "tunes/zz-empty");
        fs::create_directories(root_ / "nothing");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Binary mode keeps the bytes as given, which the lists with \r\n need. The unnamed stream
    // closes at the end of its statement, so the text is written before the test goes on.
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    std::string Path(const std::string& name) const { return (root_ / name).string(); }

    fs::path root_;
};

TEST_F(PlayListFiles, AFolderGivesItsFilesByNameAndItsSubfoldersOnlyWhenAsked) {
    // Names sort by their bytes: "C" (0x43) before "a" (0x61), and the accented name, which starts
    // with 0xC3, last. The hidden file and the list inside the folder are left out.
    const PlayList flat = ExpandPlayList({Path("tunes")}, false);
    EXPECT_EQ(flat.files,
              (std::vector<std::string>{Path("tunes/C.fc4"), Path("tunes/a.fc4"),
                                        Path("tunes/b.fc4"), Path("tunes/\xc3\xa9t\xc3\xa9.fc4")}));
    EXPECT_TRUE(flat.problems.empty());
    // A subfolder's files come at the place of its name, so sub falls between b.fc4 and the
    // accented name, and deeper/y.fc4 comes before x.fc4.
    const PlayList deep = ExpandPlayList({Path("tunes")}, true);
    EXPECT_EQ(deep.files, (std::vector<std::string>{
                              Path("tunes/C.fc4"), Path("tunes/a.fc4"), Path("tunes/b.fc4"),
                              Path("tunes/sub/deeper/y.fc4"), Path("tunes/sub/x.fc4"),
                              Path("tunes/\xc3\xa9t\xc3\xa9.fc4")}));
    EXPECT_TRUE(deep.problems.empty());
}

TEST_F(PlayListFiles, AListGivesItsEntriesRelativeToItsFolder) {
    Write("lists/inner.m3u", "../tunes/C.fc4\n");
    // Covers a byte order mark, both line endings, comments, an empty line and one of spaces, an
    // absolute path, a folder, a list within the list, and a last line without a line end.
    Write("lists/mix.m3u8",
          "\xEF\xBB\xBF#EXTM3U\r\n"
          "#EXTINF:12,a comment\r\n"
          "../tunes/b.fc4\r\n"
          "\r\n"
          "   \n" +
              Path("tunes/a.fc4") +
              "\n"
              "../tunes/sub\n"
              "inner.m3u\n"
              "../tunes/\xc3\xa9t\xc3\xa9.fc4\n"
              "not there.fc4");
    // Without recursion the folder entry gives sub/x.fc4 but not sub/deeper/y.fc4.
    const PlayList list = ExpandPlayList({Path("lists/mix.m3u8"), Path("tunes/b.fc4")}, false);
    // Entries are joined to the list's folder as text, so "../" stays in the expected paths.
    const std::string lists = Path("lists") + "/";
    EXPECT_EQ(list.files,
              (std::vector<std::string>{lists + "../tunes/b.fc4", Path("tunes/a.fc4"),
                                        lists + "../tunes/sub/x.fc4", lists + "../tunes/C.fc4",
                                        lists + "../tunes/\xc3\xa9t\xc3\xa9.fc4",
                                        lists + "not there.fc4", Path("tunes/b.fc4")}));
    EXPECT_TRUE(list.problems.empty());
}

TEST_F(PlayListFiles, WhatGivesNothingToPlayIsNamedOnceAndAFileIsKeptAsGiven) {
    // The list's other entry is still played; only the step back into itself is dropped and
    // reported.
    Write("lists/self.m3u", "../tunes/a.fc4\nself.m3u\n");
    Write("lists/empty.m3u", "# nothing but a comment\n");
    const PlayList list =
        ExpandPlayList({Path("nothing"), Path("lists/self.m3u"), Path("lists/empty.m3u"),
                        Path("lists/gone.m3u"), Path("missing.fc4")},
                       true);
    // A missing tune is passed on without a problem here, while a missing list is one, since it
    // must be read to be expanded.
    EXPECT_EQ(list.files,
              (std::vector<std::string>{Path("lists") + "/../tunes/a.fc4", Path("missing.fc4")}));
    EXPECT_EQ(list.problems,
              (std::vector<std::string>{
                  Path("nothing") + ": the folder holds no file to play",
                  Path("lists") + "/self.m3u: the list names itself through its entries",
                  Path("lists/empty.m3u") + ": the list names no file to play",
                  "cannot read " + Path("lists/gone.m3u") + ": No such file or directory"}));
}

// What a folder holds that is no module by its first bytes is named and left out, so that the
// list counts only what can be played; a file that may be one, or cannot be read, is kept for
// its turn to name what is wrong with it. Named on the command line or in a list it is kept too.
TEST_F(PlayListFiles, AFoldersFileThatIsNoModuleIsNamedAndLeftOut) {
    Write("mixed/a.fc4", "FC14");
    Write("mixed/readme.txt", "Tunes by a friend.\n");
    Write("mixed/empty.fc4", "");
    Write("mixed/short", "FC");
    Write("lists/named.m3u", "../mixed/readme.txt\n");
    const PlayList list =
        ExpandPlayList({Path("mixed"), Path("lists/named.m3u"), Path("mixed/empty.fc4")}, false);
    EXPECT_EQ(list.files,
              (std::vector<std::string>{Path("mixed/a.fc4"), Path("lists") + "/../mixed/readme.txt",
                                        Path("mixed/empty.fc4")}));
    EXPECT_EQ(list.skipped,
              (std::vector<std::string>{
                  Path("mixed/empty.fc4") + ": " + zantor_status_message(ZANTOR_ERROR_EMPTY) +
                      "; skipped",
                  Path("mixed/readme.txt") + ": " +
                      zantor_status_message(ZANTOR_ERROR_NOT_A_MODULE) + "; skipped",
                  Path("mixed/short") + ": " + zantor_status_message(ZANTOR_ERROR_NOT_A_MODULE) +
                      "; skipped"}));
    EXPECT_TRUE(list.problems.empty());
}

// An #EXTINF line titles the file of the entry after it, comments and blank lines between; not
// the files of a folder or list, and not a later entry.
TEST_F(PlayListFiles, AnExtinfTitleNamesTheFileOfTheNextEntry) {
    Write("lists/inner.m3u", "../tunes/C.fc4\n");
    Write("lists/titled.m3u",
          "#EXTM3U\n"
          "#EXTINF:29 tvg-name=\"x, y\",  Artist - Title, with a comma  \r\n"
          "# a comment\n"
          "\n"
          "../tunes/a.fc4\n"
          "../tunes/b.fc4\n"
          "#EXTINF:12,The Folder\n"
          "../tunes/sub\n"
          "#EXTINF:12,The List\n"
          "inner.m3u\n"
          "#EXTINF:5,\n"
          "../tunes/\xc3\xa9t\xc3\xa9.fc4\n"
          "#EXTINF:7,Last\n");
    const PlayList list = ExpandPlayList({Path("lists/titled.m3u")}, false);
    const std::string lists = Path("lists") + "/";
    EXPECT_EQ(list.files.size(), 5u);
    EXPECT_EQ(list.titles, (std::unordered_map<std::string, std::string>{
                               {lists + "../tunes/a.fc4", "Artist - Title, with a comma"}}));
}

// A list is read in blocks: an entry that crosses from one block into the next is one entry,
// a line longer than a path is named cut short, and a stop asked for ends the expansion there.
TEST_F(PlayListFiles, ListLinesAreWholeAcrossBlocksAndTooLongOnesAreNamed) {
    const std::string comment = "#" + std::string(65530, 'c') + "\n";  // ends near a block's end
    Write("lists/blocks.m3u",
          comment + "../tunes/a.fc4\n" + std::string(5000, 'x') + "\n../tunes/b.fc4");
    const PlayList list = ExpandPlayList({Path("lists/blocks.m3u")}, false);
    EXPECT_EQ(list.files, (std::vector<std::string>{Path("lists") + "/../tunes/a.fc4",
                                                    Path("lists") + "/../tunes/b.fc4"}));
    EXPECT_EQ(list.problems,
              (std::vector<std::string>{Path("lists/blocks.m3u") +
                                        ", line 3: an entry longer than 4096 bytes, left out: " +
                                        std::string(60, 'x') + "..."}));
    EXPECT_FALSE(list.stopped);

    const fc14tool::ExpansionHooks stop{.say = [](const std::string&) {},
                                        .stopAsked = [] { return true; }};
    const PlayList stopped = ExpandPlayList({Path("tunes"), Path("lists/blocks.m3u")}, false, stop);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.files.empty());
    EXPECT_TRUE(stopped.problems.empty());
}

TEST(PlayListShuffle, ASeedGivesOneOrderOfTheSameFilesAndSeedsGiveAllOrders) {
    const std::vector<std::string> files = {"a", "b", "c", "d"};
    std::set<std::vector<std::string>> orders;
    // The seeds are fixed, so the result does not vary from run to run. With 400 seeds for 4 * 3 *
    // 2 * 1 = 24 orders, each order has about 16 chances to come up.
    for (std::uint64_t seed = 0; seed < 400; ++seed) {
        std::vector<std::string> shuffled = files;
        ShuffleFiles(shuffled, seed);
        std::vector<std::string> again = files;
        ShuffleFiles(again, seed);
        EXPECT_EQ(shuffled, again) << "seed " << seed;
        EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), files.begin()));
        // The set keeps each order once, so its size is the number of different orders seen.
        orders.insert(shuffled);
    }
    EXPECT_EQ(orders.size(), 24u);  // every order of four files
}

}  // namespace
