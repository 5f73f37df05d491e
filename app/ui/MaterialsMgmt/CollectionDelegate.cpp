/*
 * Draws the collection list's rows and runs the in-place rename in column 0; editors of other
 * columns go to the base class. Painting shortens the name but keeps the count. A rename passes
 * from createEditor through setEditorData, which fills the line edit once, to setModelData, which
 * hands over to commitName. That makes the name unique, asks when it had to differ, stores it
 * through the collection manager and then updates the row. Two properties on the editor hold the
 * state between calls, as the delegate's methods are const and one delegate serves many editors.
 */
#include "CollectionDelegate.h"

#include "CModalTipDialog.h"
#include "CollectionLookup.h"
#include "CollectionManager.h"
#include "MaterialsMgmt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegExpValidator>
#include <QToolButton>

namespace Zentho
{

namespace
{

// Set on an editor once it holds the row's name: later calls only place it,
// so neither a layout pass nor a count update overwrites what is typed.
const char* const kFilledProperty = "collectionNameFilled";
// True while a commit is running on the editor, including the time its question is open.
const char* const kCommittingProperty = "collectionNameCommitting";

} // namespace

CollectionDelegate::CollectionDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

CollectionDelegate::~CollectionDelegate() = default;

// The name may itself contain " (", so the last one is taken as the start of the count. With "Trip
// (old) (12)" the count is " (12)" and "Trip (old)" is what gets shortened. Text without such an
// ending, or with nothing before it, is elided as a whole.
QString CollectionDelegate::fittedText(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const int open = text.lastIndexOf(QStringLiteral(" ("));
    if (open <= 0 || !text.endsWith(QLatin1Char(')')))
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    const QString count = text.mid(open);
    const int room = width - metrics.horizontalAdvance(count);
    // With no more room than an ellipsis beside the count, keeping the count whole is given up and
    // the entire text is elided.
    if (room <= metrics.horizontalAdvance(QChar(0x2026)))
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    return metrics.elidedText(text.left(open), Qt::ElideMiddle, room) + count;
}

void CollectionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem shown = option;
    // Must come before the width is measured: it fills in the row's text, icon and features, and
    // the style places the text area according to them.
    initStyleOption(&shown, index);
    const QWidget* widget = shown.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The width the style draws the text into, less its own text margins.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // The margin lies on both sides: with a focus frame margin of 2 it is 3, and the text gets 6
    // pixels less than the rectangle. A width too large here would let the style elide the text
    // again and cut into the count.
    const int width = style->subElementRect(QStyle::SE_ItemViewItemText, &shown, widget).width() - 2 * margin;
    shown.text = fittedText(shown.text, shown.fontMetrics, width);
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
}

// The ideograph range runs from U+4E00 to U+9FA5. The hyphen near the end is escaped so that it
// stands for itself and forms no range with its neighbours.
QString CollectionDelegate::namePattern()
{
    return QStringLiteral("[A-Za-z0-9") + QChar(0x4E00) + QLatin1Char('-') + QChar(0x9FA5)
        + QStringLiteral(".() !%{}#@$\\-_]{1,64}");
}

QWidget* CollectionDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != 0)
        return QStyledItemDelegate::createEditor(parent, option, index);
    // The button, the layout and the validator are all children of the line edit and go away with
    // it, so whoever deletes the editor needs no further cleanup.
    auto* editor = new QLineEdit(parent);
    editor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* clear = new QToolButton(editor);
    clear->setObjectName(QStringLiteral("ClearButton"));
    // Without its own cursor the button would show the text cursor of the line edit around it.
    clear->setCursor(Qt::ArrowCursor);
    clear->setFixedSize(24, 24);
    clear->setToolTip(tr("Clear"));
    clear->setIcon(QIcon(QStringLiteral(":/Editor/Button/Images/Button/common_clear_sm.svg")));
    clear->setAutoRaise(true);
    QMargins margins = editor->textMargins();
    // Keeps typed text from running underneath the button, which the stretch below pushes to the
    // right edge.
    margins.setRight(clear->width());
    editor->setTextMargins(margins);
    auto* layout = new QHBoxLayout(editor);
    layout->addStretch();
    layout->addWidget(clear);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(clear, &QToolButton::clicked, editor, [editor]() { editor->setText(QString()); });
    // Empty text is an unfinished entry to the validator, not a forbidden one, so the field can be
    // cleared although the pattern asks for at least one character.
    editor->setValidator(new QRegExpValidator(QRegExp(namePattern()), editor));
    return editor;
}

void CollectionDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != 0) {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    // Position follows the row, size does not: a row starting at x = 10 gets its editor at x = 58,
    // always 156 by 32 pixels.
    editor->setGeometry(option.rect.left() + 48, option.rect.top(), 156, 32);
}

void CollectionDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (index.column() != 0) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || line->property(kFilledProperty).toBool())
        return;
    // commitName derives the old name by the same call, so the two must stay alike for an
    // unchanged name to be recognised.
    line->setText(MaterialsMgmt::displayNameOf(index.data(Qt::DisplayRole).toString()));
    line->setProperty(kFilledProperty, true);
}

void CollectionDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (index.column() != 0) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(editor);
    // The question below takes the focus from the editor, whose focus loss
    // commits again: that nested commit is the same rename and is dropped.
    if (!line || line->property(kCommittingProperty).toBool())
        return;
    line->setProperty(kCommittingProperty, true);
    // The question runs its own event loop, in which the view may delete the editor; the guard
    // turns null then and the flag is not written to a dead object.
    const QPointer<QLineEdit> guard(line);
    commitName(line, model, index);
    if (guard)
        guard->setProperty(kCommittingProperty, false);
}

// The old texts are copied before the question opens, and the editor is not used once it has been
// answered. Keep it that way, because the editor may be gone by then. An empty or unchanged name
// ends the commit without any message.
void CollectionDelegate::commitName(QLineEdit* line, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString oldName = MaterialsMgmt::displayNameOf(index.data(Qt::DisplayRole).toString());
    const QString stored = index.data(MaterialsMgmt::collectionNameRole).toString();
    const QString count = index.data(MaterialsMgmt::collectionCountRole).toString();
    const QString newName = line->text().trimmed();
    if (newName.isEmpty() || newName == oldName)
        return;
    // Passing the stored name keeps the collection from colliding with itself.
    const QString finalName = uniqueCollectionName(newName, stored);
    if (finalName != newName
        && !confirmCollectionRename(
            line->window(), Velkit::CModalTipDialog::QuestionModel, tr("SOWyhvdKINcvnmHUcG").arg(finalName), 0))
        return;
    CollectionManager* manager = CollectionLookup::collectionManager();
    // The manager comes first, so a rename it refuses leaves the row as it was.
    if (!manager || !manager->modifyCollectionName(finalName.toStdString(), stored.toStdString())) {
        qWarning("modifyCollectionName failed.");
        return;
    }
    // The three roles change together: for "Trip" with a count of 12 the stored name and the tool
    // tip become "Trip", the display text "Trip (12)".
    model->setData(index, finalName, MaterialsMgmt::collectionNameRole);
    model->setData(index, finalName + QStringLiteral(" (") + count + QLatin1Char(')'), Qt::DisplayRole);
    model->setData(index, finalName, Qt::ToolTipRole);
}

QString CollectionDelegate::uniqueCollectionName(const QString& newName, const QString& ownName)
{
    CollectionManager* manager = CollectionLookup::collectionManager();
    if (!manager)
        return QString();
    const std::vector<std::string> names = manager->getCustomCollectionNames();
    if (names.empty())
        return QString();
    // Names are compared as UTF-8 bytes, so "trip" and "Trip" are different names.
    auto takenByOther = [&names, &ownName](const QString& candidate) {
        if (candidate == ownName)
            return false;
        const std::string bytes = candidate.toStdString();
        return std::find(names.begin(), names.end(), bytes) != names.end();
    };
    QString candidate = newName;
    // With "Trip" and "Trip_2" held by others, "Trip" gives "Trip_3". If "Trip_2" is the
    // collection being renamed, the search stops there and it keeps that name.
    for (int n = 2; takenByOther(candidate); ++n)
        candidate = QStringLiteral("%1_%2").arg(newName).arg(n);
    return candidate;
}

// Blocks until the question is answered and returns the dialog's result; commitName takes zero as
// a refusal.
int CollectionDelegate::confirmCollectionRename(QWidget* parent, int model, const QString& text, int size)
{
    Velkit::CModalTipDialog dialog(parent);
    dialog.setDialogSize(size);
    dialog.SetConfirmBtnVisible(true);
    dialog.SetCancelBtnVisible(true);
    dialog.SetYesAndNoText(tr("ConfirmVRJ8P15E"), tr("UndoMerge"));
    dialog.setDialogModel(model);
    dialog.setContentText(text);
    return dialog.exec();
}

} // namespace Zentho
