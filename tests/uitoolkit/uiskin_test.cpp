// The shipped skin archive, opened from memory the way start-up does, built into a
// window by the toolkit: positions of the start page, the option states, the Tab
// ring, and a picture of the page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/uitoolkit/uitest_support.h"

namespace {
using uitest::Pump;

class ShippedSkinWindow : public WindowImplBase {
 public:
  const wchar_t* GetWindowClassName() const override { return L"UiToolkitShippedSkin"; }
  CPaintManagerUI& Pm() { return m_pm; }
  RECT Pos(const wchar_t* name) {
    CControlUI* c = m_pm.FindControl(name);
    return c ? c->GetPos() : RECT{-1, -1, -1, -1};
  }

 protected:
  std::wstring GetSkinFile() override { return L"Layout/Layout.xml"; }
};

std::vector<unsigned char> ReadFile(const wchar_t* path) {
  std::vector<unsigned char> data;
  HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return data;
  data.resize(::GetFileSize(file, nullptr));
  DWORD read = 0;
  ::ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
  ::CloseHandle(file);
  data.resize(read);
  return data;
}

TEST(UiSkin, TheShippedStartPageIsLaidOutFromTheArchiveInMemory) {
  const wchar_t* zipPath = _wgetenv(L"QUOR_SKIN_ZIP");
  ASSERT_NE(nullptr, zipPath);
  std::vector<unsigned char> zip = ReadFile(zipPath);
  ASSERT_FALSE(zip.empty());
  CPaintManagerUI::SetResourceZip(zip.data(), static_cast<unsigned>(zip.size()), L"");
  ASSERT_TRUE(CPaintManagerUI::IsCachedResourceZip());
  EXPECT_EQ(L"membuffer", CPaintManagerUI::GetResourceZip());
  {
    ShippedSkinWindow window;
    ASSERT_NE(nullptr, window.Create(nullptr, L"", 0x96C80000, WS_EX_WINDOWEDGE, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, nullptr));
    HWND hwnd = window.GetHWND();
    ::SetWindowPos(hwnd, HWND_TOPMOST, 732, 560, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    CPaintManagerUI& pm = window.Pm();
    Pump(3000, [&]() { return pm.GetBackBufferBits() != nullptr; });
    Pump(200);
    RECT client;
    ::GetClientRect(hwnd, &client);
    EXPECT_EQ(548, client.right);
    EXPECT_EQ(400, client.bottom);
    EXPECT_TRUE(pm.IsLayered());
    EXPECT_TRUE(pm.IsShowShadow());
    EXPECT_TRUE(pm.IsUseGdiplusText());
    EXPECT_EQ(5, pm.GetGdiplusTextRenderingHint());
    EXPECT_FALSE(pm.IsNormalTab());
    EXPECT_FALSE(pm.IsTextDesigner());
    EXPECT_EQ(L"true", pm.GetWindowCustomAttribute(L"outlinetext"));
    EXPECT_EQ(0xFF8B8989u, pm.GetToolTipTextColor());
    EXPECT_EQ(L"微软雅黑", pm.GetDefaultFontInfo()->sFontName);
    EXPECT_EQ(26, pm.GetFontInfo(18)->iSize);
    EXPECT_RECT(166, 184, 382, 222, window.Pos(L"BtnInstall"));
    EXPECT_RECT(84, 288, 464, 320, window.Pos(L"EditInstallPath"));
    EXPECT_RECT(426, 288, 464, 320, window.Pos(L"BtnSelectPath"));
    RECT licence = window.Pos(L"CheckLicence"), link = window.Pos(L"BtnLicenceLink");
    EXPECT_EQ(234, licence.top);
    EXPECT_EQ(102, licence.right - licence.left);
    EXPECT_EQ(licence.right, link.left);
    EXPECT_GT(link.right - link.left, 40);  // fitted to its text
    EXPECT_NEAR(548 - link.right, licence.left, 1);  // centred between the spacers
    RECT desktop = window.Pos(L"CheckDesktopLaunch"), startup = window.Pos(L"CheckAutoStartup");
    EXPECT_RECT(85, 338, 200, 354, desktop);
    EXPECT_RECT(250, 338, 375, 354, startup);
    auto* option = static_cast<COptionUI*>(pm.FindControl(L"CheckLicence")->GetInterface(L"Option"));
    ASSERT_NE(nullptr, option);
    EXPECT_TRUE(option->IsSelected());
    auto* tab = static_cast<CTabLayoutUI*>(pm.FindControl(L"TabMain")->GetInterface(L"TabLayout"));
    ASSERT_NE(nullptr, tab);
    EXPECT_EQ(0, tab->GetCurSel());
    EXPECT_EQ(2000, pm.FindControl(L"VertInstallView")->GetTag());
    EXPECT_FALSE(pm.FindControl(L"BtnInstall") == nullptr);
    EXPECT_FALSE(pm.FindControl(L"minbtn")->IsTabSupport());
    std::vector<std::wstring> ring;
    for (CControlUI* entry : pm.GetTabRing()) ring.push_back(entry->GetName());
    EXPECT_EQ((std::vector<std::wstring>{L"BtnInstall", L"CheckLicence", L"BtnLicenceLink", L"EditInstallPath",
                                         L"BtnSelectPath", L"CheckDesktopLaunch", L"CheckAutoStartup", L"BtnStart"}),
              ring);
    uitest::SaveShots(pm, hwnd, "uiskin-start-page");
    ::DestroyWindow(hwnd);
  }
  CPaintManagerUI::Term();
  EXPECT_FALSE(CPaintManagerUI::IsCachedResourceZip());
}

}  // namespace
