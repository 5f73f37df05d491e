// What an import could not do, gathered while its pictures arrive, so the
// user hears of it once, when the last picture of the import is done.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace Zentho
{

class ImportOutcome
{
public:
    enum Problem {
        // The copy into the library folder failed: the picture still lives
        // where it was imported from.
        CopyFailed,
        // Not a picture, empty, or not readable at all.
        Unreadable,
        // A thermal picture whose temperature data could not be read; it is
        // kept as a plain photo.
        ThermalDataLost,
        ProblemCount
    };
    // How many names each problem lists in the notice.
    static constexpr int kNamesShown = 3;

    void add(Problem problem, const QString& name);
    bool isEmpty() const;
    int count(Problem problem) const;
    // The first names, in the order the problems arrived.
    QStringList firstNames(Problem problem) const;
    // Why the copies failed, when it is known: the first cause found.
    void setCopyCause(const QString& cause) { m_copyCause = cause; }
    QString copyCause() const { return m_copyCause; }
    void clear();

private:
    QString m_copyCause;
    std::array<int, ProblemCount> m_counts {};
    std::array<QStringList, ProblemCount> m_names;
};

} // namespace Zentho
