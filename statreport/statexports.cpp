#include "statreport/statexports.h"

const char* const kStatExportNames[STAT_EXPORT_COUNT] = {
    "stat_init",         "stat_proxy",        "stat_dispatch_addr", "stat_online_addr",
    "stat_action_addr",  "stat_install_addr", "stat_loginout_addr", "stat_unionid",
    "stat_appid",        "stat_level",        "stat_version",       "stat_version_ex",
    "stat_online",       "stat_offline",      "stat_action",        "stat_mutilaction",
    "stat_install",      "stat_close",        "stat_app_install",   "stat_http_post",
};
