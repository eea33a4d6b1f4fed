#include "generator/FileCopy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "generator_support.h"
#include "platform/FileTimes.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::FileNames;
using testing::ReadFile;
using testing::RecordingProgress;
using testing::RecordingPrompter;
using testing::TempFolder;
using testing::WriteFile;

TEST(ByteSumTest, SumsUnsignedBytesAndWraps) {
  TempFolder dir;
  WriteFile(dir / "a", std::string("\x01\xFF\x80", 3));
  EXPECT_EQ(ByteSum(dir / "a"), 1u + 255u + 128u);
  EXPECT_EQ(ByteSum(dir / "missing"), 0u);
  // 2^24 + 1 bytes of 0xFF wrap the 32-bit sum.
  const std::string big((1u << 24) + 1, '\xFF');
  EXPECT_EQ(ByteSumOf(big), static_cast<uint32_t>(uint64_t{255} * big.size()));
}

class CopyTest : public ::testing::Test {
 protected:
  CopyTest() : ctx_(prompter_, &progress_) {
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "changed");
  }
  void Track() {
    ctx_.TrackChanges = true;
    ctx_.ChangedFolder = dir_ / "changed/";
  }
  TempFolder dir_;
  RecordingPrompter prompter_;
  RecordingProgress progress_;
  OutputContext ctx_;
};

TEST_F(CopyTest, CopiesBytesTimesAndReportsProgressPerBlock) {
  const std::string bytes(5000, 'x');
  WriteFile(dir_ / "src.jpg", bytes);
  FileTimes t;
  t.access = {1200000000, 0};
  t.modification = {1300000000, 0};
  ASSERT_TRUE(SetFileTimes(dir_ / "src.jpg", t));
  ASSERT_TRUE(CopyPlain(ctx_, dir_ / "src.jpg", dir_ / "out/p.jpg"));
  FileTimes got;
  ASSERT_TRUE(GetFileTimes(dir_ / "out/p.jpg", got));
  EXPECT_EQ(got.modification.tv_sec, 1300000000);
  EXPECT_EQ(got.access.tv_sec, 1200000000);
  EXPECT_EQ(ReadFile(dir_ / "out/p.jpg"), bytes);
  // Blocks of 2048: 2048, 4096, 5000 bytes.
  EXPECT_EQ(progress_.values, (std::vector<int>{40, 81, 100, 0}));
  EXPECT_EQ(progress_.pumps, 3);
  EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(CopyTest, FailuresShowOneMessageAndLeaveNoChangedCopy) {
  Track();
  EXPECT_FALSE(CopyTracked(ctx_, dir_ / "missing.jpg", dir_ / "out/p.jpg"));
  WriteFile(dir_ / "src.jpg", "abc");
  EXPECT_FALSE(CopyTracked(ctx_, dir_ / "src.jpg", dir_ / "nofolder/p.jpg"));
  ASSERT_EQ(prompter_.messages.size(), 2u);
  for (const auto& m : prompter_.messages) {
    EXPECT_EQ(m.text, "Could not copy file!");
    EXPECT_EQ(m.caption, "Error");
    EXPECT_EQ(m.icon, MessageIcon::Information);
  }
  EXPECT_TRUE(FileNames(dir_ / "changed").empty());
  EXPECT_FALSE(fs::exists(dir_ / "out/p.jpg"));
}

TEST_F(CopyTest, OnlyRegularFilesAreCopied) {
  // A pipe would block the open and /dev/zero would fill the disk: the
  // alarm ends the test instead of letting it hang.
  ASSERT_EQ(mkfifo((dir_ / "pipe.jpg").c_str(), 0600), 0);
  fs::create_directories(dir_ / "folder.jpg");
  alarm(20);
  for (const std::string& source : {dir_ / "pipe.jpg", dir_ / "folder.jpg", std::string("/dev/zero")}) {
    EXPECT_FALSE(CopyPlain(ctx_, source, dir_ / "out/p.jpg")) << source;
    EXPECT_FALSE(fs::exists(dir_ / "out/p.jpg")) << source;
  }
  alarm(0);
  ASSERT_EQ(prompter_.messages.size(), 3u);
  for (const auto& m : prompter_.messages) EXPECT_EQ(m.text, "Could not copy file!");
}

TEST_F(CopyTest, ChangeCheckCopiesNewAndChangedTargetsOnly) {
  Track();
  WriteFile(dir_ / "a.jpg", "abcd");
  ASSERT_TRUE(CopyTracked(ctx_, dir_ / "a.jpg", dir_ / "out/t.jpg"));
  EXPECT_EQ(ReadFile(dir_ / "changed/t.jpg"), "abcd");  // new target
  fs::remove(dir_ / "changed/t.jpg");

  ASSERT_TRUE(CopyTracked(ctx_, dir_ / "a.jpg", dir_ / "out/t.jpg"));
  EXPECT_TRUE(FileNames(dir_ / "changed").empty());  // unchanged

  WriteFile(dir_ / "b.jpg", "abdc");  // two bytes swapped: same length and sum
  ASSERT_TRUE(CopyTracked(ctx_, dir_ / "b.jpg", dir_ / "out/t.jpg"));
  EXPECT_TRUE(FileNames(dir_ / "changed").empty());

  WriteFile(dir_ / "c.jpg", "abce");  // same length, other sum
  ASSERT_TRUE(CopyTracked(ctx_, dir_ / "c.jpg", dir_ / "out/t.jpg"));
  EXPECT_EQ(ReadFile(dir_ / "changed/t.jpg"), "abce");
  WriteFile(dir_ / "z.jpg", std::string("abce\0\0", 6));  // other length, same sum
  ASSERT_TRUE(CopyTracked(ctx_, dir_ / "z.jpg", dir_ / "out/t.jpg"));
  EXPECT_EQ(ReadFile(dir_ / "changed/t.jpg"), std::string("abce\0\0", 6));
  WriteFile(dir_ / "d.jpg", "abce ");  // other length
  ASSERT_TRUE(CopyTracked(ctx_, dir_ / "d.jpg", dir_ / "out/t.jpg"));
  EXPECT_EQ(ReadFile(dir_ / "changed/t.jpg"), "abce ");
  ASSERT_TRUE(CopyTracked(ctx_, dir_ / "a.jpg", dir_ / "out/t.jpg"));  // shorter again
  EXPECT_EQ(ReadFile(dir_ / "out/t.jpg"), "abcd");
  EXPECT_EQ(ReadFile(dir_ / "changed/t.jpg"), "abcd");
  EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(CopyTest, CopyOntoItselfKeepsThePicture) {
  Track();
  WriteFile(dir_ / "out/p.jpg", "picture");
  EXPECT_TRUE(CopyTracked(ctx_, dir_ / "out/p.jpg", dir_ / "out/p.jpg"));
  EXPECT_TRUE(CopyTracked(ctx_, dir_ / "out/p.jpg", dir_ / "out/../out/p.jpg"));
  EXPECT_EQ(ReadFile(dir_ / "out/p.jpg"), "picture");
  EXPECT_TRUE(FileNames(dir_ / "changed").empty());
  EXPECT_TRUE(prompter_.messages.empty());
}

// What stands at a target's name decides how it is written: a file of its
// own is written over, a link or a second name of another file is replaced
// by a new file, and anything else fails without blocking or being touched.
// Whatever is at a target's name, a copy or a generated file replaces only
// a plain file and never writes through a link; so does a build into a
// folder that was empty when it began (FreshFolder) and whose name was
// taken since.
TEST_F(CopyTest, TargetsAreWrittenOnlyAsFilesOfTheirOwn) {
  WriteFile(dir_ / "src.jpg", "new picture");
  WriteFile(dir_ / "victim.txt", "victim");
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    bool written;
  };
  const Case cases[] = {
      {"file", [](const std::string& t) { WriteFile(t, "old and longer"); }, true},
      {"link", [&](const std::string& t) { fs::create_symlink(dir_ / "victim.txt", t); }, true},
      {"dangling link", [&](const std::string& t) { fs::create_symlink(dir_ / "nowhere.txt", t); }, true},
      {"hard link", [&](const std::string& t) { fs::create_hard_link(dir_ / "victim.txt", t); }, true},
      {"fifo", [](const std::string& t) { ASSERT_EQ(mkfifo(t.c_str(), 0600), 0); }, false},
      {"folder", [](const std::string& t) { fs::create_directory(t); }, false},
  };
  const std::string target = dir_ / "out/p.jpg";
  struct Writer {
    const char* name;
    std::function<bool()> write;
    std::string failure;
  };
  const Writer writers[] = {
      {"copy", [&] { return CopyTracked(ctx_, dir_ / "src.jpg", target); }, "Could not copy file!"},
      {"generated file", [&] { return WriteGeneratedFile(ctx_, target, "new picture"); },
       "The file " + target + " could not be written!"},
  };
  alarm(20);  // a pipe that blocked the open would hang here
  for (const bool fresh : {false, true})
    for (const Writer& w : writers)
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + w.name + (fresh ? ", fresh folder" : ""));
        ctx_.FreshFolder = fresh;
        prompter_.messages.clear();
        c.make(target);
        const auto kind = fs::symlink_status(target).type();
        EXPECT_EQ(w.write(), c.written);
        if (c.written) {
          EXPECT_EQ(fs::symlink_status(target).type(), fs::file_type::regular);
          EXPECT_EQ(ReadFile(target), "new picture");
          EXPECT_TRUE(prompter_.messages.empty());
        } else {
          EXPECT_EQ(fs::symlink_status(target).type(), kind);
          EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{w.failure});
        }
        EXPECT_EQ(ReadFile(dir_ / "victim.txt"), "victim");
        EXPECT_FALSE(fs::exists(dir_ / "nowhere.txt"));
        fs::remove_all(target);
      }
  alarm(0);
}

// In a folder that was empty, a name written twice in one build ends with
// the second bytes, as in any other folder.
TEST_F(CopyTest, AFreshFolderTakesASecondWriteOfAName) {
  ctx_.FreshFolder = true;
  WriteFile(dir_ / "a.jpg", "\xFF\xD8\xFF\xE0 first picture, the longer one");
  WriteFile(dir_ / "b.jpg", "\xFF\xD8\xFF\xE0 second");
  ASSERT_TRUE(CopyPicture(ctx_, dir_ / "a.jpg", dir_ / "out/p.jpg"));
  ASSERT_TRUE(CopyPicture(ctx_, dir_ / "b.jpg", dir_ / "out/p.jpg"));
  EXPECT_EQ(ReadFile(dir_ / "out/p.jpg"), ReadFile(dir_ / "b.jpg"));
  ASSERT_TRUE(WriteGeneratedFile(ctx_, dir_ / "out/x.js", "one, two, three"));
  ASSERT_TRUE(WriteGeneratedFile(ctx_, dir_ / "out/x.js", "four"));
  EXPECT_EQ(ReadFile(dir_ / "out/x.js"), "four");
  // Sources of one read buffer, one byte more, and several buffers.
  for (const size_t size : {size_t{65536}, size_t{65537}, size_t{200001}}) {
    std::string bytes = "\xFF\xD8\xFF\xE0";
    for (size_t i = bytes.size(); i < size; ++i) bytes += static_cast<char>('a' + i % 23);
    WriteFile(dir_ / "big.jpg", bytes);
    ASSERT_TRUE(CopyPicture(ctx_, dir_ / "big.jpg", dir_ / "out/big.jpg"));
    EXPECT_EQ(ReadFile(dir_ / "out/big.jpg"), bytes) << size;
  }
  EXPECT_TRUE(prompter_.messages.empty());
}

// A product picture must be one by its first bytes; the shop graphics and
// the other copies are not looked at.
TEST_F(CopyTest, OnlyPicturesAreCopiedAsPictures) {
  const std::pair<std::string, bool> sources[] = {
      {"\xFF\xD8\xFF\xE0 jpeg", true}, {"\x89PNG\r\n\x1A\n png", true}, {"GIF89a gif", true},
      {"GIF87a gif", true},           {"BM bmp", true},                  {"root:x:0:0:root:/root", false},
      {"", false},                    {"\xFF\xD8", false},               {"GIF90a", false}};
  for (const auto& [bytes, picture] : sources) {
    SCOPED_TRACE(bytes);
    prompter_.messages.clear();
    WriteFile(dir_ / "src", bytes);
    EXPECT_EQ(CopyPicture(ctx_, dir_ / "src", dir_ / "out/p.jpg"), picture);
    EXPECT_EQ(fs::exists(dir_ / "out/p.jpg"), picture);
    ReportFailedPictures(ctx_);
    EXPECT_EQ(prompter_.messages.size(), picture ? 0u : 1u);
    fs::remove(dir_ / "out/p.jpg");
  }
  WriteFile(dir_ / "text", "no picture");
  EXPECT_TRUE(CopyTracked(ctx_, dir_ / "text", dir_ / "out/t.txt"));
}

// Writing what a file already holds leaves it alone: same inode, same
// times, no new change time, nothing for the changed-files folder.
TEST_F(CopyTest, SameBytesLeaveTheFileUntouched) {
  Track();
  WriteFile(dir_ / "src.gif", "GIF89a graphic");
  struct Case {
    const char* name;
    const char* target;
    std::function<bool()> write;
  };
  const Case cases[] = {
      {"generated file", "out/prices.js", [&] { return WriteGeneratedFile(ctx_, dir_ / "out/prices.js", "window.x = 1;"); }},
      {"copy", "out/item.gif", [&] { return CopyTracked(ctx_, dir_ / "src.gif", dir_ / "out/item.gif"); }},
      {"picture", "out/home_1.gif", [&] { return CopyPicture(ctx_, dir_ / "src.gif", dir_ / "out/home_1.gif"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.write());
    fs::remove_all(dir_ / "changed");
    fs::create_directories(dir_ / "changed");
    struct stat before {};
    ASSERT_EQ(::stat((dir_ / c.target).c_str(), &before), 0);
    ::usleep(20000);  // past the file system's clock step, so a write would show
    ctx_.written.clear();
    ASSERT_TRUE(c.write());
    struct stat after {};
    ASSERT_EQ(::stat((dir_ / c.target).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_TRUE(FileNames(dir_ / "changed").empty());
    // It is still part of the shop.
    EXPECT_EQ(ctx_.written, std::vector<std::string>{dir_ / c.target});
  }
  // Other bytes are written, and the changed-files folder gets them.
  ASSERT_TRUE(WriteGeneratedFile(ctx_, dir_ / "out/prices.js", "window.x = 2;"));
  EXPECT_EQ(ReadFile(dir_ / "changed/prices.js"), "window.x = 2;");
  EXPECT_TRUE(prompter_.messages.empty());
}

// Pictures that could not be copied are one message at the end, naming the
// first few and counting all.
TEST_F(CopyTest, FailedPicturesAreOneMessage) {
  struct Case {
    int failures;
    std::string text;
  };
  const std::string d = dir_ / "";
  const Case cases[] = {
      {0, ""},
      {1, "Could not copy file! The picture " + d + "p0.jpg (missing) is not in the shop."},
      {3, "Could not copy file! 3 pictures are not in the shop: " + d + "p0.jpg (missing), " + d + "p1.jpg (missing), " +
              d + "p2.jpg (missing)."},
      {7, "Could not copy file! 7 pictures are not in the shop, among them " + d + "p0.jpg (missing), " + d +
              "p1.jpg (missing), " + d + "p2.jpg (missing), " + d + "p3.jpg (missing), " + d + "p4.jpg (missing)."},
  };
  WriteFile(dir_ / "good.jpg", "\xFF\xD8\xFF good");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failures);
    prompter_.messages.clear();
    ctx_.counts.failures = 0;
    for (int i = 0; i < c.failures; ++i) {
      EXPECT_FALSE(CopyPicture(ctx_, d + "p" + std::to_string(i) + ".jpg", dir_ / "out/x.jpg"));
      EXPECT_TRUE(CopyPicture(ctx_, dir_ / "good.jpg", dir_ / "out/y.jpg"));
    }
    EXPECT_TRUE(prompter_.messages.empty());  // nothing before the report
    ReportFailedPictures(ctx_);
    EXPECT_EQ(prompter_.Texts(), c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
    EXPECT_EQ(ctx_.counts.failures, c.text.empty() ? 0 : 1);
  }
}

// A picture path that names a FIFO, a device or a folder: the message
// says which, once, however many copies asked for it.
TEST_F(CopyTest, ARefusedPictureIsNamedWithWhy) {
  const std::string d = dir_ / "";
  ASSERT_EQ(::mkfifo((d + "pipe.jpg").c_str(), 0644), 0);
  fs::create_directories(d + "folder.jpg");
  ASSERT_EQ(::symlink("/dev/zero", (d + "zero.jpg").c_str()), 0);
  for (const char* name : {"pipe.jpg", "zero.jpg", "folder.jpg", "pipe.jpg", "zero.jpg"})
    EXPECT_FALSE(CopyPicture(ctx_, d + name, dir_ / "out/x.jpg"));
  ReportFailedPictures(ctx_);
  EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{"Could not copy file! 3 pictures are not in the shop: " + d +
                                                         "pipe.jpg (a FIFO, not a file), " + d +
                                                         "zero.jpg (a device, not a file), " + d +
                                                         "folder.jpg (a folder)."});
}

}  // namespace
}  // namespace marlevo
