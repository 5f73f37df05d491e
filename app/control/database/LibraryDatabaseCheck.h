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
        // Held by another program (busy or locked): not damage, left alone.
        InUse,
        // SQLite could not read it for another reason than damage: a file or
        // folder that cannot be read or written, an I/O error. Left alone.
        Unreadable,
        // SQLite could not write it, or the journal beside it, for want of
        // room on its disk. Left alone.
        NoRoom,
    };

    // Checks the database file at path and moves a damaged one aside beside
    // it. The pictures in libraryFolder are counted when the library starts
    // anew, so the user can be told they are still there.
    // `knownSound`: the file was inspected already and found sound, and
    // nothing has written to it since; it is not inspected again.
    static LibraryDatabaseCheck run(const QString& path, const QString& libraryFolder, bool knownSound = false);
    // The look alone: what the file at path is, changing nothing but what
    // SQLite's own recovery of a hot journal changes; busyTimeoutMs: how
    // long to wait for a file another connection holds.
    static Finding inspect(const QString& path, int busyTimeoutMs);
    // The look that may set a file aside: damage counts only when a second
    // look finds it too and the file did not change from the first look's
    // start to the second's end. Another program's copy in progress, say,
    // shows a file that is only half written; one that keeps changing is
    // in use and left alone.
    static Finding inspectSteadily(const QString& path, int busyTimeoutMs);

    Finding finding() const { return m_finding; }
    // Only SQLite's own verdicts of damage, and a path that is no file or
    // an empty one, set a database aside.
    bool isDamaged() const { return m_finding != Sound && m_finding != Missing && !isLeftAlone(); }
    // A file in use or unreadable is kept where it is, untouched.
    bool isLeftAlone() const { return m_finding == InUse || m_finding == Unreadable || m_finding == NoRoom; }
    // Where the damaged file lies now; empty when it could not be moved.
    QString asidePath() const { return m_asidePath; }
    // Why a damaged file could not be moved aside, as a sentence for the user.
    QString asideFailure() const { return m_asideFailure; }
    // The library must not open this file: it is left alone, or damaged and
    // still in its place, where opening it would write into it.
    bool keepsLibraryClosed() const { return isLeftAlone() || (isDamaged() && m_asidePath.isEmpty()); }
    QString libraryFolder() const { return m_libraryFolder; }
    // Files in the library folder when the library starts anew, else 0.
    int picturesInLibraryFolder() const { return m_pictures; }
    // Whether the user has to be told: a damaged database, or a missing one
    // while the library folder holds pictures the new library does not list.
    bool needsNotice() const { return isDamaged() || isLeftAlone() || (m_finding == Missing && m_pictures > 0); }

    // The file was found sound, but a step of the start after the look
    // failed (another program's write, a read that failed): the library
    // stays closed for the same reasons as a file found in use or
    // unreadable, and the file is left as it is.
    // otherwise: what a failure that is not another's hold says of the file
    // (Unreadable or NoRoom, see unreadableOrNoRoom).
    void failStart(bool inUse, Finding otherwise = Unreadable)
    {
        m_finding = inUse ? InUse : otherwise;
        m_asidePath.clear();
        m_asideFailure.clear();
        m_pictures = 0;
    }

    // What SQLite's extended result code of a failure that is neither
    // damage nor another's hold says of the file at path: a full disk
    // (SQLite says so, or a journal could not be made or written on a disk
    // without room), else unreadable.
    static Finding unreadableOrNoRoom(int sqliteCode, const QString& path);

    // Test seam: the rename that sets a damaged file aside (null: the
    // file system's own), so a rename that fails can be shown to any user.
    using Rename = bool (*)(const QString& from, const QString& to);
    static void setRenameForTesting(Rename rename);

private:
    Finding m_finding = Sound;
    QString m_asidePath;
    QString m_asideFailure;
    QString m_libraryFolder;
    int m_pictures = 0;
};

} // namespace Zentho
