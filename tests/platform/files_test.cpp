// The file layer: Windows game paths resolved on disk, sorted listings, atomic replacement.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/chunked_read.h"
#include "platform/encoding.h"

// A namespace of this file's own: its test program compiles several test files as one.
namespace files_test {
namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Runs each test inside a fresh temporary folder that is also the current directory.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[] = "/tmp/qc4-files-XXXXXX";
    ASSERT_NE(mkdtemp(buffer), nullptr);
    root_ = buffer;
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    ForgetFolderListings();
  }
  void TearDown() override {
    SetAtomicWriteFailStep(0);
    SetAtomicWriteHook(nullptr);
    SetSkipDiskFlush(false);
    std::filesystem::current_path(oldCwd_);
    std::filesystem::remove_all(root_);
    ForgetFolderListings();
  }
  // Creates a file by its exact bytes on disk (no conversion).
  static void MakeDiskFile(const std::string& diskPath, const std::string& content = "x") {
    std::ofstream(diskPath, std::ios::binary) << content;
  }
  static std::string ReadDisk(const std::string& diskPath) {
    std::ifstream in(diskPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> RootEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root_;
  std::filesystem::path oldCwd_;
};

TEST_F(FilesTest, ResolvesComponentsIgnoringAsciiCase) {
  mkdir("BMP", 0777);
  MakeDiskFile("BMP/Title.Bmp");
  std::string disk;
  ASSERT_TRUE(FindOnDisk("bmp\\title.bmp", disk));
  EXPECT_EQ(disk, "BMP/Title.Bmp");
  ASSERT_TRUE(FindOnDisk("Bmp/TITLE.BMP", disk));  // forward slashes too
  EXPECT_EQ(disk, "BMP/Title.Bmp");
  ASSERT_TRUE(FindOnDisk(".\\bmp\\..\\BMP\\title.bmp", disk));
  EXPECT_FALSE(FindOnDisk("bmp\\Title.bmp2", disk));
  EXPECT_FALSE(FindOnDisk("", disk));
  // An exact match wins over an earlier case variant.
  MakeDiskFile("BMP/title.bmp", "lower");
  ASSERT_TRUE(FindOnDisk("bmp\\title.bmp", disk));
  EXPECT_EQ(disk, "BMP/title.bmp");
}

TEST_F(FilesTest, FindsUtf8AndRawShiftJisNamesAcrossBackslashTrailBytes) {
  // "表" is 95 5C: its trail byte must not split the name.
  mkdir(U8(u8"データ").c_str(), 0777);
  MakeDiskFile(U8(u8"データ/表.txt"), "utf8");
  std::string rawFolder = "生";  // CP932 bytes as the name on disk
  mkdir(rawFolder.c_str(), 0777);
  MakeDiskFile(rawFolder + "/" + std::string("表示.TXT"), "raw");

  std::string disk;
  ASSERT_TRUE(FindOnDisk("データ\\表.TXT", disk));
  EXPECT_EQ(disk, U8(u8"データ/表.txt"));
  ASSERT_TRUE(FindOnDisk("生\\表示.txt", disk));
  EXPECT_EQ(disk, rawFolder + "/" + std::string("表示.TXT"));
  EXPECT_EQ(ReadDisk(disk), "raw");

  std::vector<cFolderEntry> entries;
  ASSERT_TRUE(ListFolder("データ", entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "表.txt");  // names come back as CP932
}

TEST_F(FilesTest, TrailBytesAreNeverCaseFolded) {
  // 83 41 is "ア"; 83 61 is a different character. Folding the trail byte would confuse them.
  MakeDiskFile("\x83\x41.txt");
  std::string disk;
  EXPECT_TRUE(FindOnDisk("\x83\x41.TXT", disk));
  EXPECT_FALSE(FindOnDisk("\x83\x61.txt", disk));
  EXPECT_TRUE(SameNameIgnoringCase("ab\x83\x41", "AB\x83\x41"));
  EXPECT_FALSE(SameNameIgnoringCase("\x83\x41", "\x83\x61"));
}

TEST_F(FilesTest, ListingsAreSortedInWindowsNameOrder) {
  for (const char* name : {"b.dat", "A.dat", "c.dat", "a2.dat", "_x.dat"}) MakeDiskFile(name);
  mkdir("Folder", 0777);
  std::vector<cFolderEntry> entries;
  ASSERT_TRUE(ListFolder("", entries));
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  // Upper-cased comparison: "_" (0x5F) sorts after the letters.
  EXPECT_EQ(names, (std::vector<std::string>{"A.dat", "a2.dat", "b.dat", "c.dat", "Folder", "_x.dat"}));
  EXPECT_TRUE(entries[4].isFolder);
  EXPECT_FALSE(entries[0].isFolder);
  EXPECT_FALSE(ListFolder("missing", entries));
}

TEST_F(FilesTest, FindFilesMatchesWindowsPatterns) {
  mkdir("data", 0777);
  mkdir("data/stg4", 0777);
  for (const char* name : {"c01-1.stg4_001", "c01-1.STG4", "c02-1.stg4_000", "notes.txt"})
    MakeDiskFile(std::string("data/stg4/") + name);
  std::vector<cFolderEntry> found;
  ASSERT_TRUE(FindFiles("DATA\\stg4\\*.stg4*", found));
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].name, "c01-1.STG4");
  EXPECT_EQ(found[1].name, "c01-1.stg4_001");
  EXPECT_EQ(found[2].name, "c02-1.stg4_000");
  std::vector<cFolderEntry> none;
  EXPECT_FALSE(FindFiles("data\\stg4\\*.rpl4", none));  // nothing matches: the search fails
  EXPECT_FALSE(FindFiles("nowhere\\*.*", none));
  EXPECT_TRUE(none.empty());
}

TEST(Wildcards, MatchLikeWindowsSearches) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.stg4", "a.STG4", true},
      {"*.stg4", "a.stg4_000", false},
      {"*.stg4*", "a.stg4_000", true},
      {"*.*", "noext", true},
      {"?.dat", "a.dat", true},
      {"?.dat", "ab.dat", false},
      {"?.dat", "表.dat", true},  // a double-byte character is one character
      {"*表", "x表", true},
      {"*", "", true},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(FilesTest, NewNamesAreCreatedInUtf8InsideExistingFolders) {
  mkdir("User_Data", 0777);
  EXPECT_EQ(ResolvePath("user_data\\新規.dat"), "User_Data/" + U8(u8"新規.dat"));
  EXPECT_EQ(ResolvePath("user_data\\story\\Story01.dat"), "User_Data/story/Story01.dat");
  ASSERT_TRUE(CreateFolder("user_data\\Story"));
  ASSERT_TRUE(CreateFolder("USER_DATA\\story"));  // already there
  ASSERT_TRUE(WriteFileAtomically("user_data\\story\\表.dat", std::string("abc")));
  EXPECT_EQ(ReadDisk("User_Data/Story/" + U8(u8"表.dat")), "abc");
  // Absolute paths pass through.
  std::string disk;
  ASSERT_TRUE(FindOnDisk(root_ + "/User_Data/Story", disk));
  EXPECT_EQ(disk, root_ + "/User_Data/Story");
}

TEST_F(FilesTest, ListingsFollowChangesMadeThroughTheLayerAndBehindIt) {
  std::vector<cFolderEntry> entries;
  ASSERT_TRUE(ListFolder("", entries));
  EXPECT_TRUE(entries.empty());
  ASSERT_TRUE(WriteFileAtomically("One.txt", std::string("1")));
  ASSERT_TRUE(ListFolder("", entries));
  ASSERT_EQ(entries.size(), 1u);
  MakeDiskFile("Two.txt");  // not through the layer
  std::string disk;
  EXPECT_TRUE(FindOnDisk("two.TXT", disk));
  ASSERT_TRUE(RenamePath("one.txt", "Three.txt"));
  EXPECT_FALSE(PathExists("one.txt"));
  EXPECT_TRUE(PathExists("three.txt"));
  ASSERT_TRUE(RemoveFile("THREE.txt"));
  EXPECT_FALSE(PathExists("three.txt"));
  ASSERT_TRUE(CreateFolder("Sub"));
  EXPECT_TRUE(IsFolder("sub"));
  ASSERT_TRUE(RemoveFolder("SUB"));
  EXPECT_FALSE(PathExists("sub"));
}

TEST_F(FilesTest, SettledFoldersAreListedOnceUntilTheyChange) {
  mkdir("bmp", 0777);
  MakeDiskFile("bmp/a.bmp");
  timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "bmp", old, 0), 0);
  std::vector<cFolderEntry> entries;
  ASSERT_TRUE(ListFolder("bmp", entries));
  ASSERT_EQ(entries.size(), 1u);
  // A change whose trace in the folder's time is undone stays unseen: the listing was reused.
  MakeDiskFile("bmp/b.bmp");
  ASSERT_EQ(utimensat(AT_FDCWD, "bmp", old, 0), 0);
  ASSERT_TRUE(ListFolder("bmp", entries));
  EXPECT_EQ(entries.size(), 1u);
  // Any change through the layer drops it.
  ASSERT_TRUE(WriteFileAtomically("bmp\\c.bmp", std::string("c")));
  ASSERT_TRUE(ListFolder("BMP", entries));
  EXPECT_EQ(entries.size(), 3u);
}

TEST_F(FilesTest, AtomicWriteKeepsTheOldFileWholeOnEveryFailure) {
  ASSERT_TRUE(WriteFileAtomically("save.dat", std::string("old contents")));
  for (int step = 1; step <= 4; ++step) {
    SetAtomicWriteFailStep(step);
    EXPECT_FALSE(WriteFileAtomically("SAVE.dat", std::string("new")));
    EXPECT_EQ(ReadDisk("save.dat"), "old contents") << "step " << step;
    EXPECT_EQ(RootEntries(), std::vector<std::string>{"save.dat"}) << "temporary file left at step " << step;
  }
  SetAtomicWriteFailStep(0);
  ASSERT_TRUE(WriteFileAtomically("SAVE.dat", std::string("new")));
  EXPECT_EQ(ReadDisk("save.dat"), "new");
  EXPECT_EQ(RootEntries(), std::vector<std::string>{"save.dat"});
  // A missing folder and a folder in the way are refused.
  EXPECT_FALSE(WriteFileAtomically("missing\\x.dat", std::string("x")));
  mkdir("dir", 0777);
  EXPECT_FALSE(WriteFileAtomically("dir", std::string("x")));
}

TEST_F(FilesTest, SkippingTheDiskFlushKeepsTheWriteAtomic) {
  ASSERT_TRUE(WriteFileAtomically("save.dat", std::string("old contents")));
  EXPECT_FALSE(SetSkipDiskFlush(true));
  // The flush is not made, so a failing flush cannot stop the write.
  SetAtomicWriteFailStep(3);
  ASSERT_TRUE(WriteFileAtomically("save.dat", std::string("new")));
  EXPECT_EQ(ReadDisk("save.dat"), "new");
  EXPECT_EQ(RootEntries(), std::vector<std::string>{"save.dat"});
  // Every other step still fails whole.
  for (int step : {1, 2, 4}) {
    SetAtomicWriteFailStep(step);
    EXPECT_FALSE(WriteFileAtomically("save.dat", std::string("newer")));
    EXPECT_EQ(ReadDisk("save.dat"), "new") << "step " << step;
    EXPECT_EQ(RootEntries(), std::vector<std::string>{"save.dat"}) << "temporary file left at step " << step;
  }
  // Switched back, the flush is made again.
  EXPECT_TRUE(SetSkipDiskFlush(false));
  SetAtomicWriteFailStep(3);
  EXPECT_FALSE(WriteFileAtomically("save.dat", std::string("newer")));
  EXPECT_EQ(ReadDisk("save.dat"), "new");
}

// A write killed before its rename leaves its temporary file; the next write in that folder removes
// such files when they are the writes' own, unchanged for an hour and held by no live writer (which
// keeps its file locked while it writes). Other names, fresh files, held files, folders and other
// folders stay.
TEST_F(FilesTest, AWriteRemovesTheTemporaryFilesKilledWritesLeftInItsFolder) {
  const auto makeOld = [](const std::string& diskPath) {
    const timeval twoHoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
    ASSERT_EQ(utimes(diskPath.c_str(), twoHoursAgo), 0) << diskPath;
  };
  mkdir("sub", 0777);
  for (const char* name :
       {".qc4-AbC123.tmp", ".qc4-Held01.tmp", ".qc4-abc.tmp", "x.tmp", ".qc4-ABCDEF.tmp.bak", "sub/.qc4-Other1.tmp"}) {
    MakeDiskFile(name);
    makeOld(name);
  }
  mkdir(".qc4-Dir000.tmp", 0777);
  makeOld(".qc4-Dir000.tmp");
  MakeDiskFile(".qc4-Fresh1.tmp");
  const int writer = open(".qc4-Held01.tmp", O_RDONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(flock(writer, LOCK_EX | LOCK_NB), 0);

  ASSERT_TRUE(WriteFileAtomically("save.dat", std::string("new")));
  EXPECT_EQ(RootEntries(), (std::vector<std::string>{".qc4-ABCDEF.tmp.bak", ".qc4-Dir000.tmp", ".qc4-Fresh1.tmp",
                                                     ".qc4-Held01.tmp", ".qc4-abc.tmp", "save.dat", "sub", "x.tmp"}));
  EXPECT_TRUE(std::filesystem::exists("sub/.qc4-Other1.tmp"));
  // Once its writer has gone, the held file goes with the next write too.
  close(writer);
  ASSERT_TRUE(WriteFileAtomically("save.dat", std::string("newer")));
  EXPECT_FALSE(std::filesystem::exists(".qc4-Held01.tmp"));
  EXPECT_EQ(ReadDisk("save.dat"), "newer");
}

// A save keeps the old file's permissions, but the new file is always the owner's to read and write:
// a save over a file the game could not read (mode 000, or another user's) must not leave one it
// cannot read at the next start. (Root reads any file, so the mode itself is what is checked.)
TEST_F(FilesTest, AtomicWriteKeepsTheFileModeReadableAndWritableByItsOwner) {
  const struct {
    mode_t before, after;
  } cases[] = {{0600, 0600}, {0644, 0644}, {0000, 0600}, {0400, 0600}, {0200, 0600}, {0044, 0644}, {0755, 0755}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    MakeDiskFile("save.dat", "old");
    ASSERT_EQ(chmod("save.dat", c.before), 0);
    ASSERT_TRUE(WriteFileAtomically("save.dat", std::string("new")));
    EXPECT_EQ(ReadDisk("save.dat"), "new");
    struct stat st;
    ASSERT_EQ(stat("save.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after);
    unlink("save.dat");
  }
}

// A save replaces a regular file and nothing else: whatever else stands in the file's place (a link
// to a file inside or outside the game folder, a link leading nowhere, a folder, a FIFO, a socket, a
// device) is left as it was, what a link leads to is untouched, and the write is refused.
TEST_F(FilesTest, ASaveNeverWritesThroughWhatStandsInItsPlace) {
  char outsideBuffer[] = "/tmp/qc4-outside-XXXXXX";
  ASSERT_NE(mkdtemp(outsideBuffer), nullptr);
  const std::string outside = outsideBuffer;
  MakeDiskFile(outside + "/victim.txt", "outside");
  MakeDiskFile("target.dat", "inside");
  const bool root = geteuid() == 0;
  struct Case {
    const char* name;
    std::function<bool()> make;  // false: cannot be made here (skipped)
    int error;
  };
  const Case cases[] = {
      {"inside link", [] { return symlink("target.dat", "place.dat") == 0; }, ELOOP},
      {"outside link", [&] { return symlink((outside + "/victim.txt").c_str(), "place.dat") == 0; }, ELOOP},
      {"dangling link", [&] { return symlink((outside + "/nothing.txt").c_str(), "place.dat") == 0; }, ELOOP},
      {"folder", [] { return mkdir("place.dat", 0777) == 0; }, EISDIR},
      {"fifo", [] { return mkfifo("place.dat", 0666) == 0; }, EPERM},
      {"socket",
       [] {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "place.dat");
         const bool made = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         if (fd >= 0) close(fd);
         return made;
       },
       EPERM},
      // The null device's own numbers, made beside the game (only a superuser may).
      {"device", [&] { return root && mknod("place.dat", S_IFCHR | 0666, makedev(1, 3)) == 0; }, EPERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("place.dat");
    if (!c.make()) {
      EXPECT_STREQ(c.name, "device") << "could not be made";
      continue;
    }
    struct stat before;
    ASSERT_EQ(lstat("place.dat", &before), 0);
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically("PLACE.dat", std::string("new")));
    EXPECT_EQ(errno, c.error);
    struct stat after;
    ASSERT_EQ(lstat("place.dat", &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadDisk("target.dat"), "inside");
    EXPECT_EQ(ReadDisk(outside + "/victim.txt"), "outside");
    EXPECT_FALSE(std::filesystem::exists(outside + "/nothing.txt"));
    for (const auto& e : std::filesystem::directory_iterator(root_))
      EXPECT_NE(e.path().filename().string().substr(0, 5), ".qc4-") << "temporary file left";
  }
  std::filesystem::remove_all("place.dat");
  std::filesystem::remove_all(outside);
}

// A folder of the path that leads out of the game folder (a link, or "..") carries no save out of it;
// a link to another folder inside the game folder is followed.
TEST_F(FilesTest, ASaveStaysInsideTheGameFolder) {
  char outsideBuffer[] = "/tmp/qc4-outside-XXXXXX";
  ASSERT_NE(mkdtemp(outsideBuffer), nullptr);
  const std::string outside = outsideBuffer;
  mkdir((outside + "/story").c_str(), 0777);
  MakeDiskFile(outside + "/story/Story01.dat", "outside");
  ASSERT_EQ(symlink(outside.c_str(), "user_data"), 0);
  EXPECT_FALSE(WriteFileAtomically("user_data\\story\\Story01.dat", std::string("new")));
  EXPECT_EQ(errno, EXDEV);
  EXPECT_FALSE(WriteFileAtomically("user_data\\story\\Story02.dat", std::string("new")));
  // Named after this test's own folder, so that no other run's file can stand there.
  const std::string escaped = std::filesystem::path(root_).filename().string() + "-escaped.dat";
  EXPECT_FALSE(WriteFileAtomically("..\\" + escaped, std::string("new")));
  EXPECT_EQ(ReadDisk(outside + "/story/Story01.dat"), "outside");
  EXPECT_FALSE(std::filesystem::exists(outside + "/story/Story02.dat"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root_).parent_path() / escaped));
  // The same given as an absolute path inside the game folder.
  EXPECT_FALSE(WriteFileAtomically(root_ + "/user_data/story/Story01.dat", std::string("new")));
  EXPECT_EQ(ReadDisk(outside + "/story/Story01.dat"), "outside");

  unlink("user_data");
  mkdir("real", 0777);
  ASSERT_EQ(symlink("real", "user_data"), 0);
  ASSERT_TRUE(WriteFileAtomically("user_data\\Option.dat", std::string("new")));
  EXPECT_EQ(ReadDisk("real/Option.dat"), "new");
  std::filesystem::remove_all(outside);
}

// Every change the game makes stays inside the game folder as the saves do: under a "user_data" that
// leads elsewhere no folder is made, no file written, renamed or removed; inside, a link to a folder
// of the game folder is followed.
TEST_F(FilesTest, EveryChangeStaysInsideTheGameFolder) {
  char outsideBuffer[] = "/tmp/qc4-outside-XXXXXX";
  ASSERT_NE(mkdtemp(outsideBuffer), nullptr);
  const std::string outside = outsideBuffer;
  const struct {
    const char* what;
    std::function<bool()> change;
  } changes[] = {
      {"create a folder", [] { return CreateFolder("user_data\\story"); }},
      {"write a file", [] { return WriteFileAtomically("user_data\\Option.dat", std::string("new")); }},
      {"remove a file", [] { return RemoveFile("user_data\\qc4_close_request"); }},
      {"remove a folder", [] { return RemoveFolder("user_data\\empty"); }},
      {"rename into it", [] { return RenamePath("mine.dat", "user_data\\mine.dat"); }},
      {"rename out of it", [] { return RenamePath("user_data\\victim.txt", "taken.txt"); }},
  };
  // A link by absolute and by relative text, and ".." in the path itself.
  const std::string relative = "../" + std::filesystem::path(outside).filename().string();
  for (const std::string& target : {outside, relative}) {
    for (const auto& c : changes) {
      SCOPED_TRACE(target + ": " + c.what);
      std::filesystem::remove_all(outside);
      mkdir(outside.c_str(), 0777);
      mkdir((outside + "/empty").c_str(), 0777);
      MakeDiskFile(outside + "/qc4_close_request", "close");
      MakeDiskFile(outside + "/victim.txt", "outside");
      MakeDiskFile("mine.dat", "mine");
      unlink("user_data");
      ASSERT_EQ(symlink(target.c_str(), "user_data"), 0);
      ForgetFolderListings();
      errno = 0;
      EXPECT_FALSE(c.change());
      EXPECT_EQ(errno, EXDEV);
      EXPECT_EQ(ReadDisk(outside + "/qc4_close_request"), "close");
      EXPECT_EQ(ReadDisk(outside + "/victim.txt"), "outside");
      EXPECT_TRUE(std::filesystem::is_directory(outside + "/empty"));
      EXPECT_FALSE(std::filesystem::exists(outside + "/story"));
      EXPECT_FALSE(std::filesystem::exists(outside + "/Option.dat"));
      EXPECT_FALSE(std::filesystem::exists(outside + "/mine.dat"));
      EXPECT_TRUE(std::filesystem::exists("mine.dat"));
    }
  }
  EXPECT_FALSE(CreateFolder("..\\" + std::filesystem::path(outside).filename().string() + "\\made"));
  EXPECT_EQ(errno, EXDEV);
  EXPECT_FALSE(std::filesystem::exists(outside + "/made"));

  // Links that stay inside are followed, by relative and by absolute text, also where the text names
  // the game folder by another of its paths (through a link to it).
  unlink("user_data");
  mkdir("real", 0777);
  const std::string alias = root_ + "-alias";
  unlink(alias.c_str());
  ASSERT_EQ(symlink(root_.c_str(), alias.c_str()), 0);
  for (const std::string& target : {std::string("real"), root_ + "/real", alias + "/real"}) {
    SCOPED_TRACE(target);
    std::filesystem::remove_all("real/story");
    unlink("user_data");
    ASSERT_EQ(symlink(target.c_str(), "user_data"), 0);
    ForgetFolderListings();
    EXPECT_TRUE(CreateFolder("user_data\\story"));
    EXPECT_TRUE(std::filesystem::is_directory("real/story"));
    EXPECT_TRUE(WriteFileAtomically("user_data\\story\\Story01.dat", std::string("new")));
    EXPECT_EQ(ReadDisk("real/story/Story01.dat"), "new");
    EXPECT_TRUE(RemoveFile("user_data\\story\\Story01.dat"));
    EXPECT_FALSE(std::filesystem::exists("real/story/Story01.dat"));
  }
  unlink(alias.c_str());
  std::filesystem::remove_all(outside);
}

// On the way to a change's folder, what is not a folder is refused without being opened (a FIFO is
// never waited on), links that never end are given up, and no descriptor is left open on any way out.
TEST_F(FilesTest, TheWayToAChangesFolderRefusesWhatIsNoFolderAndEndlessLinks) {
  auto openDescriptors = [] {
    size_t count = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
  };
  mkdir("user_data", 0777);
  ASSERT_EQ(mkfifo("user_data/fifo", 0666), 0);
  MakeDiskFile("user_data/file");
  ASSERT_EQ(symlink("fifo", "user_data/to-fifo"), 0);
  ASSERT_EQ(symlink("loop", "user_data/loop"), 0);
  ASSERT_EQ(symlink("grows/deeper", "user_data/grows"), 0);
  ASSERT_EQ(symlink("missing", "user_data/dangling"), 0);
  // A folder far deeper than any save's, reached through a link.
  std::string deep = "deep";
  for (int level = 0; level < 300; ++level) deep += "/d";
  std::filesystem::create_directories("user_data/" + deep);
  ASSERT_EQ(symlink(deep.c_str(), "user_data/to-deep"), 0);
  const struct {
    const char* folder;
    int error;
  } cases[] = {{"user_data\\fifo", ENOTDIR}, {"user_data\\file", ENOTDIR},        {"user_data\\to-fifo", ENOTDIR},
               {"user_data\\loop", ELOOP},   {"user_data\\grows", ELOOP},         {"user_data\\dangling", ENOENT},
               {"user_data\\..\\..", EXDEV}, {"user_data\\to-deep", ENAMETOOLONG}};
  const size_t before = openDescriptors();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    ForgetFolderListings();
    EXPECT_FALSE(WriteFileAtomically(std::string(c.folder) + "\\save.dat", std::string("new")));
    EXPECT_EQ(errno, c.error);
    EXPECT_FALSE(CreateFolder(std::string(c.folder) + "\\made"));
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(openDescriptors(), before);
  }
}

// A folder of a save's path swapped between a folder and a link out of the game folder while the game
// saves carries no save out: the folders are opened once, one at a time, and the file written
// through what was opened. (A fixed number of saves races a swapping thread.)
TEST_F(FilesTest, ASaveRacedByASwappedLinkStaysInside) {
  char outsideBuffer[] = "/tmp/qc4-outside-XXXXXX";
  ASSERT_NE(mkdtemp(outsideBuffer), nullptr);
  const std::string outside = outsideBuffer;
  mkdir("user_data", 0777);
  mkdir("user_data/story", 0777);
  ASSERT_EQ(symlink(outside.c_str(), "user_data/swap"), 0);
  const bool skip = SetSkipDiskFlush(true);
  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    while (!stop.load()) {
      if (renameat2(AT_FDCWD, "user_data/story", AT_FDCWD, "user_data/swap", RENAME_EXCHANGE) == 0) {
        ++swaps;
      } else if (errno == EINVAL || errno == ENOSYS) {
        // A file system without an atomic exchange: the same swap in three renames.
        if (rename("user_data/story", "user_data/between") == 0 && rename("user_data/swap", "user_data/story") == 0 &&
            rename("user_data/between", "user_data/swap") == 0)
          ++swaps;
      }
    }
  });
  int written = 0;
  for (int i = 0; i < 400; ++i) {
    // Another save as the slot numbers go round; the listings are read afresh each time.
    ForgetFolderListings();
    written += WriteFileAtomically("user_data\\story\\Story" + std::to_string(i % 20) + ".dat", std::string("s"));
  }
  stop.store(true);
  swapper.join();
  SetSkipDiskFlush(skip);
  EXPECT_GT(swaps.load(), 0);
  EXPECT_GT(written, 0);
  std::vector<std::string> escaped;
  for (const auto& e : std::filesystem::directory_iterator(outside)) escaped.push_back(e.path().filename());
  EXPECT_TRUE(escaped.empty()) << escaped.size() << " saves written outside, the first " << escaped[0];
  std::filesystem::remove_all(outside);
}

// A folder of a save's path exchanged for another real folder after it was opened (outside the game
// folder, or elsewhere inside it) would take the save there: just before the rename the folder held
// is walked to again from the game folder, and a folder no longer at its path refuses the save,
// leaving nothing behind in either folder.
TEST_F(FilesTest, ASaveWhoseFolderWasExchangedBeforeTheRenameIsRefused) {
  char outsideBuffer[] = "/tmp/qc4-outside-XXXXXX";
  ASSERT_NE(mkdtemp(outsideBuffer), nullptr);
  const std::string outside = outsideBuffer;
  for (const std::string& other : {outside + "/real", root_ + "/user_data/other"}) {
    SCOPED_TRACE(other);
    std::filesystem::remove_all("user_data");
    std::filesystem::create_directories("user_data/story");
    std::filesystem::remove_all(other);
    std::filesystem::create_directories(other);
    bool exchanged = false;
    SetAtomicWriteHook([&](eAtomicWritePoint point) {
      if (point != eAtomicWritePoint::BeforeRename || exchanged) return;
      exchanged = renameat2(AT_FDCWD, "user_data/story", AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0;
    });
    errno = 0;
    const bool written = WriteFileAtomically("user_data\\story\\Story01.dat", std::string("new"));
    const int error = errno;
    SetAtomicWriteHook(nullptr);
    if (!exchanged) GTEST_SKIP() << "the file system cannot exchange two folders";
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EXDEV);
    EXPECT_TRUE(std::filesystem::is_empty(other));
    EXPECT_TRUE(std::filesystem::is_empty("user_data/story"));
    // Once nothing moves, the save goes where its path leads.
    ForgetFolderListings();
    EXPECT_TRUE(WriteFileAtomically("user_data\\story\\Story01.dat", std::string("new")));
    EXPECT_EQ(ReadDisk("user_data/story/Story01.dat"), "new");
    EXPECT_TRUE(std::filesystem::is_empty(other));
  }
  std::filesystem::remove_all(outside);
}

// A command-line path is the player's own: a link named there is followed, but only to a regular
// file.
TEST_F(FilesTest, AHostPathFollowsItsLinkToARegularFileOnly) {
  MakeDiskFile("target.png", "old");
  ASSERT_EQ(symlink("target.png", "link.png"), 0);
  ASSERT_TRUE(WriteHostFileAtomically("link.png", "new", 3));
  EXPECT_EQ(ReadDisk("target.png"), "new");
  struct stat st;
  ASSERT_EQ(lstat("link.png", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(mkfifo("pipe.png", 0666), 0);
  ASSERT_EQ(symlink("pipe.png", "pipe-link.png"), 0);
  EXPECT_FALSE(WriteHostFileAtomically("pipe-link.png", "new", 3));
  ASSERT_EQ(lstat("pipe.png", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(FilesTest, ReadWholeFileRefusesWhatItShouldNotRead) {
  MakeDiskFile("Data.bin", std::string("\0\1\2\3", 4));
  std::vector<uint8_t> bytes;
  eReadFail why;
  ASSERT_TRUE(ReadWholeFile("data.BIN", 4, bytes, &why));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(why, eReadFail::None);
  EXPECT_FALSE(ReadWholeFile("data.bin", 3, bytes, &why));
  EXPECT_EQ(why, eReadFail::TooLarge);
  EXPECT_EQ(errno, EFBIG);
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(ReadWholeFile("nothing.bin", 100, bytes, &why));
  EXPECT_EQ(why, eReadFail::Missing);
  EXPECT_EQ(errno, ENOENT);
  mkdir("folder", 0777);
  std::string text;
  EXPECT_FALSE(ReadWholeFile("folder", 100, text, &why));
  EXPECT_EQ(why, eReadFail::Unreadable);
  EXPECT_EQ(errno, EISDIR);
  MakeDiskFile("empty.txt", "");
  ASSERT_TRUE(ReadWholeFile("empty.txt", 0, text));
  EXPECT_EQ(text, "");
  // A pipe in place of a game file is refused at once (no writer would ever come).
  ASSERT_EQ(mkfifo("pipe.dat", 0666), 0);
  EXPECT_FALSE(ReadWholeFile("PIPE.dat", 100, text, &why));
  EXPECT_EQ(why, eReadFail::Unreadable);
}

bool AlwaysStop() { return true; }

// A file of more than one chunk gives up between its chunks when the run is closing; one of a chunk
// at most (every player file) is read whole all the same.
TEST_F(FilesTest, ReadWholeFileGivesWayBetweenChunksOnly) {
  MakeDiskFile("small.dat", std::string(kBytesBetweenLoadStopChecks, 'a'));
  MakeDiskFile("large.dat", std::string(kBytesBetweenLoadStopChecks + 1, 'b'));
  std::vector<uint8_t> bytes;
  eReadFail why;
  ASSERT_TRUE(ReadWholeFile("small.dat", 64u << 20, bytes, &why, AlwaysStop));
  EXPECT_EQ(bytes.size(), kBytesBetweenLoadStopChecks);
  EXPECT_FALSE(ReadWholeFile("large.dat", 64u << 20, bytes, &why, AlwaysStop));
  EXPECT_EQ(why, eReadFail::Stopped);
  EXPECT_TRUE(bytes.empty());
  ASSERT_TRUE(ReadWholeFile("large.dat", 64u << 20, bytes, &why));
  EXPECT_EQ(bytes.size(), kBytesBetweenLoadStopChecks + 1);
}

// Every reader of game files opens them through one opener: a regular file (also through a link)
// opens, a folder, FIFO or socket is refused before it is opened, so nothing ever waits on a writer.
TEST_F(FilesTest, TheReadingOpenerTakesRegularFilesOnly) {
  MakeDiskFile("file.bin", "abc");
  ASSERT_EQ(symlink("file.bin", "link.bin"), 0);
  for (const char* name : {"file.bin", "link.bin"}) {
    SCOPED_TRACE(name);
    std::FILE* file = OpenRegularFileStream(name);
    ASSERT_NE(file, nullptr);
    char bytes[4] = {};
    EXPECT_EQ(std::fread(bytes, 1, 4, file), 3u);
    EXPECT_STREQ(bytes, "abc");
    std::fclose(file);
  }
  mkdir("folder", 0777);
  ASSERT_EQ(mkfifo("pipe.bin", 0666), 0);
  ASSERT_EQ(symlink("pipe.bin", "pipe-link.bin"), 0);
  const struct {
    const char* name;
    int error;
  } refused[] = {{"folder", EISDIR}, {"pipe.bin", EINVAL}, {"pipe-link.bin", EINVAL}, {"missing.bin", ENOENT}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OpenRegularFileForReading(c.name), -1);
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(OpenRegularFileStream(c.name), nullptr);
  }
}

// Logs kept beside the game are appended to only as regular files: never through a link, never into
// a FIFO or device; a log that is not there is not made by a writer. It is begun anew as a new file in
// the old one's place, which another name of the old file (a hard link) keeps.
TEST_F(FilesTest, ALogIsBegunAnewAndAppendedToOnlyAsARegularFile) {
  EXPECT_EQ(OpenRegularFileForAppending("log.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(std::filesystem::exists("log.txt"));
  MakeDiskFile("log.txt", "old lines");
  ASSERT_EQ(link("log.txt", "other-name.txt"), 0);
  ASSERT_TRUE(BeginFileAnew("log.txt"));
  for (const char* text : {"a", "b"}) {
    const int fd = OpenRegularFileForAppending("log.txt");
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text, 1), 1);
    close(fd);
  }
  EXPECT_EQ(ReadDisk("log.txt"), "ab");
  EXPECT_EQ(ReadDisk("other-name.txt"), "old lines");
  MakeDiskFile("target.txt", "kept");
  ASSERT_EQ(symlink("target.txt", "link.txt"), 0);
  ASSERT_EQ(mkfifo("pipe.txt", 0666), 0);
  EXPECT_EQ(OpenRegularFileForAppending("link.txt"), -1);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(OpenRegularFileForAppending("pipe.txt"), -1);
  EXPECT_EQ(errno, EPERM);
  EXPECT_FALSE(BeginFileAnew("link.txt"));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_FALSE(BeginFileAnew("pipe.txt"));
  EXPECT_EQ(errno, EPERM);
  EXPECT_EQ(ReadDisk("target.txt"), "kept");
}

// Paths of this system (the command line's) are written as they stand: UTF-8 names that Shift-JIS
// lacks or would read as other characters, and a backslash, which is a plain character here.
TEST_F(FilesTest, HostPathsAreWrittenAsTheyStand) {
  const std::string cafe = U8(u8"café.png");
  const std::string picture = U8(u8"画像.png");
  const std::string backslash = "a\\b.png";
  mkdir("out", 0777);
  for (const std::string& name : {cafe, picture, backslash}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteHostFileAtomically("out/" + name, "png", 3));
    EXPECT_EQ(ReadDisk("out/" + name), "png");
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("out")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{backslash, cafe, picture}));
  // An existing file is replaced; a missing folder is refused.
  ASSERT_TRUE(WriteHostFileAtomically("out/" + cafe, "new", 3));
  EXPECT_EQ(ReadDisk("out/" + cafe), "new");
  EXPECT_FALSE(WriteHostFileAtomically("missing/x.png", "x", 1));
  EXPECT_EQ(errno, ENOENT);
  // Out of the game folder (the current folder), by ".." or by the absolute path: the game-folder rule
  // is for the game's own files, not for the player's.
  const std::string game = root_ + "/game";
  mkdir(game.c_str(), 0777);
  ASSERT_EQ(chdir(game.c_str()), 0);
  for (const std::string& path : {std::string("../up.png"), game + "/../up-absolute.png", root_ + "/out/in.png"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(WriteHostFileAtomically(path, "png", 3)) << std::strerror(errno);
  }
  ASSERT_EQ(chdir(root_.c_str()), 0);
  EXPECT_EQ(ReadDisk("up.png"), "png");
  EXPECT_EQ(ReadDisk("up-absolute.png"), "png");
  EXPECT_EQ(ReadDisk("out/in.png"), "png");

  EXPECT_EQ(AbsoluteHostPath("out/x.png"), root_ + "/out/x.png");
  EXPECT_EQ(AbsoluteHostPath("/tmp/x.png"), "/tmp/x.png");
  EXPECT_EQ(AbsoluteHostPath(""), "");
}

// A path of this system as the game names it: Shift-JIS text, raw Shift-JIS bytes kept.
TEST(HostPaths, BecomeTheGamesText) {
  struct Case {
    std::string host;
    bool ok;
    std::string game;
  };
  const Case cases[] = {
      {"data/stg4/a.stg4", true, "data/stg4/a.stg4"},
      {U8(u8"data/ステージ/表.stg4"), true, "data/ステージ/表.stg4"},  // a trail byte 0x5C survives
      {"data/\x95\x5C.stg4", true, "data/\x95\x5C.stg4"},              // raw Shift-JIS bytes (not UTF-8)
      {U8(u8"café.stg4"), false, "caf?.stg4"},
  };
  for (const Case& c : cases) {
    std::string game;
    EXPECT_EQ(GamePathFromHost(c.host, game), c.ok) << c.host;
    EXPECT_EQ(game, c.game) << c.host;
  }
}

TEST_F(FilesTest, FileInfoAndCurrentFolder) {
  MakeDiskFile("a.txt", "12345");
  cFileInfo info;
  ASSERT_TRUE(GetFileInfo("A.TXT", &info));
  EXPECT_FALSE(info.isFolder);
  EXPECT_EQ(info.size, 5u);
  // 100-ns units since 1601: anything written after 2000 is beyond this value.
  EXPECT_GT(info.lastWriteTime, 125911584000000000ull);
  EXPECT_GT(info.creationTime, 125911584000000000ull);
  EXPECT_FALSE(GetFileInfo("b.txt", &info));

  std::string cwd = GetCurrentFolder();
  std::string expected = root_;
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(cwd, expected);
  std::string disk;
  ASSERT_TRUE(FindOnDisk(cwd + "\\A.txt", disk));  // the backslash form resolves from the root
  EXPECT_EQ(disk, root_ + "/a.txt");
}

}  // namespace
}  // namespace files_test
