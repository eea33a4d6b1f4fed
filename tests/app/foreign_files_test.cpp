// What Marlevo must never destroy: files and folders it does not own. Each
// case builds a sandbox (a fake home with keys, templates, a project, pipes,
// sockets and links the test makes), runs the real program the way a
// careless project file or an unlucky user would, and compares what is on
// disk afterwards, byte for byte, with what must be there, together with the
// exit status and the message lines.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "imagelib/ImageRecord.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"
#include "tests/support/CliRun.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::ReadBytes;
using testing::RunResult;
using testing::WriteBytes;

// The signature lets the file pass as a picture, and the text behind it identifies its copies.
const std::string kPng = "\x89PNG\r\n\x1A\n-a product picture";

// Everything below `root` as path -> what it is: a file's bytes, a link's
// target, or the kind of a special file. Links are not followed.
using Snapshot = std::map<std::string, std::string>;
// A missing root gives an empty snapshot, so a folder that appears or vanishes during a run shows
// as a difference. The root itself is tested without following a link.
Snapshot Take(const fs::path& root) {
  Snapshot s;
  if (!fs::exists(fs::symlink_status(root))) return s;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    const std::string key = fs::relative(p, root).string();
    const fs::file_status st = fs::symlink_status(p);
    struct stat raw {};
    lstat(p.c_str(), &raw);
    // The mask 07777 drops the file type and keeps the permission bits. With mode and group in the
    // entry, a file rewritten with the same bytes but other rights still counts as changed.
    const std::string owner = " mode " + std::to_string(raw.st_mode & 07777) + " gid " + std::to_string(raw.st_gid);
    // Only regular files are opened; the other kinds are recorded by name, because reading a pipe
    // without a writer would block the test.
    switch (st.type()) {
      case fs::file_type::symlink: s[key] = "link -> " + fs::read_symlink(p).string(); break;
      case fs::file_type::regular: s[key] = "file" + owner + ": " + ReadBytes(p); break;
      case fs::file_type::directory: s[key] = "folder"; break;
      case fs::file_type::fifo: s[key] = "fifo"; break;
      case fs::file_type::socket: s[key] = "socket"; break;
      case fs::file_type::character: s[key] = "character device"; break;
      default: s[key] = "other"; break;
    }
  }
  return s;
}

// Leaves a socket file behind: bind creates the name in the file system, and it stays there after
// close with nobody listening. The path has to fit into sun_path, which is a short fixed array.
void MakeSocket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
}

// Builds one sandbox per test in box_, which is also the program's working folder, so arguments
// such as shop/p.shp are relative to it. A test that changes project_ has to call Save before the
// run.
class ForeignFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "marlevo-foreign-XXXXXX").string();
    box_ = mkdtemp(tmpl.data());
    // A home with what a user keeps there, one folder below "users".
    for (const char* f : {"users/trader/.ssh/id_rsa", "users/trader/.ssh/known_hosts", "users/trader/letters/a.txt",
                          "users/other/notes.txt"}) {
      fs::create_directories((box_ / f).parent_path());
      // Each file holds its own path, so a file that was overwritten or swapped with another shows
      // in the comparison.
      WriteBytes(box_ / f, std::string("kept: ") + f);
    }
    // The tests work on a copy of the templates, as some of them replace files in it or aim the
    // output at it.
    fs::copy(std::string(MARLEVO_TEST_DATA) + "/generator/templates", box_ / "templates");
    fs::create_directories(box_ / "shop");
    WriteBytes(box_ / "shop/home.gif", "the trader's own picture");
    WriteBytes(box_ / "shop/pic.png", kPng);
    WriteBytes(box_ / "victim.txt", "victim");
    WriteBytes(box_ / "secret.txt", "secret");
    project_.WaehrED = "EUR";
    newdib(project_.LogoImage, 8, 4, 24, nullptr, 0);
    CatalogNode* cat = project_.TreeView1.Root()->AddChild("Tea", kCategory);
    CatalogNode* n = cat->AddChild("Green", kActiveProduct);
    n->Product = project_.NewProductRecord();
    // A relative picture path starts at the project's folder, so this is shop/pic.png.
    n->Product->DetailPicture = "pic.png";
  }
  // The error codes keep a failed clean-up from throwing; the rights are set first so that the
  // folder can be emptied.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(box_, fs::perms::owner_all, ec);
    fs::remove_all(box_, ec);
  }
  void Save(const std::string& name = "shop/p.shp") {
    ASSERT_TRUE(savefile(project_, (box_ / name).string(), nullptr).ok());
  }
  // HOME points to the made-up trader, so the rules about the home folder are tried on
  // users/trader and not on the account that runs the tests.
  RunResult Marlevo(const std::string& args) {
    return testing::RunInFolder(box_, "env LC_ALL=C HOME='" + (box_ / "users/trader").string() + "' '" +
                                          MARLEVO_EXE + "' " + args + " --templates templates");
  }
  std::string Box(const std::string& rel) const { return (box_ / rel).string(); }

  fs::path box_;
  ShopProject project_;
};

// The folder rules: a project file from elsewhere, and --output at folders
// that hold the templates or the trader's own files.
TEST_F(ForeignFilesTest, FoldersABuildMustNotWriteOrEmpty) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::string args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"a project that empties the parent of the home folder",
       [&] {
         // These settings stay in project_ and so are saved for the later cases too; those name
         // their own folders on the command line, which must win over the project where both are
         // given.
         project_.NewFilesCheck = true;
         project_.DirectoryEdit2 = Box("users");
         project_.DirectoryEdit1 = Box("out");
       },
       "--create-shop shop/p.shp", 1,
       "marlevo: Error: You have to select an output folder for the new and changes files!\n"},
      {"a changed-files folder holding the trader's files",
       [&] {}, "--create-shop shop/p.shp --output out --changed-files users/trader/letters", 1,
       "marlevo: Error: You have to select an output folder for the new and changes files!\n"},
      {"the output folder is the template folder", [&] {}, "--create-shop shop/p.shp --output templates", 1,
       "marlevo: Error: You have to select an output folder!\n"},
      {"the output folder is the project's folder", [&] {}, "--create-shop shop/p.shp --output shop/", 1,
       "marlevo: Error: You have to select an output folder!\n"},
      {"the output folder is the home folder", [&] {}, "--create-shop shop/p.shp --output users/trader", 1,
       "marlevo: Error: You have to select an output folder!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    // Saving comes after prepare, which may change the project, and before the snapshots, because
    // shop/p.shp lies in one of the folders compared.
    Save();
    const Snapshot users = Take(box_ / "users"), templates = Take(box_ / "templates"), shop = Take(box_ / "shop");
    const RunResult r = Marlevo(c.args);
    EXPECT_EQ(r.status, c.status);
    // The whole of stderr is compared, so one refused folder must give exactly one message.
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(Take(box_ / "users"), users);
    EXPECT_EQ(Take(box_ / "templates"), templates);
    EXPECT_EQ(Take(box_ / "shop"), shop);
    // Removed so that the next case starts without an output folder.
    fs::remove_all(box_ / "out");
  }
}

// Pipes, links and sockets where a page, a copy, info.csv or a template
// should be: nothing hangs, nothing behind a link is touched.
TEST_F(ForeignFilesTest, PipesAndLinksInTheOutputAndTemplateFolders) {
  // With this set the build also writes info.csv, which one case below replaces with a link.
  project_.PreisportaleCheck = true;
  Save();
  struct Case {
    const char* name;
    std::function<void()> make;
    std::vector<std::string> errLines;  // every line on stderr, in order
    std::function<void()> check;
  };
  // The messages name the full path, although the command is given the relative folder out.
  const std::string out = Box("out") + "/";
  const Case cases[] = {
      {"a pipe named like a page",
       [&] { ASSERT_EQ(mkfifo(Box("out/index.htm").c_str(), 0600), 0); },
       {"marlevo: Error: The file " + Box("templates") + "/index.htm could not be copied, because the destination file " +
        out + "index.htm could not be created!"},
       [&] { EXPECT_TRUE(fs::is_fifo(Box("out/index.htm"))); }},
      {"a socket named like a graphic", [&] { MakeSocket(Box("out/item.gif")); },
       {"marlevo: Error: Could not copy file!"}, [&] { EXPECT_TRUE(fs::is_socket(Box("out/item.gif"))); }},
      {"a link named like a page",
       [&] { fs::create_symlink("../victim.txt", Box("out/kontakt.htm")); }, {},
       [&] {
         // The link itself must have been replaced by a plain file. symlink_status looks at the
         // name and not at its target, so a link that was written through would be found here.
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Box("out/kontakt.htm"))));
         EXPECT_NE(ReadBytes(Box("out/kontakt.htm")).find("CONTENT="), std::string::npos);
       }},
      {"a link named like a picture copy", [&] { fs::create_symlink("../victim.txt", Box("out/home_1.png")); }, {},
       [&] { EXPECT_EQ(ReadBytes(Box("out/home_1.png")), kPng); }},
      {"a link named like the logo", [&] { fs::create_symlink("../victim.txt", Box("out/logo.jpg")); }, {},
       [&] {
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Box("out/logo.jpg"))));
         // These three bytes begin a JPEG file, so the logo was really written and the link not
         // just removed.
         EXPECT_EQ(ReadBytes(Box("out/logo.jpg")).substr(0, 3), "\xFF\xD8\xFF");
       }},
      {"a link named info.csv", [&] { fs::create_symlink(Box("victim.txt"), Box("out/info.csv")); }, {},
       [&] { EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Box("out/info.csv")))); }},
      {"a pipe in the template folder",
       [&] {
         // A plain open for reading would wait here for a writer that never comes; the build has
         // to report the template and go on.
         fs::remove(Box("templates/caption.htm"));
         ASSERT_EQ(mkfifo(Box("templates/caption.htm").c_str(), 0600), 0);
       },
       {"marlevo: Error: The file " + Box("templates") +
        "/caption.htm could not be copied, because the source file could not be opened!"},
       [&] { EXPECT_FALSE(fs::exists(Box("out/caption.htm"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh output folder must exist before make, which puts its pipe, socket or link into it.
    fs::remove_all(box_ / "out");
    fs::create_directories(box_ / "out");
    // Two snapshots are needed: this one, from before make, tells whether the templates must be
    // restored afterwards; the one taken after make is what the program has to leave unchanged.
    const Snapshot templatesClean = Take(box_ / "templates");
    c.make();
    const Snapshot templates = Take(box_ / "templates");
    const std::string victim = ReadBytes(box_ / "victim.txt");
    // If the program hangs, timeout ends it after 60 seconds and returns its own status, 124, so
    // the case fails and the test goes on. The command is written out because the helper Marlevo
    // has no place for timeout in front.
    const RunResult r = testing::RunInFolder(
        box_, "timeout 60 env LC_ALL=C '" + std::string(MARLEVO_EXE) + "' --create-shop shop/p.shp --output out --templates templates");
    // A case without expected lines must end with status 0; one message is enough for 1.
    EXPECT_EQ(r.status, c.errLines.empty() ? 0 : 1) << r.err;
    std::string expected;
    for (const std::string& line : c.errLines) expected += line + "\n";
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(ReadBytes(box_ / "victim.txt"), victim);
    EXPECT_EQ(Take(box_ / "templates"), templates);
    // One name that cannot be written or read must not stop the rest of the build.
    EXPECT_TRUE(fs::exists(box_ / "out/home.htm"));
    c.check();
    // The template folder as it was before the case, for the next one.
    if (Take(box_ / "templates") != templatesClean) {
      fs::remove_all(box_ / "templates");
      fs::copy(std::string(MARLEVO_TEST_DATA) + "/generator/templates", box_ / "templates");
    }
  }
}

// Saves and exports over links, pipes, devices, sockets and read-only files.
TEST_F(ForeignFilesTest, SavesOverWhatIsNoPlainFileOfOurs) {
  Save();
  WriteBytes(box_ / "new.csv", "\"Group\";\"Imported\"\r\n");
  const std::string project = ReadBytes(box_ / "shop/p.shp");
  struct Case {
    const char* name;
    // Marks a case whose preparation needs root, as mknod does for a device node.
    bool rootOnly;
    std::function<void()> make;
    std::string args;
    int status;
    std::string err;
    // Gets the result of the run because the export to standard output has to be checked in r.out.
    std::function<void(const RunResult&)> check;
  };
  const Case cases[] = {
      {"an import saved through a link", false,
       [&] {
         // The link's target is relative and so is resolved from the folder that holds the link,
         // here box_.
         fs::create_directories(box_ / "real");
         fs::copy_file(box_ / "shop/p.shp", box_ / "real/s.shp");
         fs::create_symlink("real/s.shp", box_ / "link.shp");
       },
       "--import-csv new.csv link.shp", 0, "",
       [&](const RunResult&) {
         // The link must still be a link, with the new catalogue in the file it points to. A save
         // that renamed its temporary file over link.shp would leave a plain file there and the
         // old project in real/s.shp.
         EXPECT_EQ(fs::read_symlink(box_ / "link.shp"), "real/s.shp");
         ShopProject p;
         ASSERT_TRUE(openfile(p, Box("real/s.shp"), nullptr).ok());
         EXPECT_EQ(p.TreeView1.Root()->Children.at(0)->Text, "Imported");
       }},
      {"a read-only project is kept", false,
       [&] {
         fs::copy_file(box_ / "shop/p.shp", box_ / "ro.shp");
         // Renaming a new file over an old one needs write permission on the folder alone, so the
         // mode of the file does not stop it; the program has to refuse by itself.
         chmod(Box("ro.shp").c_str(), 0444);
       },
       "--import-csv new.csv ro.shp", 1, "marlevo: Error: Cannot create file ro.shp: Permission denied\n",
       [&](const RunResult&) { EXPECT_EQ(ReadBytes(box_ / "ro.shp"), project); }},
      {"an export to standard output", false, [] {}, "--export-csv shop/p.shp /dev/stdout", 0, "",
       [&](const RunResult& r) {
         // The output must be the CSV text and nothing else: the summary line that an export to a
         // file prints would spoil it for a reader.
         EXPECT_EQ(r.out, "\"Group\";\"Tea\"\r\n\"Product\";\"Green\";\"\";\"\";\"\";\"pic.png\";\"\";\"0.00\";\"0.00\"\r\n"
                          "\"GroupUP\"\r\n\"GroupUP\"\r\n");
       }},
      {"an export onto a socket", false, [&] { MakeSocket(box_ / "s.csv"); }, "--export-csv shop/p.shp s.csv", 1,
       "marlevo: Error: Error: could not create file!\n", [](const RunResult&) {}},
      {"an export onto a pipe nobody reads", false, [&] { ASSERT_EQ(mkfifo(Box("f.csv").c_str(), 0600), 0); },
       "--export-csv shop/p.shp f.csv", 1, "marlevo: Error: Error: could not create file!\n", [](const RunResult&) {}},
      {"a save onto a pipe", false, [&] { ASSERT_EQ(mkfifo(Box("f.shp").c_str(), 0600), 0); },
       "--import-csv new.csv f.shp", 2, "", [](const RunResult&) {}},
      {"an export onto a device node", true,
       [&] { ASSERT_EQ(mknod(Box("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
       "--export-csv shop/p.shp null", 0, "", [](const RunResult&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rootOnly && geteuid() != 0) continue;
    c.make();
    // Taken after make and before the run. Nothing is cleaned up between the cases, so the later
    // snapshots also cover what the earlier cases left behind.
    Snapshot expected = Take(box_);
    const RunResult r = Marlevo(c.args);
    EXPECT_EQ(r.status, c.status);
    // For status 2 the message is compared by its beginning alone, so the case leaves err empty in
    // the table.
    if (c.status == 2)
      EXPECT_EQ(r.err.rfind("marlevo: Error: Cannot open file f.shp", 0), 0u) << r.err;
    else
      EXPECT_EQ(r.err, c.err);
    c.check(r);
    // Apart from the target of the link, nothing in the sandbox changed,
    // and no temporary file was left.
    Snapshot now = Take(box_);
    // The first case rewrites this file on purpose, so it is taken out of both snapshots; erasing
    // it does nothing in a run where it is equal anyway.
    expected.erase("real/s.shp");
    now.erase("real/s.shp");
    EXPECT_EQ(now, expected);
  }
}

// A deep catalogue: the pages past the file-name limit are one message.
TEST_F(ForeignFilesTest, ADeepCatalogueGivesOneMessageForItsUnwritablePages) {
  // Removes the fixture's category, so that the chain built below is the whole catalogue.
  project_.TreeView1.Clear();
  CatalogNode* node = project_.TreeView1.Root();
  constexpr int kDepth = 300;
  // Each new category becomes the parent of the next, which gives one chain of 300 levels.
  for (int i = 0; i < kDepth; ++i) node = node->AddChild("Level " + std::to_string(i), kCategory);
  Save();
  const RunResult r = Marlevo("--create-shop shop/p.shp --output out");
  EXPECT_EQ(r.status, 1);
  // "home" and "_1" per level: pages up to 125 levels deep have names that fit 255 bytes.
  const int written = (255 - 4 - 4) / 2 + 1;
  // By the formula written is 124: home.htm and the levels 1 to 123. The deepest of them has a
  // name of 4 + 2 * 123 + 4 = 254 bytes, and one level more would need 256. Of the 301 pages 177
  // are left for the message.
  EXPECT_EQ(r.err, "marlevo: Error: " + std::to_string(kDepth + 1 - written) +
                       " pages were not written, because the catalogue is nested too deeply: their file names would be "
                       "longer than 255 characters!\n");
  size_t pages = 0;
  // The comparison gives 0 or 1, so this counts the files whose names begin with "home"; the
  // shop's other files do not.
  for (auto& e : fs::directory_iterator(box_ / "out")) pages += e.path().filename().string().rfind("home", 0) == 0;
  EXPECT_EQ(pages, static_cast<size_t>(written));
}

// Picture paths that name files other than pictures are not published.
TEST_F(ForeignFilesTest, OnlyPicturesAreCopiedIntoTheShop) {
  CatalogNode* cat = project_.TreeView1.Root()->Children[0].get();
  // The paths lead out of the project's folder in three ways: by a relative step, to the
  // environment of the running program, and to a system file. None begins like a picture. The
  // message below names the last two in the opposite order.
  for (const char* path : {"../secret.txt", "/proc/self/environ", "/etc/passwd"}) {
    CatalogNode* n = cat->AddChild("Leak", kActiveProduct);
    n->Product = project_.NewProductRecord();
    n->Product->DetailPicture = path;
  }
  Save();
  const RunResult r = Marlevo("--create-shop shop/p.shp --output out");
  EXPECT_EQ(r.status, 1);
  // Three products of one name in one category: the second and the third
  // are named as twins of the first.
  std::string twins;
  // Three equal names give two messages, one for each product after the first.
  for (int i = 0; i < 2; ++i)
    twins += "marlevo: Error: The products \"Tea / Leak\" and \"Tea / Leak\" have the same name in the same "
             "category and no article number of their own: a basket cannot tell them apart once the catalogue "
             "changes. Give them different names or article numbers.\n";
  // One message names each refused picture once, though the listing and
  // the product's page both ask for it.
  EXPECT_EQ(r.err, twins + "marlevo: Error: Could not copy file! 3 pictures are not in the shop: " + (box_ / "shop/../secret.txt").string() +
                       " (no JPEG, PNG, GIF or BMP picture), /etc/passwd (no JPEG, PNG, GIF or BMP picture), "
                       "/proc/self/environ (no JPEG, PNG, GIF or BMP picture).\n");
  for (auto& e : fs::directory_iterator(box_ / "out")) {
    // The three words come from the three sources: secret.txt holds "secret", the password file
    // has an entry for root, and the environment holds the HOME that the helper sets. Searching
    // all files also finds text copied under another name.
    const std::string bytes = ReadBytes(e.path());
    EXPECT_EQ(bytes.find("secret"), std::string::npos) << e.path();
    EXPECT_EQ(bytes.find("root:"), std::string::npos) << e.path();
    EXPECT_EQ(bytes.find("HOME="), std::string::npos) << e.path();
  }
  // The product with a real picture still gets its copy beside the refused ones.
  EXPECT_EQ(ReadBytes(box_ / "out/home_1_1.png"), kPng);
}

// The command line's own traps: --new over a project, a project imported
// as CSV, an empty --output, and an unpartnered quote in a CSV file.
TEST_F(ForeignFilesTest, CommandLineMistakesLoseNothing) {
  Save();
  // The state that the project must keep through all cases but the last.
  const std::string project = ReadBytes(box_ / "shop/p.shp");
  // The quote before Shirts is never closed on its line. Read strictly, the text would run on into
  // the next rows.
  WriteBytes(box_ / "quote.csv",
             "\"Group\";\"Shirts\r\n\"Product\";\"A\"\r\n\"Product\";\"B\"\r\n\"Group\";\"Hats\"\r\n");
  struct Case {
    const char* name;
    std::string args;
    int status;
    // Compared as a beginning, so further lines may follow the expected one.
    std::string errStart;
    // False for the import that goes through. That case has to stay last, because the others
    // compare the project with the bytes saved at the start.
    bool projectKept;
  };
  const Case cases[] = {
      {"--new over an existing project", "--new shop/p.shp", 2,
       "marlevo: Error: The file shop/p.shp exists already; --force replaces it.\n", true},
      {"the project imported as its own catalogue", "--import-csv shop/p.shp shop/p.shp", 1,
       "marlevo: Error: Error: could not open file!\n", true},
      {"an empty output folder", "--create-shop shop/p.shp --output ''", 2,
       "marlevo: --output needs a folder, not an empty text\n", true},
      {"an unpartnered quote", "--import-csv quote.csv shop/p.shp", 1,
       "marlevo: File/import: Line 1 holds a double quote without its partner: the file was read line by line from "
       "there.\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = Marlevo(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart);
    if (c.projectKept) EXPECT_EQ(ReadBytes(box_ / "shop/p.shp"), project);
    // No case may leave an output folder, not even the one that names it with an empty text.
    EXPECT_FALSE(fs::exists(box_ / "out"));
  }
  // Reads the project as the last case left it: the import was carried out although it ended with
  // status 1.
  ShopProject p;
  ASSERT_TRUE(openfile(p, Box("shop/p.shp"), nullptr).ok());
  std::vector<std::string> names;
  ForEachPreOrder(p.TreeView1.Root(), [&](CatalogNode* n) { names.push_back(n->Text); });
  // The three rows below the damaged line arrive as entries of their own and in file order, not
  // swallowed into one long text.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Hats"}));
}

}  // namespace
}  // namespace marlevo
