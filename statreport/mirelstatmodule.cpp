#include "statreport/mirelstatmodule.h"

#include <shlwapi.h>

#include <spdlog/spdlog.h>

#include <memory>

#include "statreport/fileversion.h"
#include "utility/base/mirelbaselog.h"
#include "utility/base/systemlibrary.h"
#include "utility/base/textconv.h"

namespace {

const unsigned int kAppId = 111;
const unsigned int kDefaultUnionId = 4003;
const int kDispatchPort = 8700;

template <typename Fn>
Fn Export(FARPROC address) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(address));
}

}  // namespace

MirelStatModule::~MirelStatModule() { Stop(); }

bool MirelStatModule::Init(const std::wstring& productKey, const std::wstring& dispatchHost) {
  appId_ = kAppId;
  productKey_ = productKey;
  dispatchHost_ = dispatchHost;
  Start();  // before the library: the pool runs without it too

  std::wstring path = GetExeDirectory() + L"rovstat.dll";
  library_ = LoadProductLibrary(path.c_str());
  if (!library_) return false;
  ResolveExports();

  unsigned int unionId = ReadUnionId();
  if (auto fn = Export<StatAppIdFn>(exports_[STAT_APPID])) fn(static_cast<unsigned char>(appId_));
  if (auto fn = Export<StatUnionIdFn>(exports_[STAT_UNIONID])) fn(unionId);

  int major = 1, minor = 0, build = 0, revision = 1;
  VS_FIXEDFILEINFO info = {};
  if (ReadFixedFileVersion(GetModuleHandleW(nullptr), &info)) {
    major = HIWORD(info.dwProductVersionMS);
    minor = LOWORD(info.dwProductVersionMS);
    build = HIWORD(info.dwProductVersionLS);
    revision = LOWORD(info.dwProductVersionLS);
  }
  if (auto fn = Export<StatVersionExFn>(exports_[STAT_VERSION_EX])) fn(major, minor, build, revision);

  std::string host = Utf16ToThreadAnsi(dispatchHost_);
  if (auto fn = Export<StatDispatchAddrFn>(exports_[STAT_DISPATCH_ADDR])) fn(host.c_str(), kDispatchPort);

  actionCountPath_.clear();
  if (auto fn = Export<StatInitFn>(exports_[STAT_INIT])) return fn() != 0;
  return false;
}

void MirelStatModule::ResolveExports() {
  if (!library_) return;
  for (int i = 0; i < STAT_EXPORT_COUNT; ++i) exports_[i] = GetProcAddress(library_, kStatExportNames[i]);
}

// The value's registry type is not looked at: any 4-byte value reads as the number.
unsigned int MirelStatModule::ReadUnionId() const {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, productKey_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return kDefaultUnionId;
  DWORD value = 0;
  DWORD size = sizeof(value);
  LONG status = RegQueryValueExW(key, L"UnionId", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || value < 100) return kDefaultUnionId;
  return value;
}

bool MirelStatModule::SubstatAction(int actionId) {
  auto task = std::make_shared<EasyTask0>([this, actionId] { ReportAction(actionId, 0); });
  return PostTask(task);
}

// Runs on the pool's worker. The export table is written before any job is posted
// and cleared only after Stop has joined the worker.
void MirelStatModule::ReportAction(int actionId, unsigned char flag) {
  if (!actionCountPath_.empty() && PathFileExistsW(actionCountPath_.c_str())) CountActionInIni(actionId);
  unsigned int ids[1] = {static_cast<unsigned int>(actionId)};
  auto fn = Export<StatMutilActionFn>(exports_[STAT_MUTILACTION]);
  if (!fn) return;
  int result = fn(ids, 1, flag);
  if (result != -2) return;
  if (auto log = CMirelBaseLog::GetInstance().logger)
    log->error("[mirelstatmodule operator (): 140] SubstatAction Error:{}, nActionID:{}", result, actionId);
}

bool MirelStatModule::CountActionInIni(int actionId) {
  std::wstring key = std::to_wstring(actionId);
  UINT count = GetPrivateProfileIntW(L"StatModule", key.c_str(), 0, actionCountPath_.c_str());
  std::wstring next = std::to_wstring(static_cast<int>(count) + 1);
  return WritePrivateProfileStringW(L"StatModule", key.c_str(), next.c_str(), actionCountPath_.c_str()) != 0;
}

void MirelStatModule::Uninit() {
  Stop();  // the running job ends; queued ones are dropped
  if (auto fn = Export<StatVoidFn>(exports_[STAT_OFFLINE])) fn();
  if (auto fn = Export<StatVoidFn>(exports_[STAT_CLOSE])) fn();
  if (library_) FreeLibrary(library_);
  library_ = nullptr;
  for (auto& entry : exports_) entry = nullptr;
}
