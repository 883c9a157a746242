#pragma once

// A step of multi-step work on the main thread: started once, then polled once per frame until Update
// returns true. Tasks own no threads and never report failure; one that cannot go on stays unfinished.
class TaskBase
{
public:
    virtual ~TaskBase() = default;
    virtual void Start() = 0;
    // True once the task has finished.
    virtual bool Update() = 0;
    // The player asks a started task that waits for an answer to ask again now; by default nothing happens.
    virtual void Retry() {}
};
