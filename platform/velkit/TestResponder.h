// A process-wide stand-in for the user, used by tests. While installed, no
// dialog of the library enters a modal loop: the dialog is shown, the test's
// function picks the button to click, and the click runs every connection
// the caller made. It also records the dialogs, notices and tool tips shown
// and answers the file dialogs. Off until a test installs it.
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QDialog;

namespace Velkit
{

class CDialog;

class TestResponder
{
public:
    struct Answer {
        enum class Kind { Confirm, Cancel, Close, Custom };
        Kind kind = Kind::Cancel;
        int index = 0; // the custom button's number, from 0

        static const Answer Confirm;
        static const Answer Cancel;
        static const Answer Close;
        static Answer Custom(int index) { return Answer { Kind::Custom, index }; }
        bool operator==(const Answer& other) const { return kind == other.kind && index == other.index; }
    };

    struct DialogRecord {
        QString className; // with its namespace, e.g. "Velkit::CModalTipDialog"
        QString title;
        QString text;
        int model = -1; // the tip dialog's model; -1 for other dialogs
        QPointer<QWidget> parent;
        bool hadParent = false;
        Answer answer; // the last answer given
        int result = 0; // what exec answered
    };
    struct NoticeRecord {
        int state = 0;
        QString text;
    };
    struct ToolTipRecord {
        QPointer<QWidget> widget;
        QString text;
        QPoint position;
    };
    struct FileRequest {
        enum class Kind { Folder, OpenFile, OpenFiles, SaveFile };
        Kind kind = Kind::Folder;
        QString caption;
        QString folder;
        QString filter;
        QString defaultSuffix;
    };

    using Function = std::function<Answer(QDialog*)>;

    // Installing clears the records and the file choice.
    static void install(Function function);
    static void uninstall();
    static bool isInstalled();

    // How often one dialog is asked while it stays open before the
    // responder gives up and cancels it.
    static constexpr int kMaxRounds = 8;

    static QList<DialogRecord> dialogs();
    static QList<NoticeRecord> notices();
    static QList<ToolTipRecord> toolTips();
    static QList<FileRequest> fileRequests();
    static void clearRecords();

    // What every file dialog answers from now on; an empty list is a cancel.
    static void setFileChoice(const QStringList& paths);

    // Called by the library.
    static int answer(CDialog* dialog);
    static void recordNotice(int state, const QString& text);
    static void recordToolTip(QWidget* widget, const QString& text, const QPoint& position);
    static QStringList answerFileRequest(const FileRequest& request);
};

} // namespace Velkit
