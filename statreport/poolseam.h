#pragma once
// A point inside the worker pool that tests hold still: called on the worker each
// time it has taken a task off the queue, before the task is listed as running.
// Stop must not be able to slip in there. Not for production use.
using PoolTakeHook = void (*)();

// Sets the hook (none by default) and returns the previous one. Set it while no
// pool runs.
PoolTakeHook SetPoolTakeHook(PoolTakeHook hook);
