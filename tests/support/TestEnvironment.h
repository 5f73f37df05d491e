// A private world for one test process: its own data root, settings scope
// and standard paths, removed again when the scope ends.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace Zentho::Test
{

class ScopedTestEnvironment
{
public:
    ScopedTestEnvironment();
    ~ScopedTestEnvironment();

    ScopedTestEnvironment(const ScopedTestEnvironment&) = delete;
    ScopedTestEnvironment& operator=(const ScopedTestEnvironment&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // Ends with "/", like the program's own data root.
    QString dataRoot() const;
    QString configFolder() const;
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // The environment a child process needs to share this world.
    QProcessEnvironment processEnvironment() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_savedDataRoot;
    QByteArray m_savedConfigHome;
    bool m_hadDataRoot = false;
    bool m_hadConfigHome = false;
};

} // namespace Zentho::Test
