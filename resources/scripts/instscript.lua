-- Install logic (placeholder until the shipped install script lands).
function QUORSE_BeforeInit() end
function QUORSE_BeforeInstall() end
function QUORSE_OnInstall() end
function QUORSE_BeforeComplete() end
function QUORSE_AfterComplete() end
