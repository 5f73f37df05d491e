// Every file or folder choice of the program goes through these functions.
// They call Qt's file dialogs unless a replacement is set, and the test
// responder answers them while installed.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

namespace Velkit::FileDialogs
{

struct Request {
    enum class Kind { Folder, OpenFile, OpenFiles, SaveFile };
    Kind kind = Kind::Folder;
    QWidget* parent = nullptr;
    QString caption;
    QString folder;
    QString filter;
    QString defaultSuffix;
    QFileDialog::Options options;
};

// Answers the chosen paths; an empty list is a cancel.
using Chooser = std::function<QStringList(const Request&)>;

// Replaces the dialogs; an empty function puts Qt's dialogs back.
void setChooser(Chooser chooser);

// An empty text when cancelled.
QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder,
    QFileDialog::Options options = QFileDialog::ShowDirsOnly);
QStringList chooseOpenFiles(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
    QFileDialog::Options options = QFileDialog::Options());
// The first chosen file, or an empty text.
QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
    QFileDialog::Options options = QFileDialog::Options());
// `defaultSuffix` (without the dot) is added to a name typed without one.
QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
    const QString& defaultSuffix = QString(), QFileDialog::Options options = QFileDialog::Options());

} // namespace Velkit::FileDialogs
