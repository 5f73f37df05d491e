// Path chooser.
#include "CPathFrame.h"

#include "CLineEdit.h"
#include "CToolButton.h"
#include "FileDialogs.h"

#include <QDir>
#include <QHBoxLayout>

namespace Velkit
{

// Shows a path in a read-only edit that the user changes only through the browse button. A click
// runs onBrowse, which picks the dialog by the mode set with SetFileMode and writes the answer
// back to the edit. That text is the only copy of the path: GetDirectory reads it, and the next
// dialog receives it as its current path.
CPathFrame::CPathFrame(QWidget* parent)
    : QFrame(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_pEdit = new CLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("velkitPathEdit"));
    m_pEdit->setReadOnly(true);
    row->addWidget(m_pEdit, 1);
    m_pBrowseBtn = new CToolButton(this);
    m_pBrowseBtn->setObjectName(QStringLiteral("velkitPathBrowseBtn"));
    m_pBrowseBtn->setIcon(QIcon(QStringLiteral(":/Velkit/Images/folder.svg")));
    m_pBrowseBtn->setIconSize(QSize(16, 16));
    m_pBrowseBtn->setFixedSize(28, 28);
    row->addWidget(m_pBrowseBtn);
    connect(m_pBrowseBtn, &QAbstractButton::clicked, this, &CPathFrame::onBrowse);
}

void CPathFrame::SetFileMode(QFileDialog::FileMode mode)
{
    // The value 4 is Qt's deprecated DirectoryOnly, named by number so no
    // deprecation warning fires.
    if (static_cast<int>(mode) == 4) {
        m_mode = QFileDialog::Directory;
        m_options |= QFileDialog::ShowDirsOnly;
        return;
    }
    m_mode = mode;
    // Folders-only is on by default, so a file mode has to clear it; other options stay.
    m_options.setFlag(QFileDialog::ShowDirsOnly, mode == QFileDialog::Directory);
}

QString CPathFrame::GetDirectory() const
{
    return m_pEdit->text();
}

void CPathFrame::onBrowse()
{
    const QString current = m_pEdit->text();
    QString chosen;
    switch (m_mode) {
    case QFileDialog::ExistingFile:
        chosen = FileDialogs::chooseOpenFile(this, m_caption, current, m_filter, m_options);
        break;
    case QFileDialog::ExistingFiles:
        // Several files share the one edit: /a/x and /a/y become /a/x;/a/y.
        chosen = FileDialogs::chooseOpenFiles(this, m_caption, current, m_filter, m_options).join(QLatin1Char(';'));
        break;
    case QFileDialog::AnyFile:
        chosen = FileDialogs::chooseSaveFile(this, m_caption, current, m_filter, QString(), m_options);
        break;
    default:
        chosen = FileDialogs::chooseFolder(this, m_caption, current, m_options);
        break;
    }
    // A cancelled dialog gives an empty answer, which must not wipe the path.
    if (chosen.isEmpty())
        return;
    // GetDirectory therefore returns native separators, backslashes on Windows.
    m_pEdit->setText(QDir::toNativeSeparators(chosen));
    m_pEdit->setToolTip(m_pEdit->text());
}

} // namespace Velkit
