// The Publish group of the Create shop page with a transport that keeps the
// "server" in memory: what the button asks, shows and remembers.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "generator/ShopFileList.h"
#include "publish/Manifest.h"
#include "publish/ui/PublishBox.h"
#include "project/ShopProject.h"
#include "platform/ui/QtServices.h"
#include "tests/gui/GuiSupport.h"
#include "tests/publish/publish_servers.h"
#include "tests/support/CliRun.h"

namespace marlevo::ui {
namespace {

// A transport whose remote folder is a map owned by the fixture. The map is held by reference
// because the box gets a new transport from its factory, and the uploaded files have to outlast it
// for the next publish and for the checks.
class MemoryServer : public Transport {
 public:
  MemoryServer(std::map<std::string, std::string>& files, ConnectOptions o, bool knownKey)
      : files_(files), options_(std::move(o)), knownKey_(knownKey) {}
  Status Connect() override {
    // The key comes before the password: an unknown key goes to the caller's callback, and a
    // missing callback counts as a refusal. The password is therefore not looked at until the key
    // is accepted.
    if (!knownKey_ && !(options_.acceptUnknownKey && options_.acceptUnknownKey("host key", "host", "SHA256:test")))
      return Status::Error("the host key of host is not known; its fingerprint is SHA256:test.");
    // Comparing optionals makes an absent password fail in the same way as a wrong one.
    if (options_.password != std::optional<std::string>("secret"))
      return Status::Error("the server host refused the user name or the password.");
    return Status::Ok();
  }
  Status Put(const std::string& local, const std::string& name, const std::function<void(uint64_t)>& sent) override {
    // Runs before the bytes are stored, so a cancel issued from here arrives while this file is on
    // its way, and the file still lands in the map.
    if (onPut) onPut();
    files_[name] = testing::ReadBytes(local);
    // Reports the whole size in one step; the progress bar gets no partial amounts from this
    // transport.
    sent(files_[name].size());
    return Status::Ok();
  }
  Status Remove(const std::string& name) override {
    files_.erase(name);
    return Status::Ok();
  }
  Status List(const std::string&, std::vector<std::string>& names, bool& missing) override {
    names.clear();
    // The folder is reported as existing even when the map is empty, so an emptied server looks
    // like an empty folder and not like a missing one.
    missing = false;
    for (const auto& [name, bytes] : files_) names.push_back(name);
    return Status::Ok();
  }
  Status Get(const std::string& name, size_t, std::string& bytes) override {
    // The check also keeps operator[] below from creating an empty entry for a name that was
    // merely asked for.
    if (!files_.count(name)) return Status::Error("no such file.");
    bytes = files_[name];
    return Status::Ok();
  }
  std::function<void()> onPut;

 private:
  std::map<std::string, std::string>& files_;
  ConnectOptions options_;
  bool knownKey_;
};

// Answers by the set of buttons offered, so one test can steer two kinds of question
// independently: OkCancel returns `okCancel`, YesNo returns `answer`, and anything else is
// acknowledged with Ok. The texts are kept in order, and the tests use their number to prove that
// nothing further was asked.
class Recorder : public Prompter {
 public:
  MessageAnswer Ask(const std::string& text, const std::string&, MessageIcon, MessageButtons buttons) override {
    texts.push_back(text);
    if (buttons == MessageButtons::OkCancel) return okCancel;
    return buttons == MessageButtons::YesNo ? answer : MessageAnswer::Ok;
  }
  std::vector<std::string> texts;
  MessageAnswer answer = MessageAnswer::Yes;
  MessageAnswer okCancel = MessageAnswer::Ok;
};

// Keeps passwords in a map under the publish address. Tests read `kept` to see what was remembered
// and write to it to plant an older password.
class MemoryStore : public PasswordStore {
 public:
  std::optional<std::string> Lookup(const std::string& url) override {
    auto it = kept.find(url);
    return it == kept.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool Store(const std::string& url, const std::string& pw) override {
    kept[url] = pw;
    return true;
  }
  void Forget(const std::string& url) override { kept.erase(url); }
  std::map<std::string, std::string> kept;
};

// Sets up a saved project with three generated pages and a PublishBox whose transport, password
// store and password question are replaced by fakes. Pressing PublishBtn runs the publish to its
// end before click() returns, so the tests check the server map, the questions and the status text
// right after it.
class PublishBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project_.SavedFileName = dir_.File("shop.shp");
    project_.DirectoryEdit1 = dir_.File("out");
    std::filesystem::create_directories(dir_.File("out"));
    for (const char* name : {"index.htm", "home.htm", "home_1.htm"})
      testing::WriteBytes(dir_.File(std::string("out/") + name), std::string("page ") + name);
    // The publish goes by this list and not by what lies in the folder, so the pages have to be
    // written down here to count as part of the shop.
    ASSERT_TRUE(WriteShopFileList(dir_.File("out"), {dir_.File("out/index.htm"), dir_.File("out/home.htm"),
                                                     dir_.File("out/home_1.htm")})
                    .ok());
    box_.passwords = &store_;
    box_.makeTransport = [this](const PublishTarget&, ConnectOptions o) {
      // Runs when the box asks for a transport, and so picks up the current knownKey_ and onPut_.
      // Tests may change both between two clicks.
      auto t = std::make_unique<MemoryServer>(server_, std::move(o), knownKey_);
      t->onPut = onPut_;
      return t;
    };
    // An empty answer_ stands for a cancelled password question; asked_ shows whether the box
    // asked at all or used the stored password.
    box_.askPassword = [this](const std::string&, bool) -> std::optional<PublishBox::PasswordAnswer> {
      ++asked_;
      return answer_;
    };
    box_.urlEdit()->setText("sftp://me@host/www/");
    project_.Extensions.Set("publish.url", "sftp://me@host/www/");
  }
  QLabel* Status() { return box_.findChild<QLabel*>("PublishStatusLabel"); }

  testing::TempFolder dir_;
  ShopProject project_;
  Recorder prompter_;
  MemoryStore store_;
  std::map<std::string, std::string> server_;
  bool knownKey_ = false;
  int asked_ = 0;
  std::function<void()> onPut_;
  std::optional<PublishBox::PasswordAnswer> answer_ = PublishBox::PasswordAnswer{"secret", true};
  // Declared last, so it is built after the project, prompter and store it refers to and destroyed
  // before them.
  PublishBox box_{[this]() -> ShopProject& { return project_; }, prompter_, nullptr};
};

TEST_F(PublishBoxTest, AcceptingTheKeyPublishesRemembersThePasswordAndFillsTheBar) {
  box_.findChild<QPushButton*>("PublishBtn")->click();
  // The one text is the host key question. The password does not pass through the prompter but
  // through askPassword.
  ASSERT_EQ(prompter_.texts.size(), 1u);
  EXPECT_NE(prompter_.texts[0].find("SHA256:test"), std::string::npos) << prompter_.texts[0];
  EXPECT_EQ(server_.size(), 4u);  // the shop's three files and the list of what the folder holds
  EXPECT_EQ(server_.count(marlevo::kServerRecordName), 1u);
  EXPECT_EQ(server_["home_1.htm"], "page home_1.htm");
  auto* bar = box_.findChild<QProgressBar*>("PublishProgressBar");
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(Status()->text().startsWith("Published to sftp://me@host/www/: 3 files uploaded")) << Status()->text().toStdString();
  EXPECT_EQ(store_.kept["sftp://me@host/www/"], "secret");

  // Unchanged: nothing is asked and nothing is sent.
  knownKey_ = true;
  // A copy taken before the second click, so that the comparison covers names and contents alike.
  const std::map<std::string, std::string> published = server_;
  box_.findChild<QPushButton*>("PublishBtn")->click();
  EXPECT_EQ(server_, published);
  // Still 1 from the first publish: the second one found the password in the store.
  EXPECT_EQ(asked_, 1);
  EXPECT_TRUE(Status()->text().startsWith("Nothing to publish")) << Status()->text().toStdString();

  // The folder emptied on the server: the same record no longer says
  // "nothing to do"; the shop goes up again.
  server_.clear();
  box_.findChild<QPushButton*>("PublishBtn")->click();
  EXPECT_EQ(server_.size(), 4u);
  EXPECT_TRUE(Status()->text().startsWith("Published to sftp://me@host/www/: 3 files uploaded"))
      << Status()->text().toStdString();
}

// Goes through the two ways a login can fail. After a refused key two texts are recorded, the
// question and then the error; after a refused password there is just the error, as the key is
// already known.
TEST_F(PublishBoxTest, RefusingTheKeyOrAWrongPasswordPublishesNothingAndRemembersNothing) {
  prompter_.answer = MessageAnswer::No;
  box_.findChild<QPushButton*>("PublishBtn")->click();
  EXPECT_TRUE(server_.empty());
  ASSERT_EQ(prompter_.texts.size(), 2u);
  EXPECT_NE(prompter_.texts[1].find("is not known"), std::string::npos) << prompter_.texts[1];
  EXPECT_TRUE(store_.kept.empty());

  // A remembered password that the server refuses is forgotten.
  knownKey_ = true;
  // Planting a password makes the box use it without asking, which is why asked_ stays 0. The
  // server accepts "secret" alone, so this one is refused and has to disappear from the store.
  store_.kept["sftp://me@host/www/"] = "old";
  prompter_.texts.clear();
  asked_ = 0;
  box_.findChild<QPushButton*>("PublishBtn")->click();
  EXPECT_EQ(asked_, 0);
  ASSERT_EQ(prompter_.texts.size(), 1u);
  EXPECT_NE(prompter_.texts[0].find("refused the user name or the password"), std::string::npos);
  EXPECT_TRUE(store_.kept.empty());
  EXPECT_TRUE(server_.empty());
}

TEST_F(PublishBoxTest, CancelInTheProgressDialogStopsAfterTheFileOnItsWay) {
  knownKey_ = true;
  // Called from Put, in the middle of click(), when the progress dialog exists and can be found by
  // its name.
  onPut_ = [this] {
    auto* dialog = box_.findChild<QProgressDialog*>("PublishProgressDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->cancel();
  };
  box_.findChild<QPushButton*>("PublishBtn")->click();
  // The file in flight when the cancel came is stored, and nothing follows it, not even the list
  // of the folder's contents.
  EXPECT_EQ(server_.size(), 1u);
  EXPECT_TRUE(prompter_.texts.empty());
  EXPECT_TRUE(Status()->text().contains("was cancelled after 1 file;")) << Status()->text().toStdString();
  EXPECT_TRUE(box_.findChild<QPushButton*>("PublishBtn")->isEnabled());
}

TEST_F(PublishBoxTest, AnUnsavedProjectOrACancelledPasswordPublishesNothing) {
  project_.SavedFileName.clear();
  box_.findChild<QPushButton*>("PublishBtn")->click();
  ASSERT_EQ(prompter_.texts.size(), 1u);
  EXPECT_NE(prompter_.texts[0].find("Save the project first"), std::string::npos);

  project_.SavedFileName = dir_.File("shop.shp");
  // Without a password answer the publish ends silently: the question was put once, and no error
  // text follows.
  answer_.reset();
  prompter_.texts.clear();
  box_.findChild<QPushButton*>("PublishBtn")->click();
  EXPECT_EQ(asked_, 1);
  EXPECT_TRUE(prompter_.texts.empty());
  EXPECT_TRUE(server_.empty());
}

// A real SFTP server whose key the trader does not know yet: the question
// stays open as long as the trader reads it (10 s here, longer than the
// server waits for a login), no progress box covers it meanwhile, and once
// it is answered the publish goes through.
TEST(PublishBoxSftp, TheHostKeyQuestionWaitsUncoveredAndThePublishCompletes) {
  namespace fs = std::filesystem;
  testing::TempFolder dir;
  const fs::path root = dir.path();
  fs::create_directories(root / "home/.ssh");
  fs::create_directories(root / "out");
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "page" + std::to_string(i) + ".htm";
    // Each page is 20000 bytes of one letter, going through the alphabet: page0 holds 'a', page25
    // 'z' and page26 'a' again. Neighbouring pages therefore differ, and a mixed-up upload would
    // show in the contents.
    testing::WriteBytes((root / "out" / name).string(), std::string(20000, 'a' + i % 26));
    files.push_back((root / "out" / name).string());
  }
  ASSERT_TRUE(WriteShopFileList((root / "out").string(), files).ok());
  const fs::path key = root / "home/.ssh/id_ed25519";
  // The key lies under a default OpenSSH name in the folder that becomes HOME further down, and
  // its public half is given to the server as the one it accepts.
  ASSERT_TRUE(testing::Shell("ssh-keygen -q -t ed25519 -N '' -f '" + key.string() + "'"));
  testing::SshServer sshd;
  // Shorter than the 10 seconds the question stays open, so a login left hanging on the server
  // during that time would be cut off.
  sshd.loginGraceSeconds = 4;
  ASSERT_EQ(sshd.Start(root / "sshd", testing::ReadBytes(key.string() + ".pub")), "");
  // Built after Start(), because the address needs the port the server is listening on.
  const std::string url = "sftp://" + testing::SshServer::User() + "@127.0.0.1:" + std::to_string(sshd.port()) +
                          (root / "web").string() + "/";
  // The client's keys and known hosts are the test's own.
  const QByteArray home = qgetenv("HOME"), agent = qgetenv("SSH_AUTH_SOCK");
  // The old values were read beforehand and are put back as soon as click() returns, by which time
  // the publish is over. A null QByteArray means the variable was not set, so it is unset again
  // instead of being set to nothing.
  qputenv("HOME", QByteArray::fromStdString((root / "home").string()));
  qunsetenv("SSH_AUTH_SOCK");

  ShopProject project;
  project.SavedFileName = (root / "shop.shp").string();
  project.DirectoryEdit1 = (root / "out").string();
  project.Extensions.Set("publish.url", url);
  QWidget window;
  window.resize(600, 300);
  QtPrompter prompter(&window);
  PublishBox box([&]() -> ShopProject& { return project; }, prompter, &window);
  box.passwords = nullptr;
  // An answer without a password is still an answer; returning no value at all would cancel the
  // publish. The login can then go through with the key pair made above.
  box.askPassword = [](const std::string&, bool) { return std::optional<PublishBox::PasswordAnswer>(PublishBox::PasswordAnswer{}); };
  window.show();

  QString question;
  QStringList later;  // any message after the answer, closed at once
  bool answered = false;
  int looks = 0;
  bool covered = false;
  QElapsedTimer open;
  // Looks at the screen every half second while the question is open, then answers Yes after 10 s.
  std::function<void()> look = [&] {
    auto* asked = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (asked && answered) {
      later << asked->text();
      asked->reject();
    }
    if (!asked || answered) {
      QTimer::singleShot(100, look);
      return;
    }
    // The timer is invalid until its first start, so this branch runs once, when the question is
    // first seen.
    if (!open.isValid()) {
      open.start();
      question = asked->text();
    }
    ++looks;
    // Collected with |=, so that a progress dialog seen at a single look is not forgotten by the
    // later ones.
    for (QProgressDialog* d : window.findChildren<QProgressDialog*>()) covered |= d->isVisible();
    if (open.elapsed() < 10000) {
      QTimer::singleShot(500, look);
      return;
    }
    answered = true;
    asked->button(QMessageBox::Yes)->click();
    QTimer::singleShot(100, look);
  };
  // Queued before the click, because click() does not return until the publish is done and the
  // timer has to fire from the event loop running inside it.
  QTimer::singleShot(0, look);
  box.findChild<QPushButton*>("PublishBtn")->click();

  if (home.isNull()) qunsetenv("HOME"); else qputenv("HOME", home);
  if (!agent.isNull()) qputenv("SSH_AUTH_SOCK", agent);
  EXPECT_TRUE(question.contains(QString::fromStdString(sshd.Fingerprint()))) << question.toStdString();
  // The timer is not stopped at the answer and goes on through the upload, so it can give a lower
  // limit only.
  EXPECT_GE(open.elapsed(), 10000);
  // Looks come every 500 ms for 10 s, which makes about 20; one less is accepted because timers
  // can fire late.
  EXPECT_GE(looks, 19);
  EXPECT_FALSE(covered) << "the progress box covered the question";
  EXPECT_TRUE(later.isEmpty()) << later.join("\n").toStdString();
  const QString status = box.findChild<QLabel*>("PublishStatusLabel")->text();
  EXPECT_TRUE(status.startsWith("Published to")) << status.toStdString();
  EXPECT_TRUE(status.contains("40 files uploaded")) << status.toStdString();
  // 39 % 26 is 13, so the last page consists of the letter 'n'.
  EXPECT_EQ(testing::ReadBytes((root / "web/page39.htm").string()), std::string(20000, 'a' + 39 % 26));
}

// A record beside the project that names a file outside the shop's folder:
// the window says the record is damaged, sends the whole shop and removes nothing.
TEST_F(PublishBoxTest, ADamagedRecordIsShownAndRemovesNothing) {
  knownKey_ = true;
  PublishTarget target;
  ASSERT_TRUE(ParsePublishTarget("sftp://me@host/www/", target).ok());
  testing::WriteBytes(ManifestPath(dir_.File("shop.shp"), target.Url()),
                      "# marlevo publish manifest 1\ntarget " + target.Url() + "\nfile 1 " + std::string(64, 'a') +
                          " 0 0 ../.ssh/authorized_keys\n");
  // Planted on the server so that a removal taken from the damaged record would be visible: the
  // entry would be gone or its bytes changed.
  server_["../.ssh/authorized_keys"] = "ssh-ed25519 AAAA me";
  box_.findChild<QPushButton*>("PublishBtn")->click();
  ASSERT_EQ(prompter_.texts.size(), 1u);
  EXPECT_NE(prompter_.texts[0].find("is damaged (line 3)"), std::string::npos) << prompter_.texts[0];
  EXPECT_EQ(server_["../.ssh/authorized_keys"], "ssh-ed25519 AAAA me");
  EXPECT_EQ(server_["home_1.htm"], "page home_1.htm");
  EXPECT_TRUE(Status()->text().startsWith("Published to sftp://me@host/www/: 3 files uploaded, 0 removed"))
      << Status()->text().toStdString();
}


// Files the shop no longer has are named in a question before they go; with
// many, the first ten and how many more. Cancel sends and removes nothing.
TEST_F(PublishBoxTest, RemovalsAreNamedBeforehandAndCancelRemovesNothing) {
  // `shop` holds the two pages that stay, as full paths. `old` collects bare names as the question
  // shows them: 13 numbered pages and home_1.htm, 14 in total.
  std::vector<std::string> shop{dir_.File("out/index.htm"), dir_.File("out/home.htm")}, old;
  for (int i = 0; i < 13; ++i) {
    const std::string name = "old_" + std::to_string(i) + ".htm";
    testing::WriteBytes(dir_.File("out/" + name), "page " + name);
    old.push_back(name);
  }
  old.push_back("home_1.htm");
  std::vector<std::string> all = shop;
  for (const std::string& name : old) all.push_back(dir_.File("out/" + name));
  ASSERT_TRUE(WriteShopFileList(dir_.File("out"), all).ok());
  knownKey_ = true;
  box_.findChild<QPushButton*>("PublishBtn")->click();
  ASSERT_EQ(server_.size(), 17u);  // 16 files and the list
  EXPECT_TRUE(prompter_.texts.empty());  // nothing to remove, nothing asked

  // index.htm changes and 14 files leave the shop.
  testing::WriteBytes(dir_.File("out/index.htm"), "new index");
  // The old pages remain on the disk. Leaving them out of the list is what makes them removals,
  // and together with the rewritten index.htm the next publish has one upload and 14 removals to
  // do.
  ASSERT_TRUE(WriteShopFileList(dir_.File("out"), shop).ok());
  const std::map<std::string, std::string> published = server_;
  prompter_.okCancel = MessageAnswer::Cancel;
  box_.findChild<QPushButton*>("PublishBtn")->click();
  ASSERT_EQ(prompter_.texts.size(), 1u);
  const std::string question = prompter_.texts[0];
  EXPECT_NE(question.find("removes 14 files"), std::string::npos) << question;
  // 14 removals with the first ten named leaves 4.
  EXPECT_NE(question.find("... and 4 more"), std::string::npos) << question;
  int named = 0;
  // Counts the names that stand on a line of their own, indented by two spaces; each match adds 1.
  for (const std::string& name : old) named += question.find("\n  " + name + "\n") != std::string::npos;
  EXPECT_EQ(named, 10) << question;
  // A changed page is replaced and not removed, so it does not belong in the question.
  EXPECT_EQ(question.find("index.htm"), std::string::npos) << question;
  EXPECT_EQ(server_, published);
  EXPECT_TRUE(Status()->text().contains("cancelled; nothing was sent or removed")) << Status()->text().toStdString();

  // OK: the same question, then the change goes up and the old files go.
  prompter_.okCancel = MessageAnswer::Ok;
  box_.findChild<QPushButton*>("PublishBtn")->click();
  ASSERT_EQ(prompter_.texts.size(), 2u);
  // The cancelled attempt changed neither side, so the second click finds the same 14 removals and
  // asks in the same words.
  EXPECT_EQ(prompter_.texts[1], question);
  // 17 entries less 14 leaves index.htm, home.htm and the list of the folder's contents.
  EXPECT_EQ(server_.size(), 3u);
  EXPECT_EQ(server_["index.htm"], "new index");
  EXPECT_TRUE(Status()->text().contains("1 file uploaded, 14 removed")) << Status()->text().toStdString();

  // A single file is named as one.
  testing::WriteBytes(dir_.File("out/home_1.htm"), "page home_1.htm");
  ASSERT_TRUE(WriteShopFileList(dir_.File("out"), {dir_.File("out/index.htm"), dir_.File("out/home.htm"),
                                                   dir_.File("out/home_1.htm")}).ok());
  // Puts home_1.htm back on the server, so that shortening the list again leaves exactly one
  // removal to ask about.
  box_.findChild<QPushButton*>("PublishBtn")->click();
  ASSERT_TRUE(WriteShopFileList(dir_.File("out"), shop).ok());
  prompter_.texts.clear();
  box_.findChild<QPushButton*>("PublishBtn")->click();
  ASSERT_EQ(prompter_.texts.size(), 1u);
  EXPECT_NE(prompter_.texts[0].find("removes 1 file from"), std::string::npos) << prompter_.texts[0];
  EXPECT_NE(prompter_.texts[0].find("\n  home_1.htm\n"), std::string::npos) << prompter_.texts[0];
  EXPECT_EQ(server_.count("home_1.htm"), 0u);
}

// After the publish the window asks the shop's order receiver whether it
// answers. A web space that takes its time keeps the window repainting and
// the publish button off; what came back is shown once it comes.
TEST_F(PublishBoxTest, TheReceiverCheckAfterThePublishKeepsTheWindowResponsive) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  // The port stays 0 from the initialisation, which lets the system choose a free one; getsockname
  // reads it back for the address used below.
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Listening before the thread starts means a connection is queued even if the thread has not
  // reached accept() yet.
  ASSERT_EQ(::listen(listener, 1), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  // A web server that answers after a second, with a page that is no receiver.
  std::thread server([listener] {
    const int c = ::accept(listener, nullptr, nullptr);
    if (c < 0) return;
    char buf[2048];
    (void)::read(c, buf, sizeof buf);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // A valid response with status 200 whose five-byte body is "hello". The box has to judge the
    // contents, since the status alone would pass.
    const std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 5\r\n\r\nhello";
    (void)::write(c, answer.data(), answer.size());
    ::close(c);
  });
  // Turns on the check that follows the upload; PathEd below points it at the local server.
  project_.Extensions.SetBool("orders.receiver", true);
  project_.PathEd = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
  knownKey_ = true;
  auto* button = box_.findChild<QPushButton*>("PublishBtn");
  int ticks = 0;
  bool buttonOff = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    // Latches once the disabled button and the checking text have been seen together. Both are
    // gone when click() returns, so they can be caught only from a timer running during the check.
    buttonOff = buttonOff || (!button->isEnabled() && Status()->text().startsWith("Checking the order receiver"));
  });
  timer.start(50);
  button->click();
  // The thread uses the listening socket, so it has to end before that is closed.
  server.join();
  ::close(listener);
  // The answer takes one second and the timer fires every 50 ms, which allows about 20 ticks. Ten
  // prove that events ran during the wait and still leave room for a slow machine.
  EXPECT_GE(ticks, 10);
  EXPECT_TRUE(buttonOff);
  EXPECT_TRUE(button->isEnabled());
  ASSERT_EQ(prompter_.texts.size(), 1u);
  EXPECT_NE(prompter_.texts[0].find("does not answer as the receiver (HTTP 200)"), std::string::npos) << prompter_.texts[0];
  EXPECT_TRUE(Status()->text().startsWith("Published to sftp://me@host/www/: 3 files uploaded")) << Status()->text().toStdString();
}

}  // namespace
}  // namespace marlevo::ui
