// Keeps a class of forbidden characters out of a line edit and the text
// within a length. The expression names the forbidden characters as a
// regular-expression character class, e.g. [/\\:*?"|<>%_]; a bare list of
// characters is taken as such a class.
#pragma once

#include <QRegularExpression>
#include <QValidator>

namespace Velkit
{

class CRegExpValidator : public QValidator
{
    Q_OBJECT

public:
    CRegExpValidator(int limit, const QString& expression, QObject* parent = nullptr);

    // Invalid for text holding a forbidden character or longer than the
    // limit; Acceptable otherwise.
    State validate(QString& input, int& position) const override;
    // Drops the forbidden characters and cuts the text to the limit.
    void fixup(QString& input) const override;

    int limit() const { return m_limit; }

private:
    int m_limit;
    QRegularExpression m_forbidden;
};

} // namespace Velkit
