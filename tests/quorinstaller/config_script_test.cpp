// The shipped configuration chunk, as the built installer carries it: a stripped
// 32-bit Lua 5.2 chunk that sets the forty globals in order and nothing else.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "lauxlib.h"
#include "tests/harness/harness.h"
#include "utility/quorscriptengine/quorscriptengine.h"

namespace {

std::string ConfigChunk() {
  HMODULE image = LoadLibraryExW(qtest::InstallerPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!image) return std::string();
  std::string bytes;
  if (HRSRC info = FindResourceW(image, L"GLOBAL_VAR.LUAC", L"LUA")) {
    HGLOBAL data = LoadResource(image, info);
    bytes.assign(static_cast<const char*>(LockResource(data)), SizeofResource(image, info));
  }
  FreeLibrary(image);
  return bytes;
}

// Name, then the value as tostring() shows it; nullptr where the value is this project's
// own choice (only its type is fixed).
struct Variable {
  const char* name;
  const char* type;
  const char* value;
};

const Variable kVariables[] = {
    {"global_install_basepath", "string", "Ombrel\\MirelTarvo"},
    {"global_localdatapath", "string", "Ombrel\\MirelTarvo"},
    {"global_http_Agent", "string", "OMBREL2020"},
    {"global_union_id", "number", "4403"},
    {"global_union_id_x64", "number", "4403"},
    {"global_app_id", "number", "111"},
    {"global_version", "string", "3.2.0.24"},
    {"global_product_name", "string", "米瑞Tarvo"},
    {"global_shortcut_name", "string", "米瑞Tarvo"},
    {"global_product_name_inner", "string", "MirelTarvo"},
    {"global_company_name", "string", nullptr},
    {"global_legalcopyright", "string", nullptr},
    {"global_main_app_name", "string", "MirelTarvo.exe"},
    {"global_main_app_name_inner", "string", "MirelTarvo.exe"},
    {"global_main_app_name_inner_64", "string", "MirelTarvo64.exe"},
    {"global_old_product_name", "string", "MirelTarvo"},
    {"global_licence_url", "string", nullptr},
    {"global_need_disk_space", "number", "182958560"},
    {"global_main_wnd_cls", "string", "MirelBaseRecordWnd"},
    {"global_uninst_sub_key", "string", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MirelTarvo"},
    {"global_reg_sub_key", "string", "SOFTWARE\\MirelTarvo"},
    {"global_startup_check_visable", "boolean", "true"},
    {"global_disable_cover", "boolean", "false"},
    {"global_cover_unionId", "boolean", "false"},
    {"global_show_completewindow", "boolean", "true"},
    {"global_uninstall_useui", "boolean", "true"},
    {"global_uninstall_no_start_prompt", "boolean", "true"},
    {"global_create_log_folder", "boolean", "false"},
    {"global_udp_un_install_port", "number", "8100"},
    {"global_udp_install_uninstall_url", "string", nullptr},
    {"global_install_PostURL", "string", nullptr},
    {"global_Uninstall_PostURL", "string", nullptr},
    {"global_Uninstall_Suggesstion_url", "string", nullptr},
    {"global_AwardLnk_url", "string", nullptr},
    {"global_Uninstall_ReasonURL", "string", nullptr},
    {"global_kf_QQ", "number", nullptr},
    {"global_kf_QQQ", "string", nullptr},
    {"global_startuseexplorer_level", "boolean", "true"},
    {"global_disable_analyze_params_from_file_name", "boolean", "true"},
    {"global_enable_ss_install", "boolean", "false"},
};

TEST(ConfigurationScript, IsAStripped32BitLua52Chunk) {
  const std::string chunk = ConfigChunk();
  ASSERT_GE(chunk.size(), 18u);
  // escape, "Lua", 5.2, format 0, little-endian, int, size_t, instruction 4, number 8, not integral
  EXPECT_EQ(std::string("\x1bLuaR\x00\x01\x04\x04\x04\x08\x00", 12), chunk.substr(0, 12));
  EXPECT_EQ(std::string::npos, chunk.find(".lua"));  // no source name
  EXPECT_EQ(std::string::npos, chunk.find("global_var"));
}

TEST(ConfigurationScript, SetsTheFortyVariablesInOrder) {
  const std::string chunk = ConfigChunk();
  ASSERT_FALSE(chunk.empty());
  lua_State* L = QuorScriptEngine::GetInstance().state;
  const char kRecorder[] =
      "assigned = {}\n"
      "setmetatable(_G, {__newindex = function(t, k, v) rawset(t, k, v) assigned[#assigned + 1] = k end})\n";
  ASSERT_TRUE(QuorScriptEngine::GetInstance().RunScriptBuffer(kRecorder, sizeof kRecorder - 1, "rec"));
  ASSERT_TRUE(QuorScriptEngine::GetInstance().RunScriptBuffer(chunk.data(), chunk.size(), "GLOBAL_VAR.LUAC"));
  const char kStop[] = "setmetatable(_G, nil)\n";
  ASSERT_TRUE(QuorScriptEngine::GetInstance().RunScriptBuffer(kStop, sizeof kStop - 1, "stop"));

  lua_getglobal(L, "assigned");
  const size_t count = sizeof kVariables / sizeof kVariables[0];
  ASSERT_EQ(40u, count);
  ASSERT_EQ(static_cast<int>(count), static_cast<int>(lua_rawlen(L, -1)));
  for (size_t i = 0; i < count; ++i) {
    const Variable& v = kVariables[i];
    lua_rawgeti(L, -1, static_cast<int>(i + 1));
    EXPECT_STREQ(v.name, lua_tostring(L, -1)) << "assignment " << i + 1;
    lua_pop(L, 1);
    lua_getglobal(L, v.name);
    EXPECT_STREQ(v.type, luaL_typename(L, -1)) << v.name;
    const std::string shown = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
    if (v.value) EXPECT_EQ(v.value, shown) << v.name;
    if (std::string(v.name).find("url") != std::string::npos || std::string(v.name).find("URL") != std::string::npos ||
        std::string(v.name) == "global_kf_QQQ")
      EXPECT_NE(std::string::npos, shown.find("example.com")) << v.name << " = " << shown;
  }
  lua_pop(L, 1);

  lua_getglobal(L, "global_install_path");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
}

}  // namespace
