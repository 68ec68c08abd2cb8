-- Configuration of the install: every product-specific value, as globals named global_*.
-- Read by the host at start-up, by the install script, and (from its copy Uninst.dar0
-- in the install folder) by the product's uninstaller. Assignments only.
global_install_basepath = "Ombrel\\MirelTarvo"
global_localdatapath = "Ombrel\\MirelTarvo"
global_http_Agent = "OMBREL2020"
global_union_id = 4403
global_union_id_x64 = 4403
global_app_id = 111
global_version = "3.2.0.24"
global_product_name = "米瑞Tarvo"
global_shortcut_name = "米瑞Tarvo"
global_product_name_inner = "MirelTarvo"
global_company_name = "Quor Example Software Ltd."
global_legalcopyright = "Copyright (C) 2024 Quor Example Software Ltd. All rights reserved."
global_main_app_name = "MirelTarvo.exe"
global_main_app_name_inner = "MirelTarvo.exe"
global_main_app_name_inner_64 = "MirelTarvo64.exe"
global_old_product_name = "MirelTarvo"
global_licence_url = "https://www.example.com/mireltarvo/licence.html"
global_need_disk_space = 182958560
global_main_wnd_cls = "MirelBaseRecordWnd"
global_uninst_sub_key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MirelTarvo"
global_reg_sub_key = "SOFTWARE\\MirelTarvo"
global_startup_check_visable = true
global_disable_cover = false
global_cover_unionId = false
global_show_completewindow = true
global_uninstall_useui = true
global_uninstall_no_start_prompt = true
global_create_log_folder = false
global_udp_un_install_port = 8100
global_udp_install_uninstall_url = "report.example.com"
global_install_PostURL = "https://stat.example.com/api/InstallStat"
global_Uninstall_PostURL = "https://stat.example.com/api/UnInstallStat"
global_Uninstall_Suggesstion_url = "https://www.example.com/feed?ruleShow=true"
global_AwardLnk_url = "https://www.example.com/feedback?award=true"
global_Uninstall_ReasonURL = "https://stat.example.com/api/v1/feedback/add"
global_kf_QQ = 10000
global_kf_QQQ = "https://chat.example.com/join/mireltarvo"
global_startuseexplorer_level = true
global_disable_analyze_params_from_file_name = true
global_enable_ss_install = false
