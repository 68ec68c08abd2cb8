-- Uninstall logic, run by the product's uninstaller after the configuration chunk.
-- The uninstaller provides ChkUserSetting, ClearUserData, tbContact, tbSuggest,
-- ReasonID, _UninstallLib, _Uninstall_Path, service_file_name and the shortcut names
-- of the two sibling products (sibling_search_name, sibling_record_name).

local script_version = "1.0.2.55"
local temp_folder = Lua_ExpandEnv("%TMP%")
local work_folder = temp_folder
local product_display_name = "米瑞Tarvo"
local tb_version = {}
local substat = nil
local substat_lib_path = nil
local install_folder_kept = false  -- the install folder was refused: not even scheduled

-- Files and programs of the product that only this script names.
local support_lib_name = "MirelBase.dll"
local substat_companion_name = "rovbase.dll"
local user_center_exe_name = "MirelUserCenter.exe"
local skin_center_exe_name = "MirelSkinCenter.exe"
local user_center_data_folder = "Ombrel\\UserCenter"
local temp_file_prefix = "mtv"

-- A program that keeps coming back is given up after this many attempts to end it.
local kill_tries = 10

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

function Lua_Sleep(ms)
  lib = GLibTab["Kernel32"]
  my_Sleep = lib:Get("Sleep")
  my_Sleep(ms)
end

function CheckPathExist(path)
  local exists = GLibTab["Shlwapi"]:Get("PathFileExistsW", "int")
  if exists == nil then return 0 end
  return (exists(WString.New(nil, path)))
end

function paht_remove_filename(path)
  return string.match(path, "^(%a:\\.+)\\[^\\]*$") or string.sub(path, 1, 3)
end

function GetUnionID()
  local id = Lua_RegQuery("HKCU", global_reg_sub_key, "UnionId")
  if id == nil then id = Lua_RegQuery("HKLM", global_reg_sub_key, "UnionId") end
  if id == nil then id = 1 end
  global_union_id = id
  Lua_Logout("union_id:" .. tostring(id))
end

function CreateSubtatModule(path)
  local library = DllManager.Load(path)
  if library == nil then return {} end
  return {
    lib = library,
    stat_init = library:Get("stat_init", "bool"),
    stat_level = library:Get("stat_level"),
    stat_unionid = library:Get("stat_unionid"),
    stat_appid = library:Get("stat_appid"),
    stat_install = library:Get("stat_install", "int"),
    stat_version_ex = library:Get("stat_version_ex"),
    stat_install_addr = library:Get("stat_install_addr"),
    stat_close = library:Get("stat_close"),
    stat_http_post = library:Get("stat_http_post", "int"),
  }
end

function InitSubStat()
  if not substat.stat_init() then
    Lua_Logout("stat_init failed!")
    return
  end
  substat.stat_level(2)
  substat.stat_unionid(tonumber(global_union_id))
  substat.stat_appid(global_app_id)
  substat.stat_install_addr(global_udp_install_uninstall_url, tonumber(global_udp_un_install_port))
  substat.stat_version_ex(tb_version[1], tb_version[2], tb_version[3], tb_version[4])
  Lua_Logout(global_udp_install_uninstall_url)
end

function QUORSE_BeforeInit()
  Lua_Logout("script_version:" .. script_version)
  GetUnionID()
  for number in string.gmatch(global_version, "%d+") do
    tb_version[#tb_version + 1] = tonumber(number)
  end
  if global_install_path == nil or CheckPathExist(global_install_path) ~= 1 then
    global_install_path = Lua_RegQuery("HKLM", global_uninst_sub_key, "InstallLocation")
  end
  main_app_fullpath = string.format("%s\\%s", global_install_path, global_main_app_name_inner)
  uninstall_work_dir = paht_remove_filename(Lua_GetModuleFileName())

  local installed = global_install_path .. "\\rovstat.dll"
  if CheckPathExist(installed) == 1 then
    substat_lib_path = uninstall_work_dir .. "\\rovstat.dll"
    Lua_CopyFile(installed, substat_lib_path)
    Lua_CopyFile(global_install_path .. "\\" .. substat_companion_name,
                 uninstall_work_dir .. "\\" .. substat_companion_name)
    if CheckPathExist(substat_lib_path) == 1 then
      substat = CreateSubtatModule(substat_lib_path)
      InitSubStat()
    end
  end
end

-- Ends every process of the name, giving up after kill_tries attempts.
local function end_processes(name, pid_format)
  local pid = Lua_GetProcessId(name)
  if pid ~= -1 and pid_format then Lua_Logout(string.format(pid_format, pid)) end
  local tries = 0
  while pid ~= -1 do
    if tries == kill_tries then
      Lua_Logout(string.format("%s still running after %d tries, given up", tostring(name), tries))
      return
    end
    tries = tries + 1
    Lua_TaskKill(pid)
    pid = Lua_GetProcessId(name)
  end
end

local function quick_launch_path(name)
  return string.format("%s\\Microsoft\\Internet Explorer\\Quick Launch\\%s.lnk", "%APPDATA%", name)
end

function DeleteFileAndDirect(path)
  return Lua_DelFileRecursive(path)
end

-- Why the install folder must not be deleted recursively, or nil when it may be:
-- a drive root, or a folder that is not this product's install.
local function install_folder_refusal(folder)
  if type(folder) ~= "string" then return "no install folder" end
  local expanded = string.gsub(Lua_ExpandEnv(folder), "[\\/]+$", "")
  if expanded == "" or string.match(expanded, "^%a:$") or string.match(expanded, "^[\\/][\\/][^\\/]+[\\/][^\\/]+$")
     or string.match(expanded, "^[\\/][\\/][^\\/]*$") then
    return "it is a drive root"
  end
  if not Lua_PathFileExists(expanded .. "\\Uninst.dar1") then
    return "it holds no Uninst.dar1 of this product"
  end
  return nil
end

local function move_aside_for_reboot(path, code)
  Lua_Logout(path .. string.format("  delete file failed:%d", code))
  local temp = Lua_GetTempFileName(work_folder, temp_file_prefix)
  local target = Lua_PathYetAnotherMakeUniqueName(temp)
  Lua_Logout(target)
  if Lua_MoveFile(path, target) then Lua_DeleteFileAfterReboot(target) end
  return 0
end

-- The shortcut names of this product and of its two siblings; a sibling the
-- uninstaller does not name is left out.
local function shortcut_names()
  local all = {global_old_product_name, global_product_name, product_display_name,
               sibling_search_name, sibling_record_name}
  local names = {}
  for i = 1, 5 do
    if type(all[i]) == "string" then names[#names + 1] = all[i] end
  end
  return names
end

function doUninstall()
  local sibling_names = shortcut_names()

  end_processes(service_file_name)
  local main_process = Lua_IsWow64() and global_main_app_name_inner_64 or global_main_app_name_inner
  end_processes(main_process, "Updates pid:%d")
  end_processes(global_main_app_name, "pid:%d")
  end_processes(user_center_exe_name, "pid:%d")
  end_processes(skin_center_exe_name, "pid:%d")

  if string.lower(string.sub(work_folder, 1, 1)) ~= string.lower(string.sub(global_install_path, 1, 1)) then
    work_folder = paht_remove_filename(global_install_path) .. "\\del_reboot"
    Lua_CreateDirectory(work_folder)
  end

  fsredir:Disable()
  Lua_RegVarByCSIDL("DESKTOP", 16)
  Lua_DeleteFile(string.format("%s\\%s.lnk", "%DESKTOP%", global_old_product_name))
  Lua_DeleteFile(string.format("%s\\%s.lnk", "%DESKTOP%", global_product_name))

  local support_key = string.format("%s\\%s", global_install_path, support_lib_name)
  local support = GLibTab[support_key]
  if support == nil then
    Lua_Logout("support library missing, skipped UnpinFromTaskbar")
  else
    local unpin = support:Get("UnpinFromTaskbar", "void")
    if not unpin then Lua_Logout("support library lacks UnpinFromTaskbar") end
    for _, name in ipairs(sibling_names) do
      if unpin then unpin(WString.New(nil, quick_launch_path(name))) end
    end
    support:UnLoad()
    GLibTab[support_key] = nil
  end

  for _, name in ipairs(sibling_names) do
    Lua_Exec(string.format("%s\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\%s.lnk",
                           "%APPDATA%", name), "taskbarunpin")
  end
  for _, name in ipairs(sibling_names) do
    Lua_DeleteFile(quick_launch_path(name))
  end

  Lua_RegVarByCSIDL("COMMPROGRAMS", 23)
  for _, name in ipairs({global_old_product_name, global_product_name}) do
    Lua_Exec(string.format("%s\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\StartMenu\\%s.lnk",
                           "%APPDATA%", name), "startunpin")
  end

  DeleteFileAndDirect("%COMMPROGRAMS%\\" .. global_old_product_name)
  start_menu_app_dir = "%COMMPROGRAMS%\\" .. global_product_name
  DeleteFileAndDirect(start_menu_app_dir)
  Lua_DeleteFile(start_menu_app_dir)

  fsredir:Revert()

  reg_del_list = {
    {"HKLM", global_reg_sub_key},
    {"HKCU", global_reg_sub_key},
    {"HKLM", global_uninst_sub_key},
  }
  for _, entry in ipairs(reg_del_list) do
    Lua_Logout(entry[1] .. "\\" .. entry[2])
    Lua_RegDel(entry[1], entry[2])
  end
  -- The install's start-with-Windows value would otherwise outlive the program it starts.
  Lua_RegDel("HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "MirelTarvo")

  local refusal = install_folder_refusal(global_install_path)
  if refusal == nil and Lua_DelFileRecursiveEx(global_install_path, move_aside_for_reboot) == false then
    refusal = "it is a folder of Windows or holds one"
  end
  install_folder_kept = refusal ~= nil
  if refusal then
    Lua_Logout("install folder " .. tostring(global_install_path) .. " not deleted: " .. refusal)
  end

  if work_folder ~= temp_folder then
    Lua_DelFileRecursive(work_folder)
    Lua_DeleteFileAfterReboot(work_folder)
  end

  if ClearUserData then
    Lua_DelFileRecursive("%LOCALAPPDATA%\\" .. global_localdatapath)
    Lua_DelFileRecursive("%LOCALAPPDATA%\\" .. user_center_data_folder)
  end
  return true
end

function doClean()
  if substat then
    substat.stat_close()
    substat.lib:UnLoad()
  end
  if _UninstallLib then _UninstallLib.lib:UnLoad() end
  if not ChkUserSetting then
    Lua_RegVarByCSIDL("APPDATA_USER", 26)
    Lua_RegVarByCSIDL("APPDATA_ALLUSER", 35)
  end
  Lua_DeleteFile(_Uninstall_Path)
  -- A folder the uninstall refused is not the product's to remove, not even when empty.
  if not install_folder_kept then Lua_DeleteFileAfterReboot(global_install_path) end
  local temp_data = string.format("%s\\%s", "%TEMP%", "Ombrel\\MirelTarvo")
  Lua_DelFileRecursive(temp_data)
  Lua_DeleteFileAfterReboot(temp_data)
end

local function json_string(value)
  local text = tostring(value)
  text = string.gsub(text, "[%c\"\\]", function(c)
    if c == "\"" then return "\\\"" end
    if c == "\\" then return "\\\\" end
    return string.format("\\u%04x", string.byte(c))
  end)
  return "\"" .. text .. "\""
end

function UninstallReport(reason)
  if not substat then return false end
  substat.stat_install(2)
  substat.stat_http_post(global_Uninstall_PostURL, nil, 0, true)
  substat.stat_http_post(global_Uninstall_ReasonURL, reason, #reason, true)
  Lua_Logout(global_Uninstall_PostURL)
  return true
end

function FeedBack()
  if not (tbContact or ReasonID) then return end
  tbContact = string.gsub(tostring(tbContact), "%s", "")
  tbSuggest = string.gsub(tostring(tbSuggest), "%s", "")
  uninstreason = string.format("{\"come_from\":32772, \"content_ids\":%s, \"uninstsuggest\":%s,\"contact\":%s}",
                               json_string(ReasonID), json_string(tbSuggest), json_string(tbContact))
  UninstallReport(uninstreason)
end

function QUORSE_OnUninstall()
  return doUninstall()
end

function QUORSE_AfterUnintall()
  Lua_Logout("-----install----")
  doClean()
end

function QUORSE_FeedBack()
  Lua_Logout("-----QUORSE_FeedBack----")
  FeedBack()
end
