// Record group "OperationRecord".
#include "OperationRecord.h"

namespace Zentho
{

OperationRecord::OperationRecord()
{
    m_settings.beginGroup(QStringLiteral("OperationRecord"));
}

OperationRecord::~OperationRecord()
{
    m_settings.endGroup();
}

} // namespace Zentho
