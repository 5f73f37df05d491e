// Task handles and their state machine.
#include "TaskHandle.h"

namespace Plexo
{

TaskHandle::~TaskHandle() = default;

int TaskHandle::priority() const
{
    // makeTaskHandle picks this class for exactly this number, so the two have to change together.
    return 3;
}

TaskHandle::taskEntityState TaskHandle::state() const
{
    return taskWaiting;
}

bool TaskHandle::cancel()
{
    return true;
}

bool TaskHandle::tryChangeState(taskEntityState)
{
    return true;
}

TaskPriorityHandle::TaskPriorityHandle(int priority)
    : TaskPriorityHandle(new TaskPriorityHandleData)
{
    static_cast<TaskPriorityHandleData*>(d.get())->priority = priority;
}

TaskPriorityHandle::TaskPriorityHandle(const TaskHandle& other)
    : TaskPriorityHandle(other.priority())
{
}

// Only the number is carried over. A handle built here from a GeneralTaskHandle has no link to
// that handle's state and keeps answering taskWaiting.
TaskPriorityHandle::TaskPriorityHandle(const TaskPriorityHandle& other)
    : TaskPriorityHandle(other.priority())
{
}

TaskPriorityHandle::TaskPriorityHandle(TaskPriorityHandleData* data)
    : CABICMPTObject(data)
{
}

TaskPriorityHandle::~TaskPriorityHandle() = default;

int TaskPriorityHandle::priority() const
{
    return static_cast<const TaskPriorityHandleData*>(d.get())->priority;
}

TaskStateEntity::TaskStateEntity()
    : m_state(std::make_shared<std::atomic<int32_t>>(TaskHandle::taskWaiting))
{
}

TaskHandle::taskEntityState TaskStateEntity::load() const
{
    return static_cast<TaskHandle::taskEntityState>(m_state->load());
}

// A request for the state already held is refused in each case: of two cancels in a row on a
// waiting task, the first moves 0 to 3 and gets true, the second gets false.
bool TaskStateEntity::isAllowed(int32_t current, int32_t requested)
{
    switch (current) {
    case TaskHandle::taskWaiting:
        return requested != TaskHandle::taskWaiting;
    case TaskHandle::taskRunning:
        return requested == TaskHandle::taskFinished || requested == TaskHandle::taskCanceled;
    case TaskHandle::taskFinished:
        return requested == TaskHandle::taskWaiting;
    case TaskHandle::taskCanceled:
        return requested == TaskHandle::taskFinished;
    default:
        return false;
    }
}

bool TaskStateEntity::tryChangeState(TaskHandle::taskEntityState requested)
{
    int32_t current = m_state->load();
    // A failed exchange loads the value another thread stored meanwhile;
    // the transition is judged again against that value.
    while (isAllowed(current, requested)) {
        // Say 0 was read and 3 is requested, but another thread stores 1 first. The exchange fails
        // and puts 1 into current, 1 to 3 is allowed as well, and the next round can succeed. A
        // true from cancel therefore does not prove that the task had not started.
        if (m_state->compare_exchange_weak(current, requested))
            return true;
    }
    return false;
}

GeneralTaskHandle::GeneralTaskHandle(int priority)
    : TaskPriorityHandle(new GeneralTaskHandleData)
{
    data()->priority = priority;
}

GeneralTaskHandle::GeneralTaskHandle(const GeneralTaskHandle& other)
    : TaskPriorityHandle(new GeneralTaskHandleData)
{
    data()->priority = other.priority();
    // The new record came with a state of its own; this assignment drops it and takes a share in
    // the other handle's state. The priority stays a separate copy.
    data()->stateEntity = other.data()->stateEntity;
}

GeneralTaskHandle::~GeneralTaskHandle() = default;

GeneralTaskHandleData* GeneralTaskHandle::data() const
{
    // The cast holds because both constructors hand a GeneralTaskHandleData to the base.
    return static_cast<GeneralTaskHandleData*>(d.get());
}

TaskHandle::taskEntityState GeneralTaskHandle::state() const
{
    return data()->stateEntity.load();
}

bool GeneralTaskHandle::cancel()
{
    return tryChangeState(taskCanceled);
}

bool GeneralTaskHandle::tryChangeState(taskEntityState requested)
{
    return data()->stateEntity.tryChangeState(requested);
}

std::shared_ptr<TaskHandle> makeTaskHandle(int priority)
{
    // The handles made here report no progress; a caller that wants to watch the state needs
    // makeGeneralTaskHandle.
    if (priority == 3)
        return std::make_shared<TaskHandle>();
    return std::make_shared<TaskPriorityHandle>(priority);
}

std::shared_ptr<GeneralTaskHandle> makeGeneralTaskHandle(int priority)
{
    return std::make_shared<GeneralTaskHandle>(priority);
}

} // namespace Plexo
