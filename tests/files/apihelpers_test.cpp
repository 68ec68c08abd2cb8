// The shared helpers of the script API, called directly in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "tests/harness/harness.h"
#include "utility/base/confirmbox.h"
#include "utility/base/envhelper.h"
#include "utility/base/findfileiterator.h"
#include "utility/base/shellordinals.h"

namespace {

using qtest::JoinPath;

// Answers the first question box of this process with button and notes what it showed.
class BoxClicker {
 public:
  explicit BoxClicker(int button) : button_(button), thread_([this] { Run(); }) {}
  ~BoxClicker() {
    stop_ = true;
    thread_.join();
  }
  std::wstring caption, text;

 private:
  static BOOL CALLBACK Find(HWND hwnd, LPARAM param) {
    auto* self = reinterpret_cast<BoxClicker*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (pid != GetCurrentProcessId() || wcscmp(cls, L"#32770") != 0 || !IsWindowVisible(hwnd)) return TRUE;
    wchar_t buffer[1024] = {};
    GetWindowTextW(hwnd, buffer, 1024);
    self->caption = buffer;
    HWND label = GetDlgItem(hwnd, 0xFFFF);  // the box's text control
    if (label) {
      GetWindowTextW(label, buffer, 1024);
      self->text = buffer;
    }
    PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(self->button_, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hwnd, self->button_)));
    self->stop_ = true;
    return FALSE;
  }
  void Run() {
    while (!stop_) {
      EnumWindows(Find, reinterpret_cast<LPARAM>(this));
      Sleep(30);
    }
  }
  int button_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

TEST(ConfirmMessageBox, ReturnsTheButtonChosen) {
  for (int button : {IDABORT, IDRETRY, IDIGNORE}) {
    BoxClicker clicker(button);
    EXPECT_EQ(button, ConfirmMessageBox(L"question text", L"a caption"));
  }
}

TEST(ConfirmMessageBox, TextsFromTheStringTableAndTheDefaultCaption) {
  {
    BoxClicker clicker(IDIGNORE);
    EXPECT_EQ(IDIGNORE, ConfirmMessageBox(MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(102)));
    EXPECT_EQ(L"caption from the string table", clicker.caption);
    EXPECT_EQ(L"short text from the string table", clicker.text);
  }
  {
    // Longer than the first 256-unit buffer: loaded again into a larger one.
    BoxClicker clicker(IDRETRY);
    EXPECT_EQ(IDRETRY, ConfirmMessageBox(MAKEINTRESOURCEW(103), nullptr));
    EXPECT_GT(clicker.text.size(), 256u);
    EXPECT_EQ(L"-end", clicker.text.substr(clicker.text.size() - 4));
    EXPECT_FALSE(clicker.caption.empty());  // the system's default caption
  }
}

TEST(ConfirmMessageBox, AMissingStringShowsAnEmptyText) {
  BoxClicker clicker(IDIGNORE);
  // Heap blocks of the size the loader asks for, dirtied and given back just before.
  for (int i = 0; i < 4; ++i) {
    wchar_t* block = new wchar_t[256];
    std::fill(block, block + 256, L'X');
    delete[] block;
  }
  EXPECT_EQ(IDIGNORE, ConfirmMessageBox(MAKEINTRESOURCEW(4000), MAKEINTRESOURCEW(102)));
  EXPECT_EQ(L"", clicker.text);
  EXPECT_EQ(L"caption from the string table", clicker.caption);
}

TEST(FindFileIterator, PatternsAndEntryPaths) {
  std::wstring dir = qtest::MakeTempDir(L"finder");
  qtest::WriteFileBytes(JoinPath(dir, L"a.txt"), "a");
  FindFileIterator it;
  ASSERT_TRUE(it.Open(BuildFindPattern(dir).c_str()));
  std::vector<std::wstring> paths;
  do {
    if (!it.IsDotEntry()) paths.push_back(it.EntryPath());
  } while (it.Next());
  it.Close();
  EXPECT_EQ(std::vector<std::wstring>{JoinPath(dir, L"a.txt")}, paths);
  EXPECT_EQ(L"", it.EntryName());

  // At a drive's root the root is "C:" and one separator is added.
  ASSERT_TRUE(it.Open(L"C:\\*.*"));
  EXPECT_EQ(L"C:\\" + it.EntryName(), it.EntryPath());

  // A null pattern searches the current folder.
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  SetCurrentDirectoryW(dir.c_str());
  EXPECT_TRUE(it.Open(nullptr));
  SetCurrentDirectoryW(current);

  EXPECT_FALSE(it.Open(L""));
  EXPECT_FALSE(it.Open(std::wstring(259, L'x').c_str()));  // fits, but names nothing
  std::wstring tooLong = L"C:\\" + std::wstring(253, L'x') + L"\\*.*";
  ASSERT_EQ(260u, tooLong.size());
  EXPECT_FALSE(it.Open(tooLong.c_str()));
  EXPECT_EQ(L"", it.EntryPath());
}

TEST(BuildFindPattern, EmptyAndOverlongFoldersGiveNoPattern) {
  EXPECT_EQ(L"C:\\dir\\*.*", BuildFindPattern(L"C:\\dir"));
  EXPECT_EQ(L"C:\\dir\\*.*", BuildFindPattern(L"C:\\dir\\"));
  EXPECT_EQ(L"", BuildFindPattern(L""));  // never "*.*" of the current folder
  EXPECT_EQ(L"", BuildFindPattern(L"C:\\" + std::wstring(256, L'x')));
}

TEST(CreateDirectoryTree, CreatesParentsAndAcceptsExisting) {
  std::wstring dir = qtest::MakeTempDir(L"tree");
  std::wstring deep = JoinPath(dir, L"one\\two\\three");
  EXPECT_TRUE(CreateDirectoryTree(deep.c_str()));
  EXPECT_TRUE(qtest::FileExists(deep));
  EXPECT_TRUE(CreateDirectoryTree(deep.c_str()));
  EXPECT_TRUE(CreateDirectoryTree(dir.c_str()));
  // The shell's "already exists" for a file of that name is no folder.
  std::wstring file = JoinPath(dir, L"file");
  ASSERT_TRUE(qtest::WriteFileBytes(file, "x"));
  EXPECT_FALSE(CreateDirectoryTree(file.c_str()));
}

TEST(EnvHelper, ExpansionCases) {
  wchar_t temp[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
  struct Case {
    std::wstring in, out;
  };
  const Case kCases[] = {
      {L"%TEMP%\\name.txt", std::wstring(temp) + L"\\name.txt"},
      {L"C:\\plain\\path", L"C:\\plain\\path"},
      {L"", L""},
      {L"C:\\" + std::wstring(300, L'x'), L""},  // too long: empty, never cut
      {L"C:\\" + std::wstring(240, L'x') + L"%TEMP%", L""},
  };
  for (const Case& c : kCases) {
    std::wstring text = c.in;
    EXPECT_TRUE(ExpandEnvInPlace(text));
    EXPECT_EQ(c.out, text) << qtest::Narrow(c.in);
  }
  EXPECT_EQ("", WideToAnsi(nullptr));
  EXPECT_EQ("plain", WideToAnsi(L"plain"));
}
