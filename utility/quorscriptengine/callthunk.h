#pragma once
// The machine-level call of an export with any number of 32-bit argument words.
#include <cstdint>

struct CallOutcome {
  uint32_t lastError;      // GetLastError() read right after the call
  uint32_t stackMismatch;  // 1 when the callee left the stack other than its convention says
};

// Calls fn with words[0..count) as its parameters (words[0] first). callerPops selects
// cdecl (the caller removes the arguments) over stdcall (the callee does). The stack
// is restored from the thunk's own frame after the call, so a function declared with
// the wrong convention, or given the wrong number of words, returns safely all the
// same. Returns the function's 32-bit result (EAX). callthunk.S.
extern "C" uint32_t CallWords(const void* fn, const uint32_t* words, uint32_t count,
                              uint32_t callerPops, CallOutcome* outcome);
