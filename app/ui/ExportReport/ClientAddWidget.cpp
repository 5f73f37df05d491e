// The choice of result pictures among the open ones.
#include "ClientAddWidget.h"

#include "CCheckBox.h"
#include "CLabel.h"
#include "MaterialTakedManager.h"
#include "PicSelectWidget.h"
#include "ReportPictureLookup.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSpacerItem>
#include <QTableWidget>

namespace Zentho
{

namespace
{
// Five columns of 70 take 350 pixels, which leaves 32 of the table's 382 for its frame and a
// vertical scroll bar.
const int kColumns = 5;
const int kCellSize = 70;

// The context is named without the namespace. tr() would look the ids up under
// "Zentho::ClientAddWidget" instead.
QString formText(const char* id)
{
    return QCoreApplication::translate("ClientAddWidget", id);
}
} // namespace

// Builds the label, the select-all row and the empty table from top to bottom; setPictureIds()
// fills the table afterwards.
ClientAddWidget::ClientAddWidget(QWidget* parent)
    : Velkit::CBaseDialogWithBottom(parent)
{
    QWidget* content = GetSetUpUiWidget();
    auto* grid = new QGridLayout(content);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    const QMargins margins = grid->contentsMargins();
    // Only the bottom margin is kept as the style gives it; the sides come from the spacers added
    // below.
    grid->setContentsMargins(0, 9, 0, margins.bottom());
    auto* inner = new QGridLayout;
    inner->setObjectName(QStringLiteral("gridLayout_2"));
    inner->setSpacing(0);

    m_pLabel = new Velkit::CLabel(content);
    m_pLabel->setObjectName(QStringLiteral("label"));
    m_pLabel->setWordWrap(true);
    m_pLabel->setMaximumWidth(382);
    inner->addWidget(m_pLabel, 0, 0);
    inner->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);

    auto* boxRow = new QWidget(content);
    boxRow->setObjectName(QStringLiteral("widget"));
    boxRow->setFixedSize(382, 24);
    auto* boxOuter = new QHBoxLayout(boxRow);
    boxOuter->setObjectName(QStringLiteral("horizontalLayout_2"));
    boxOuter->setSpacing(0);
    boxOuter->setContentsMargins(0, 0, 0, 0);
    auto* boxLayout = new QHBoxLayout;
    boxLayout->setObjectName(QStringLiteral("horizontalLayout"));
    boxLayout->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pSelectAll = new Velkit::CCheckBox(boxRow);
    m_pSelectAll->setObjectName(QStringLiteral("m_pSelectAll"));
    m_pSelectAll->setMaximumHeight(20);
    m_pSelectAll->setText(formText("SelectAll"));
    boxLayout->addWidget(m_pSelectAll);
    boxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    boxOuter->addLayout(boxLayout);
    inner->addWidget(boxRow, 2, 0);

    m_pTableWidget = new QTableWidget(content);
    m_pTableWidget->setObjectName(QStringLiteral("m_pTableWidget"));
    // With the headers hidden, 166 pixels show two rows of 70 and part of a third; later rows are
    // reached by scrolling.
    m_pTableWidget->setFixedSize(382, 166);
    m_pTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTableWidget->setShowGrid(false);
    inner->addWidget(m_pTableWidget, 3, 0);

    grid->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 1);
    grid->addItem(new QSpacerItem(29, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
    // Spans grid rows 1 and 2, between the 29 pixel spacer on the left and the 36 pixel one on the
    // right.
    grid->addLayout(inner, 1, 1, 2, 1);
    grid->addItem(new QSpacerItem(36, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 2, 2);
    grid->addItem(new QSpacerItem(20, 28, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 1);

    setFixedSize(460, 433);
    SetTitle(formText("ClientAddaQCfVeycZ"));
    m_pLabel->setText(formText("HereIsThePictureThatayqZSWZT"));
    SetConfirmBtnText(formText("ConfirmVRJ8P15E"));
    SetCancelBtnText(formText("UndoMerge"));
    // onOnePicSelected() takes exactly this connection off and puts it back, so the signal and
    // slot must stay the same in all three places.
    connect(m_pSelectAll, &QCheckBox::stateChanged, this, &ClientAddWidget::onSelectAllStateChanged);
}

// Sizes the table first, then fills it row by row. Seven ids give 7 / 5 + 1 = 2 rows.
void ClientAddWidget::setPictureIds(const QList<int>& ids)
{
    m_pTableWidget->setColumnCount(kColumns);
    // A multiple of five leaves an empty last row.
    m_pTableWidget->setRowCount(ids.size() / kColumns + 1);
    m_pTableWidget->setShowGrid(false);
    m_pTableWidget->horizontalHeader()->hide();
    m_pTableWidget->verticalHeader()->hide();
    m_pTableWidget->verticalHeader()->setDefaultSectionSize(kCellSize);
    m_pTableWidget->horizontalHeader()->setDefaultSectionSize(kCellSize);

    const MaterialTakedManager* manager = MaterialTakedManager::find();
    int cell = 0;
    for (int id : ids) {
        MaterialSourceInfo source;
        // A skipped id does not advance the cell number, so the pictures after it close up and
        // leave no gap.
        if (!openedPictureSource(manager, id, source))
            continue;
        auto* picture = new PicSelectWidget(this);
        picture->setPicture(QString::fromUtf8(source.path), id);
        picture->setContentsMargins(5, 5, 5, 5);
        // Cell 6, the seventh picture, lands in row 1, column 1. The table takes ownership of the
        // widget here.
        m_pTableWidget->setCellWidget(cell / kColumns, cell % kColumns, picture);
        connect(picture, &PicSelectWidget::selectOnePic, this, &ClientAddWidget::onOnePicSelected);
        ++cell;
    }
    m_total = ids.size();
}

// Collects the thumbnails from the table itself, so there is no second list to keep in step. The
// cast gives null for the unfilled places of the last row, and those are passed over.
QList<PicSelectWidget*> ClientAddWidget::cells() const
{
    QList<PicSelectWidget*> result;
    for (int row = 0; row < m_pTableWidget->rowCount(); ++row) {
        for (int column = 0; column < m_pTableWidget->columnCount(); ++column) {
            if (auto* cell = qobject_cast<PicSelectWidget*>(m_pTableWidget->cellWidget(row, column)))
                result.append(cell);
        }
    }
    return result;
}

// Touches only the cells whose id is listed: the others keep their state, and ids without a cell
// are ignored.
void ClientAddWidget::setPicturesChecked(const QList<int>& ids, bool checked)
{
    for (PicSelectWidget* cell : cells()) {
        if (ids.contains(cell->pictureId()))
            cell->setChecked(checked);
    }
}

// The ticks live in the cells alone, so every call reads them afresh.
QList<int> ClientAddWidget::checkedPictureIds() const
{
    QList<int> ids;
    for (const PicSelectWidget* cell : cells()) {
        if (cell->isChecked())
            ids.append(cell->pictureId());
    }
    return ids;
}

// Brings the select-all box in line with the thumbnails after one of them changed.
void ClientAddWidget::onOnePicSelected(int state)
{
    Q_UNUSED(state);
    // Setting the box below emits stateChanged. Left connected, a partial state would reach
    // onSelectAllStateChanged(), which turns it into a full one and ticks every picture.
    disconnect(m_pSelectAll, &QCheckBox::stateChanged, this, &ClientAddWidget::onSelectAllStateChanged);
    const int checked = checkedPictureIds().size();
    // With four pictures, four ticks give a checked box, two a partial one and none an unchecked
    // one.
    const Qt::CheckState boxState = checked == m_total ? Qt::Checked
        : checked > 0                                  ? Qt::PartiallyChecked
                                                       : Qt::Unchecked;
    // Setting the partial state also makes a QCheckBox tristate, so later clicks can step through
    // that state; onSelectAllStateChanged() deals with this.
    m_pSelectAll->setCheckState(boxState);
    connect(m_pSelectAll, &QCheckBox::stateChanged, this, &ClientAddWidget::onSelectAllStateChanged);
}

void ClientAddWidget::onSelectAllStateChanged(int state)
{
    // A click on a box that showed the partial state steps to it; a click
    // never leaves the box partly checked.
    if (state == Qt::PartiallyChecked) {
        // This emits stateChanged again and re-enters this slot with the checked state. That inner
        // call ticks the pictures, so the outer one has nothing left to do.
        m_pSelectAll->setCheckState(Qt::Checked);
        return;
    }
    for (PicSelectWidget* cell : cells())
        cell->setChecked(state == Qt::Checked);
}

} // namespace Zentho
