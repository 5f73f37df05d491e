// The file-dialog seam.
#include "FileDialogs.h"

#include "TestResponder.h"

namespace Velkit::FileDialogs
{

namespace
{

// Sends the four public choose functions through one Request and one decision in choose: the test
// responder answers while installed, else a replacement given to setChooser, else Qt's own
// dialogs. The replacement is a function-local static, created on first use, so it can be set
// without depending on the initialisation order of other statics. Answers travel as a list of
// paths in which empty means cancelled, and the functions for a single path take its first entry.
Chooser& chooser()
{
    static Chooser s_chooser;
    return s_chooser;
}

QStringList qtDialog(const Request& request)
{
    switch (request.kind) {
    case Request::Kind::Folder: {
        const QString folder
            = QFileDialog::getExistingDirectory(request.parent, request.caption, request.folder, request.options);
        // Qt reports a cancel as an empty string; it becomes an empty list, not a list holding one
        // empty path.
        return folder.isEmpty() ? QStringList() : QStringList { folder };
    }
    case Request::Kind::OpenFile: {
        const QString file = QFileDialog::getOpenFileName(
            request.parent, request.caption, request.folder, request.filter, nullptr, request.options);
        return file.isEmpty() ? QStringList() : QStringList { file };
    }
    case Request::Kind::OpenFiles:
        return QFileDialog::getOpenFileNames(
            request.parent, request.caption, request.folder, request.filter, nullptr, request.options);
    case Request::Kind::SaveFile: {
        // A dialog object, because only it applies the default suffix.
        QFileDialog dialog(request.parent, request.caption, request.folder, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOptions(request.options);
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (dialog.exec() != QDialog::Accepted)
            return QStringList();
        // Keeps at most one path, and gives an empty list if there is none.
        return dialog.selectedFiles().mid(0, 1);
    }
    }
    // Each listed kind returns above; this covers a value outside the enum.
    return QStringList();
}

QStringList choose(const Request& request)
{
    if (TestResponder::isInstalled()) {
        TestResponder::FileRequest record;
        // Converted by number, so the responder's Kind has to keep its entries in the same order
        // as Request::Kind. The parent and the options are not recorded.
        record.kind = static_cast<TestResponder::FileRequest::Kind>(request.kind);
        record.caption = request.caption;
        record.folder = request.folder;
        record.filter = request.filter;
        record.defaultSuffix = request.defaultSuffix;
        return TestResponder::answerFileRequest(record);
    }
    // An empty function tests false here; calling it would throw std::bad_function_call.
    if (chooser())
        return chooser()(request);
    return qtDialog(request);
}

} // namespace

void setChooser(Chooser replacement)
{
    chooser() = std::move(replacement);
}

QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder, QFileDialog::Options options)
{
    Request request;
    request.kind = Request::Kind::Folder;
    request.parent = parent;
    request.caption = caption;
    request.folder = folder;
    request.options = options;
    // value(0) gives an empty string when the list is empty, so a cancel needs no branch of its
    // own.
    return choose(request).value(0);
}

QStringList chooseOpenFiles(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QFileDialog::Options options)
{
    Request request;
    request.kind = Request::Kind::OpenFiles;
    request.parent = parent;
    request.caption = caption;
    request.folder = folder;
    request.filter = filter;
    request.options = options;
    return choose(request);
}

QString chooseOpenFile(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QFileDialog::Options options)
{
    Request request;
    request.kind = Request::Kind::OpenFile;
    request.parent = parent;
    request.caption = caption;
    request.folder = folder;
    request.filter = filter;
    request.options = options;
    return choose(request).value(0);
}

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
    const QString& defaultSuffix, QFileDialog::Options options)
{
    Request request;
    request.kind = Request::Kind::SaveFile;
    request.parent = parent;
    request.caption = caption;
    request.folder = folder;
    request.filter = filter;
    // Among Qt's dialogs only the SaveFile branch reads this: with "txt", a typed "report" comes
    // back as "report.txt".
    request.defaultSuffix = defaultSuffix;
    request.options = options;
    return choose(request).value(0);
}

} // namespace Velkit::FileDialogs
