// A folder or file chooser: a line edit with the path and a browse button
// that asks through the file-dialog seam. A cancelled choice keeps the path.
#pragma once

#include <QFileDialog>
#include <QFrame>

namespace Velkit
{

class CLineEdit;
class CToolButton;

class CPathFrame : public QFrame
{
    Q_OBJECT

public:
    explicit CPathFrame(QWidget* parent = nullptr);

    // Directory, ExistingFile, ExistingFiles or AnyFile. The deprecated
    // DirectoryOnly is taken as Directory showing folders only.
    void SetFileMode(QFileDialog::FileMode mode);
    void SetFileMode(int mode) { SetFileMode(static_cast<QFileDialog::FileMode>(mode)); }
    QFileDialog::FileMode fileMode() const { return m_mode; }
    QFileDialog::Options options() const { return m_options; }
    void setCaption(const QString& caption) { m_caption = caption; }
    void setNameFilter(const QString& filter) { m_filter = filter; }

    CLineEdit* GetPathSelEdit() const { return m_pEdit; }
    CToolButton* browseButton() const { return m_pBrowseBtn; }
    // The path shown.
    QString GetDirectory() const;

private slots:
    void onBrowse();

private:
    CLineEdit* m_pEdit = nullptr;
    CToolButton* m_pBrowseBtn = nullptr;
    QFileDialog::FileMode m_mode = QFileDialog::Directory;
    QFileDialog::Options m_options = QFileDialog::ShowDirsOnly;
    QString m_caption;
    QString m_filter;
};

} // namespace Velkit
