// Validator of forbidden characters and length.
#include "CRegExpValidator.h"

namespace Velkit
{

namespace
{
// Turns the expression into one character class, which validate uses to refuse text and fixup to
// strip it. Escaping lets a bare list hold special characters: a] becomes [a\]].
QRegularExpression forbiddenClass(const QString& expression)
{
    const QString trimmed = expression.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
        return QRegularExpression(trimmed);
    // A bare list: each character stands for itself.
    QString escaped;
    for (const QChar c : trimmed)
        escaped += QRegularExpression::escape(QString(c));
    return QRegularExpression(QStringLiteral("[") + escaped + QStringLiteral("]"));
}
} // namespace

CRegExpValidator::CRegExpValidator(int limit, const QString& expression, QObject* parent)
    : QValidator(parent)
    , m_limit(limit)
    , m_forbidden(forbiddenClass(expression))
{
    // An empty expression ends up here, as [] is no valid pattern; then only the length is
    // checked.
    if (!m_forbidden.isValid())
        qWarning("CRegExpValidator: invalid expression %s", qPrintable(expression));
}

QValidator::State CRegExpValidator::validate(QString& input, int&) const
{
    // A limit of zero or less means no limit.
    if (m_limit > 0 && input.size() > m_limit)
        return Invalid;
    if (m_forbidden.isValid() && input.contains(m_forbidden))
        return Invalid;
    return Acceptable;
}

void CRegExpValidator::fixup(QString& input) const
{
    // Removed before cutting, so forbidden characters don't use up the limit: with limit 3 and /
    // forbidden, a/bcd gives abc.
    if (m_forbidden.isValid())
        input.remove(m_forbidden);
    if (m_limit > 0 && input.size() > m_limit)
        input.truncate(m_limit);
}

} // namespace Velkit
