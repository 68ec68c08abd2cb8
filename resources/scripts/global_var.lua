-- Configuration of the install (placeholder until the shipped configuration lands).
global_app_id = 111
global_install_mutex_guid = ""
global_enable_ss_install = false
global_ss_install = false
global_install_path = "C:\\Program Files\\MirelTarvo"
