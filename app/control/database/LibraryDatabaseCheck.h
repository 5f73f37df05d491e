// The look at the library database that the start takes before opening it:
// a file the library cannot work on is moved aside under a name of its own,
// so that the start makes a new library from the template instead of running
// on a database that answers nothing.
#pragma once

#include <QString>

namespace Zentho
{

class LibraryDatabaseCheck
{
public:
    enum Finding {
        Sound,
        Missing,
        NotAFile,
        Empty,
        NotADatabase,
        FailsIntegrityCheck,
        MissingTables,
    };

    // Checks the database file at path and moves a damaged one aside beside
    // it. The pictures in libraryFolder are counted when the library starts
    // anew, so the user can be told they are still there.
    static LibraryDatabaseCheck run(const QString& path, const QString& libraryFolder);

    Finding finding() const { return m_finding; }
    bool isDamaged() const { return m_finding != Sound && m_finding != Missing; }
    // Where the damaged file lies now; empty when it could not be moved.
    QString asidePath() const { return m_asidePath; }
    QString libraryFolder() const { return m_libraryFolder; }
    // Files in the library folder when the library starts anew, else 0.
    int picturesInLibraryFolder() const { return m_pictures; }
    // Whether the user has to be told: a damaged database, or a missing one
    // while the library folder holds pictures the new library does not list.
    bool needsNotice() const { return isDamaged() || (m_finding == Missing && m_pictures > 0); }

private:
    Finding m_finding = Sound;
    QString m_asidePath;
    QString m_libraryFolder;
    int m_pictures = 0;
};

} // namespace Zentho
