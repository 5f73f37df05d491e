// The pictures of a report folder while a report of the same name is written
// again: the earlier report's pictures are set aside, and they come back when
// the new report fails, so a failed replace leaves the earlier report whole.
#pragma once

#include <QString>

namespace Zentho::ReportPicturesFolder
{

// The pictures folder of a report folder, and where its earlier files wait.
QString picturesFolder(const QString& reportFolder);
QString setAsideFolder(const QString& reportFolder);

// Whether a file of the pictures folder is one the report writes: its
// thermal and visible pictures, the photos of the scene, the logo and the
// palette strips.
bool isReportPicture(const QString& fileName);

// Only the report's own files, the pictures it writes by name, are set aside, given back or
// dropped; every other file in the pictures folder (hidden and system files,
// the user's own) and every folder inside it stays as it is.

// Before writing: pictures left aside by a writing that never ended go back
// first (that report was never finished), then the pictures of the pictures
// folder move aside and the folder is ready and holds none. False when a
// picture could not be moved.
bool setAside(const QString& reportFolder);

// The new report is written: the earlier pictures go.
void keepNew(const QString& reportFolder);

// The new report failed: its pictures go and the earlier ones come back.
void restoreEarlier(const QString& reportFolder);

} // namespace Zentho::ReportPicturesFolder
