// Task handles: give a pool task a priority, let the poster watch its state
// and cancel it before it starts.
#pragma once

#include "CABICMPTObject.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Plexo
{

// The plain handle: priority 3, no observable state, cancel has no effect.
class TaskHandle
{
public:
    enum taskEntityState : int32_t {
        taskWaiting = 0,
        taskRunning = 1,
        taskFinished = 2,
        taskCanceled = 3,
    };

    TaskHandle() = default;
    virtual ~TaskHandle();

    virtual int priority() const;
    virtual taskEntityState state() const;
    virtual bool cancel();
    virtual bool tryChangeState(taskEntityState requested);

protected:
    TaskHandle(const TaskHandle&) = default;
    TaskHandle& operator=(const TaskHandle&) = default;
};

struct TaskPriorityHandleData : CABICMPTObjectData {
    int32_t priority = 3;
};

class TaskPriorityHandle : public TaskHandle, public CABICMPTObject
{
public:
    explicit TaskPriorityHandle(int priority);
    // Copies the other handle's priority into a record of its own.
    explicit TaskPriorityHandle(const TaskHandle& other);
    TaskPriorityHandle(const TaskPriorityHandle& other);
    TaskPriorityHandle& operator=(const TaskPriorityHandle&) = delete;
    ~TaskPriorityHandle() override;

    int priority() const override;

protected:
    // For derived handles that bring a larger record; takes ownership.
    explicit TaskPriorityHandle(TaskPriorityHandleData* data);
};

// A task state shared by every copy of one entity. Only the transitions
// 0 -> {1, 2, 3}, 1 -> {2, 3}, 2 -> 0 and 3 -> 2 are allowed.
class TaskStateEntity
{
public:
    TaskStateEntity();

    TaskHandle::taskEntityState load() const;
    bool tryChangeState(TaskHandle::taskEntityState requested);

    static bool isAllowed(int32_t current, int32_t requested);

private:
    std::shared_ptr<std::atomic<int32_t>> m_state;
};

struct GeneralTaskHandleData : TaskPriorityHandleData {
    TaskStateEntity stateEntity;
};

// A handle with a real state: the pool moves it to running and finished,
// and a cancel before the start keeps the task from running.
class GeneralTaskHandle : public TaskPriorityHandle
{
public:
    explicit GeneralTaskHandle(int priority);
    // Copies the priority and shares the other handle's state, so both
    // handles see and change one state.
    GeneralTaskHandle(const GeneralTaskHandle& other);
    GeneralTaskHandle& operator=(const GeneralTaskHandle&) = delete;
    ~GeneralTaskHandle() override;

    taskEntityState state() const override;
    bool cancel() override;
    bool tryChangeState(taskEntityState requested) override;

private:
    GeneralTaskHandleData* data() const;
};

// A plain handle for priority 3, otherwise a priority handle.
std::shared_ptr<TaskHandle> makeTaskHandle(int priority);
std::shared_ptr<GeneralTaskHandle> makeGeneralTaskHandle(int priority);

} // namespace Plexo
