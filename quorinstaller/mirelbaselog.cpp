#include "quorinstaller/mirelbaselog.h"

// Not built yet: no log file is written.
CMirelBaseLog& CMirelBaseLog::GetInstance() {
  static CMirelBaseLog instance;
  return instance;
}

void CMirelBaseLog::InitLogger(const char*) {}

void DeleteOldLogs(const char*, const char*) {}
