-- Install logic: the five events the installer raises, and the functions they use.

local script_version = "1.0.2.57"
local window_caption = string.format("%s - 安装", global_product_name)
local oem_union_id = 4001
local work_folder = Lua_ExpandEnv("%TMP%")
local existing_union_id = 0
local cover_union_id = 4999
local product_display_name = "米瑞Tarvo"
local product_exe_name = "MirelTarvo.exe"
local product_window_title = "MirelRecordWnd_Tarvo"

-- Files and programs of the product that only this script names.
local support_lib_name = "MirelBase.dll"
local user_center_exe_name = "MirelUserCenter.exe"
local temp_file_prefix = "mtv"
local updater_log_folder = "Updater\\log"

-- Exit codes of a run that ends without installing (utility/base/exitcodes.h).
local EXIT_PAYLOAD_FAILED = 3
local EXIT_WINDOWS_TOO_OLD = 4
local EXIT_INSTALL_REFUSED = 5
local EXIT_PRODUCT_RUNNING = 6
local EXIT_INSTALL_PATH_REFUSED = 7

-- The last path component without its extension.
local function file_name_no_ext(path)
  local name = string.match(path, "([^\\]*)$")
  return string.match(name, "^(.*)%.%w+$") or name
end

-- The text after the last backslash, or the path itself when there is none.
local function file_name_of(path)
  local name = string.match(path, "\\([^\\]*)$")
  if name == nil or name == "" then return path end
  return name
end

-- Ends the process at once with the code: no exit handlers run, so nothing tears
-- down the script state under the running script.
local function end_process(code)
  local exit_process = GLibTab["kernel32"]:Get("ExitProcess")
  exit_process(code)
end

global_ss_install = false
global_ss_run = false

-- File-system redirection of a 32-bit process on 64-bit Windows.
fsredir = {}
fsredir.IsNeed = Lua_GetOSVersion() > 5 and Lua_IsWow64()
fsredir.Wow64DisableWow64FsRedirection = GLibTab["kernel32"]:Get("Wow64DisableWow64FsRedirection", "int")
fsredir.Wow64RevertWow64FsRedirection = GLibTab["kernel32"]:Get("Wow64RevertWow64FsRedirection", "int")
if fsredir.IsNeed then
  fsredir.pOld = RawBuffer.New(4)
  function fsredir:Disable()
    self.Wow64DisableWow64FsRedirection(self.pOld)
  end
  function fsredir:Revert()
    self.Wow64RevertWow64FsRedirection(self.pOld:OffsetGetAsUInt32(0))
  end
else
  function fsredir:Disable() end
  function fsredir:Revert() end
end

function Sleep(ms)
  local sleep = GLibTab["Kernel32"]:Get("Sleep")
  sleep(ms)
end

function path_unquote_spaces(path)
  return string.gsub(path, "^\"*(.-)\"*$", "%1")
end

function Split(full, separator)
  Lua_Logout("FullString:" .. full)
  local list, count, start = {}, 0, 1
  while true do
    local first, last = string.find(full, separator, start)
    if first == nil or last < first then break end
    count = count + 1
    list[count] = string.sub(full, start, first - 1)
    start = last + 1
  end
  count = count + 1
  list[count] = string.sub(full, start)
  return list, count
end

function paht_remove_filename(path)
  return string.match(path, "^(%a:\\.+)\\[^\\]*$") or string.sub(path, 1, 3)
end

function GetCurrentUnionID()
  local id = Lua_RegQuery("HKCU", global_reg_sub_key, "UnionId")
  Lua_Logout("union_id=" .. tostring(id))
  if id == nil then
    id = Lua_RegQuery("HKLM", global_reg_sub_key, "UnionId")
    Lua_Logout("union_id=" .. tostring(id))
  end
  if id == nil then return 0 end
  return tonumber(id)
end

function CheckUnionID()
  return GetCurrentUnionID() == global_union_id
end

function GetUnionByPkgName()
  return string.match(file_name_of(Lua_GetModuleFileName()), "^.*_.*%-(%d+).*%..*$")
end

function AnalyzeParam()
  local name = file_name_no_ext(Lua_GetModuleFileName())
  local pieces, count = Split(name, "_")
  if count ~= 3 or string.lower(pieces[1]) ~= string.lower(global_product_name_inner) then
    return
  end
  local id = tonumber(pieces[2])
  if id == nil or id < 100 or id >= 10000 then return end
  global_union_id = id
  Lua_Logout("union_id:-----------2" .. id)
  g_default_uinon = 0
end

function InitCommandLineArgv_new()
  local argv = Lua_GetCommandLineArgv()
  if argv == nil then return end
  local given_path = nil  -- the last -path argument wins
  for _, arg in ipairs(argv) do
    local head5, head6 = string.sub(arg, 1, 5), string.sub(arg, 1, 6)
    if arg == "/s" or arg == "-s" then
      if global_enable_ss_install then
        global_ss_install = true
        global_show_completewindow = false
      end
    elseif head5 == "-uid=" or head5 == "-uid:" or head5 == "/uid:" then
      global_union_id = tonumber(string.sub(arg, 6))
    elseif head6 == "-path=" or head6 == "-path:" or head6 == "/path:" then
      given_path = string.sub(arg, 7)
    end
  end
  if given_path == nil then return end
  -- The folder given must be on a drive, and the install uses the one expanded text
  -- throughout, so that its libraries are loaded from where its files went. Anything
  -- else is refused before anything is written.
  local expanded = Lua_ExpandEnv(given_path)
  if string.match(expanded, "^%a:\\") == nil then
    Lua_Logout(string.format("install folder refused, not a folder on a drive: [%s]", given_path))
    end_process(EXIT_INSTALL_PATH_REFUSED)
  end
  global_install_path = expanded
end

function analy_filename_with_ss_param()
  local name = file_name_no_ext(Lua_GetModuleFileName())
  Lua_Logout("analy_filename_with_ss_param:stAppName " .. name)
  name = string.lower(name)
  if string.find(name, "@st", 1, true) then
    global_ss_install = true
    global_ss_run = true
  end
  if string.find(name, "@stt", 1, true) then
    global_ss_install = true
    global_ss_run = false
  end
end

local shortcut_codes = {
  {"@dto", "@dtc", "DesktopShortcutChk"},
  {"@smo", "@smc", "StartMenuShortcutChk"},
  {"@qlo", "@qlc", "QuickLaunchChk"},
  {"@swo", "@swc", "ShouldStartWithWindowsChk"},
  {"@sso", "@ssc", "InstallSearchServer"},
}

function analy_filename_with_shortcut_param()
  local name = string.lower(file_name_no_ext(Lua_GetModuleFileName()))
  for _, code in ipairs(shortcut_codes) do
    if string.find(name, code[1], 1, true) then _G[code[3]] = true end
    if string.find(name, code[2], 1, true) then _G[code[3]] = false end
  end
end

local option_globals = {
  "DesktopShortcutChk", "StartMenuShortcutChk", "QuickLaunchChk",
  "ShouldStartWithWindowsChk", "InstallSearchServer",
}

function QUORSE_BeforeInit()
  Lua_Logout("script_version:" .. script_version)
  if Lua_GetOSVersion() < 6 then
    Lua_MsgBox(global_product_name .. " 目前只支持WIN7和更新的Windows操作系统！")
    end_process(EXIT_WINDOWS_TOO_OLD)
  end
  existing_union_id = GetCurrentUnionID()
  if existing_union_id == cover_union_id then global_cover_unionId = true end
  local pkg_union = GetUnionByPkgName()
  if pkg_union then oem_union_id = pkg_union end

  global_install_path = nil
  for _, place in ipairs({
    {"HKLM", global_uninst_sub_key, "InstallLocation"},
    {"HKLM", global_reg_sub_key, "AppPath"},
    {"HKCU", global_reg_sub_key, "AppPath"},
  }) do
    local found = Lua_RegQuery(place[1], place[2], place[3])
    if found ~= nil and found ~= false then
      global_install_path = found
      break
    end
  end

  if global_disable_cover == true and CheckUnionID() and global_install_path ~= nil then
    end_process(EXIT_INSTALL_REFUSED)
  end
  if global_disable_analyze_params_from_file_name == false then AnalyzeParam() end
  InitCommandLineArgv_new()
  if global_install_path == nil then
    local base = fsredir.IsNeed and "%ProgramFiles(x86)%\\" or "%ProgramFiles%\\"
    global_install_path = Lua_ExpandEnv(base) .. global_install_basepath
  end

  if not global_need_disk_space then global_need_disk_space = 20048128 end
  if global_startup_check_visable == nil then global_startup_check_visable = true end
  if global_startup_check ~= true then global_startup_check = true end
  if global_enable_ss_install == true then
    if global_default_ss_install then
      global_ss_install = true
      global_ss_run = true
    else
      analy_filename_with_ss_param()
    end
  end
  if not global_custom_reg_list then global_custom_reg_list = {} end
  if global_show_completewindow == nil then global_show_completewindow = true end
  for _, name in ipairs(option_globals) do
    if _G[name] ~= true then _G[name] = true end
  end

  if global_ss_install == true then analy_filename_with_shortcut_param() end
end

function FindWnd(class_name, title)
  local wclass, wtitle = nil, nil
  if class_name ~= nil and class_name ~= false then wclass = WString.New(nil, class_name) end
  if title ~= nil and title ~= false then wtitle = WString.New(nil, title) end
  local find_window = GLibTab["User32"]:Get("FindWindowW", "int")
  return find_window(wclass, wtitle)
end

function CheckClient()
  if global_ss_install then return end
  local window = FindWnd(global_main_wnd_cls, nil)
  if window ~= nil and window ~= 0 then
    local text = string.format("检测到 %s 正在运行\r\n选择[确定]强制关闭，[取消]取消安装",
                               global_product_name)
    local answer = Lua_MsgBox(text, window_caption, bit32.bor(1, 48, 65536))
    if answer ~= 1 then end_process(EXIT_PRODUCT_RUNNING) end
  end
end

function QUORSE_BeforeInstall()
  CheckClient()
  global_tb_version = {}
  for number in string.gmatch(global_version, "%d+") do
    global_tb_version[#global_tb_version + 1] = tonumber(number)
  end
  local v = global_tb_version
  global_dwversion = ((v[1] * 100 + v[2]) * 100 + v[3]) * 10000 + v[4]
  Lua_Logout(InstallPath)
  global_install_path = InstallPath
  Lua_CreateDirectory(global_install_path)
end

function on_extract_error(path, code)
  Lua_Logout(path .. string.format("  创建文件出错:%d", code))
  local temp = Lua_GetTempFileName(work_folder, temp_file_prefix)
  local target = Lua_PathYetAnotherMakeUniqueName(temp)
  Lua_Logout(target)
  if Lua_MoveFile(path, target) then
    Lua_DeleteFileAfterReboot(target)
    return 0
  end
  return 2
end

-- Calls an export of the product's support library; a product without it skips the call.
local function support_call(lib, export, result_type, ...)
  if lib == nil then
    Lua_Logout("support library missing, skipped " .. export)
    return nil
  end
  local call = lib:Get(export, result_type)
  if call == nil then
    Lua_Logout("support library lacks " .. export)
    return nil
  end
  return (call(...))
end

local function quick_launch_path(name)
  return string.format("%s\\Microsoft\\Internet Explorer\\Quick Launch\\%s.lnk", "%APPDATA%", name)
end

local function registry_records()
  local own, uninst = global_reg_sub_key, global_uninst_sub_key
  local list = {}
  local function add(hkey, subkey, value, datatype, data, overwrite)
    list[#list + 1] = {hkey = hkey, subkey = subkey, value = value, datatype = datatype,
                       data = data, overwrite = overwrite}
  end
  for _, root in ipairs({"HKLM", "HKCU"}) do
    add(root, own, "AppPath", "REG_SZ", global_install_path, true)
    add(root, own, "UnionId", "REG_DWORD", global_union_id, global_cover_unionId)
    add(root, own, "OEMUnionId", "REG_DWORD", oem_union_id, global_cover_unionId)
    add(root, own, "OemID", "REG_DWORD", 1, true)
    add(root, own, "UserID", "REG_BINARY", 0, true)
  end
  add("HKCU", own, "DisplayVersion", "REG_SZ", global_version, true)
  add("HKCU", own, "Version", "REG_DWORD", global_dwversion, true)
  add("HKCU", own, "SearchHtmlUpdate", "REG_DWORD", 1, true)
  add("HKCU", own, "InstallForService", "REG_DWORD", 1, true)
  add("HKCU", own, "MIRELRECORD_APP_ID", "REG_DWORD", 10003, true)
  add("HKLM", uninst, "DisplayIcon", "REG_SZ", main_app_fullpath, true)
  add("HKLM", uninst, "DisplayName", "REG_SZ", global_product_name, true)
  add("HKLM", uninst, "DisplayVersion", "REG_SZ", global_version, true)
  add("HKLM", uninst, "EstimatedSize", "REG_DWORD", global_need_disk_space / 1024, true)
  add("HKLM", uninst, "NoModify", "REG_DWORD", 1, true)
  add("HKLM", uninst, "NoRepair", "REG_DWORD", 1, true)
  add("HKLM", uninst, "Publisher", "REG_SZ", global_company_name, true)
  -- Quoted, so a folder with blanks cannot run another program.
  add("HKLM", uninst, "UninstallString", "REG_SZ",
      string.format("\"%s\\Uninstall.exe\"", global_install_path), true)
  add("HKLM", uninst, "InstallLocation", "REG_SZ", global_install_path, true)
  add("HKLM", uninst, "InstallDate", "REG_SZ", os.date("%Y%m%d"), true)
  return list
end

local function add_records(list)
  for _, r in ipairs(list) do
    Lua_RegAdd(r.hkey, r.subkey, r.value, r.datatype, r.data, r.overwrite)
  end
end

-- The install's files could not all be written: the log names the step and the file,
-- the box tells the user, and the run ends before any key or entry is written.
local function extraction_failed(step, what)
  Lua_Logout(string.format("%s failed: %s", step, what))
  Lua_MsgBox("释放文件时出现错误，安装程序将终止！", window_caption)
  end_process(EXIT_PAYLOAD_FAILED)
end

function QUORSE_OnInstall()
  Lua_KillAllTaskByName(global_main_app_name_inner_64)
  Lua_KillAllTaskByName(global_main_app_name_inner)
  Lua_KillAllTaskByName(product_exe_name)
  Sleep(2000)
  Lua_KillAllTaskByName(user_center_exe_name)

  Lua_Logout("QUORSE_OnInstall_1")
  if string.lower(string.sub(work_folder, 1, 1)) ~= string.lower(string.sub(global_install_path, 1, 1)) then
    work_folder = paht_remove_filename(global_install_path) .. "\\del_reboot"
    Lua_CreateDirectory(work_folder)
  end

  Lua_Logout("QUORSE_OnInstall_2")
  if Lua_UnCompress7z("App.7z", global_install_path, false, nil, on_extract_error) ~= true then
    extraction_failed("QUORSE_OnInstall_2", "extracting App.7z into " .. global_install_path)
  end

  Lua_Logout("QUORSE_OnInstall_3")
  for _, file in ipairs({{"GLOBAL_VAR.LUAC", "Uninst.dar0"}, {"UNINSTSCRIPT.LUAC", "Uninst.dar1"}}) do
    local path = global_install_path .. "\\" .. file[2]
    if Lua_ExtractResource("LUA", file[1], path) ~= true then
      extraction_failed("QUORSE_OnInstall_3", "writing " .. file[1] .. " to " .. path)
    end
  end
  main_app_fullpath = string.format("%s\\%s", global_install_path, global_main_app_name)
  local support_key = string.format("%s\\%s", global_install_path, support_lib_name)
  local support = GLibTab[support_key]

  Lua_Logout("QUORSE_OnInstall_4")
  reg_add_list = registry_records()
  add_records(reg_add_list)

  Lua_Logout("QUORSE_OnInstall_5")
  add_records(global_custom_reg_list)

  fsredir:Disable()
  Lua_Logout("QUORSE_OnInstall_6")
  Lua_RegVarByCSIDL("COMMPROGRAMS", 23)

  Lua_Logout("QUORSE_OnInstall_7")
  support_call(support, "AllowAccountPrivilege", "bool", WString.New(nil, global_install_path))

  Lua_Logout("QUORSE_OnInstall_8")
  Lua_DeleteFile(string.format("%s\\%s.lnk", "%DESKTOP%", global_old_product_name))
  local w_app_path = WString.New(nil, main_app_fullpath)
  local w_wnd_class = WString.New(nil, global_main_wnd_cls)
  local w_product_name = WString.New(nil, global_product_name)
  local w_exe_path = WString.New(nil, global_install_path .. "\\" .. product_exe_name)
  local w_wnd_title = WString.New(nil, product_window_title)
  local w_display_name = WString.New(nil, product_display_name)

  if DesktopShortcutChk then
    support_call(support, "CreateDesktopShortcut", "void", w_app_path, w_wnd_class, w_product_name)
  end

  Lua_Logout("QUORSE_OnInstall_10")
  support_call(support, "UnpinFromTaskbar", "void", WString.New(nil, quick_launch_path(global_old_product_name)))
  Sleep(2000)

  if QuickLaunchChk then
    if support_call(support, "IsOSWin11", "bool") == true then
      Lua_Logout("MirelInstall win11")
      support_call(support, "UnpinFromTaskbar", "void", WString.New(nil, quick_launch_path(product_display_name)))
      Lua_Exec(string.format("%s\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\%s.lnk",
                             "%APPDATA%", product_display_name), "taskbarunpin")
      support_call(support, "CreateTaskbarShortcut", "void", w_exe_path, w_wnd_title, w_display_name)
    end
    Lua_RegAdd("HKCU", "SOFTWARE\\MirelTarvo", "QuickLaunchChk", "REG_DWORD", 1, true)
  else
    Lua_RegAdd("HKCU", "SOFTWARE\\MirelTarvo", "QuickLaunchChk", "REG_DWORD", 0, true)
  end

  Lua_Logout("QUORSE_OnInstall_11")
  if StartMenuShortcutChk then
    Lua_CreateShortcut(main_app_fullpath, string.format("%s\\%s\\%s.lnk", "%COMMPROGRAMS%",
                       global_product_name, global_product_name), "/menu", nil)
    Lua_CreateShortcut(global_install_path .. "\\Uninstall.exe", string.format("%s\\%s\\卸载%s.lnk",
                       "%COMMPROGRAMS%", global_product_name, global_product_name), "", nil)
    Lua_RegAdd("HKCU", "SOFTWARE\\MirelTarvo", "StartMenuShortcutChk", "REG_DWORD", 1, true)
  else
    Lua_RegAdd("HKCU", "SOFTWARE\\MirelTarvo", "StartMenuShortcutChk", "REG_DWORD", 0, true)
  end

  Lua_Logout("QUORSE_OnInstall_12")
  local run_key = "Software\\Microsoft\\Windows\\CurrentVersion\\Run"
  if ShouldStartWithWindowsChk then
    -- Quoted for the same reason as the uninstall command.
    Lua_RegAdd("HKCU", run_key, "MirelTarvo", "REG_SZ",
               string.format("\"%s\\MirelTarvo.exe\" /startup system", global_install_path), true)
  else
    Lua_RegDel("HKCU", run_key, "MirelTarvo")
  end

  Lua_Logout("QUORSE_OnInstall_15")
  if support ~= nil then
    support:UnLoad()
    GLibTab[support_key] = nil
  end
  fsredir:Revert()

  Lua_Logout("QUORSE_OnInstall_16")
  if global_create_log_folder == true then
    Lua_CreateDirectory(global_install_path .. "\\log")
    Lua_CreateDirectory(global_install_path .. "\\" .. updater_log_folder)
  end

  Lua_Logout("QUORSE_OnInstall_17")
  if work_folder ~= Lua_ExpandEnv("%TMP%") then
    Lua_DelFileRecursive(work_folder)
    Lua_DeleteFileAfterReboot(work_folder)
  end
end

function TarvoRunApp()
  if global_enable_ss_install and global_ss_install and global_ss_run then
    Lua_ExplorerExec(string.format("%s\\%s", global_install_path, global_main_app_name), "")
  end
end

-- Looks an export up; a missing one is a script error that names it.
local function stat_export(lib, name, result_type)
  local call, code = lib:Get(name, result_type)
  assert(call, "GetProcAddress \"" .. name .. "\" failed, errcode : " .. tostring(code))
  return call
end

function InstallReport(version, union_id, app_id)
  Lua_Logout("start install report info")
  local path = global_install_path .. "\\rovstat.dll"
  local lib = GLibTab[path]
  assert(lib, "LoadLibrary " .. path .. " failed")
  stat_export(lib, "stat_unionid")(union_id)
  stat_export(lib, "stat_appid")(app_id)
  stat_export(lib, "stat_level")(2)
  stat_export(lib, "stat_version_ex")(version[1], version[2], version[3], version[4])
  stat_export(lib, "stat_install_addr")(global_udp_install_uninstall_url, tonumber(global_udp_un_install_port))
  if not stat_export(lib, "stat_init", "bool")() then
    Lua_Logout("stat_init failed!")
    return false
  end
  Lua_Logout(global_udp_install_uninstall_url)
  local install = stat_export(lib, "stat_install", "int")
  if existing_union_id == 0 then
    install(1)
  else
    install(3)
    Lua_Logout("cover install!!!")
  end
  local posted = stat_export(lib, "stat_http_post", "int")(global_install_PostURL, nil, 0, true)
  Lua_Logout(global_install_PostURL)
  stat_export(lib, "stat_close")()
  lib:UnLoad()
  GLibTab[path] = nil
  return posted == 1
end

function UpInfomession()
  local report_union_id = global_union_id
  if existing_union_id ~= 0 and existing_union_id ~= cover_union_id then
    report_union_id = existing_union_id
  end
  InstallReport(global_tb_version, report_union_id, global_app_id)
end

function notify_association_changed()
  local notify = GLibTab["shell32"]:Get("SHChangeNotify")
  notify(134217728, 3, 0, 0)
end

function QUORSE_BeforeComplete()
  TarvoRunApp()
  UpInfomession()
  notify_association_changed()
end

function QUORSE_AfterComplete()
end
