// The modal tip: an icon and a title chosen by the model, a content title
// and a rich-text message, and the caller's buttons. By default only the
// cancel button shows, labelled "Close"; the title row has no close button.
#pragma once

#include "CBaseDialogWithBottom.h"

#include <QList>
#include <QString>

class QLabel;

namespace Velkit
{

class CModalTipDialog : public CBaseDialogWithBottom
{
    Q_OBJECT

public:
    // Indices into the default texts handed over at start-up.
    enum ConstText {
        ConfirmText = 0,
        CancelText,
        CloseText,
        SucceededText,
        ErrorText,
        CautionText,
        InformationText,
        ConstTextCount
    };
    // 1 failure report, 2 caution, 3 and 5 question; any other value looks
    // like an information.
    enum Model { ErrorModel = 1, CautionModel = 2, QuestionModel = 3, InformationModel = 4, QuestionModel2 = 5 };

    explicit CModalTipDialog(QWidget* parent = nullptr);

    // 0 the small size, 1 the large size; other values act as 0.
    void setDialogSize(int size);
    int dialogSize() const { return m_size; }
    // Chooses the icon and, unless the caller set a title, the title.
    void setDialogModel(int model);
    int dialogModel() const { return m_model; }
    void setContentTitle(const QString& title);
    QString contentTitle() const;
    void setContentText(const QString& text);
    QString contentText() const;

    // Adds a button to the bottom row, before confirm and cancel, and
    // returns it; the caller connects what it does.
    QPushButton* addCustomButton(const QString& text);
    QList<QPushButton*> customButtons() const { return m_customButtons; }

    // A failure report (model 1) or a caution (model 2) with the text;
    // answers what exec answers.
    static int ShowMessageError(const QString& text, int size = 0, QWidget* parent = nullptr);
    static int ShowMessageWarn(const QString& text, int size = 0, QWidget* parent = nullptr);

    // The seven default texts in this order: confirm, cancel, close,
    // succeeded, error, caution, information.
    static void setConstStrings(const QList<QString>& strings);
    static QList<QString> constStrings();
    // One default text; the English text when none was handed over.
    static QString constString(ConstText which);

    // The fixed sizes of setDialogSize.
    static QSize sizeFor(int size);
    static QString iconForModel(int model);

private:
    QLabel* m_pIconLabel = nullptr;
    QLabel* m_pContentTitle = nullptr;
    QLabel* m_pContentText = nullptr;
    QList<QPushButton*> m_customButtons;
    QString m_modelTitle;
    int m_model = 0;
    int m_size = 0;
};

} // namespace Velkit
