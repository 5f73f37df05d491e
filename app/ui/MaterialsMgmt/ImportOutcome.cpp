/*
 * Tallies import problems by kind: the counts are exact, but the names kept for the notice stop at
 * kNamesShown, so count() can exceed the size of firstNames().
 */
#include "ImportOutcome.h"

namespace Zentho
{

void ImportOutcome::add(Problem problem, const QString& name)
{
    if (problem < 0 || problem >= ProblemCount)
        return;
    ++m_counts[problem];
    // A fourth problem of one kind raises its count to 4 and leaves the three names alone.
    if (m_names[problem].size() < kNamesShown)
        m_names[problem].append(name);
}

bool ImportOutcome::isEmpty() const
{
    for (int count : m_counts) {
        if (count > 0)
            return false;
    }
    return true;
}

int ImportOutcome::count(Problem problem) const
{
    return problem >= 0 && problem < ProblemCount ? m_counts[problem] : 0;
}

QStringList ImportOutcome::firstNames(Problem problem) const
{
    return problem >= 0 && problem < ProblemCount ? m_names[problem] : QStringList();
}

void ImportOutcome::clear()
{
    m_counts = {};
    m_copyCause.clear();
    for (QStringList& names : m_names)
        names.clear();
}

} // namespace Zentho
