// Why writing a file failed, worked out after the failure from the place the
// file was to go: a disk without room for it, or a folder the program may not
// write into. The steps that write answer only whether they succeeded; the
// user is better served by the cause than by the step.
#pragma once

#include <QString>

namespace Zentho
{

// FolderMissing: the folder the file was to go into is not there and could
// not be made, as when the disk or card it lies on was removed.
enum class WriteFailure { Unknown, NoRoom, NoPermission, FolderMissing };

// path: the file that was to be written; bytes: its size, 0 when not known.
WriteFailure writeFailureAt(const QString& path, qint64 bytes);
// A sentence naming the cause, to follow the failure's own words; empty
// when the cause is not known.
QString writeFailureText(WriteFailure failure);
// The failure's words followed by the cause at the path, when known.
QString withWriteFailureCause(const QString& failure, const QString& path, qint64 bytes);

// Test seam: the free room every disk reports from now on; negative: the
// room the disk really has.
void setFreeRoomForTests(qint64 bytes);

} // namespace Zentho
