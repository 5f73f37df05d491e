// Record group "OperationRecord"; it holds no keys yet.
#pragma once

#include "BaseRecord.h"

namespace Zentho
{

class OperationRecord : public BaseRecord
{
public:
    OperationRecord();
    ~OperationRecord() override;
};

} // namespace Zentho
