// File copy with an overwrite rule that never destroys the source.
#pragma once

#include <QString>

namespace Zentho
{

// True when the target now holds the source's content. A missing source
// answers false and leaves the target alone; an existing target is replaced
// only with overwrite. Two spellings of the same file answer true untouched.
bool copyFile(const QString& source, const QString& target, bool overwrite);

} // namespace Zentho
