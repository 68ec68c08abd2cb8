#pragma once
// Privileges of the installer's own process token.

// Enables (or, with enable false, disables) the named privilege, such as
// "SeShutdownPrivilege", in the process token. True when the token was adjusted
// without error; a privilege the token does not hold is not reported (the
// adjustment then succeeds with ERROR_NOT_ALL_ASSIGNED). Failures go to the debug
// channel as failure triples.
bool EnablePrivilege(const wchar_t* name, bool enable);
