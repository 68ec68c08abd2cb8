#pragma once
// The installer's own version, carried in its version record.
#define QUOR_VERSION_BIN 1,0,2,0
#define QUOR_VERSION_STR "1.0.2.0"
