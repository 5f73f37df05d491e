// Two combo boxes of colour swatches.
#include "SelecColorDialog.h"

#include "RuleColors.h"

#include "CComboBox.h"
#include "CLabel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Zentho
{

SelecColorDialog::SelecColorDialog(QWidget* parent)
    : Velkit::CBaseDialogWithBottom(parent)
{
    // Creates both combo boxes; it has to run before the loop below, which fills and configures
    // them through their member pointers.
    setupUi();
    setFixedSize(370, 200);
    SetTitle(tr("Color"));
    SetCloseBtnVisible(true);
    for (Velkit::CComboBox* combo : { m_pColorCombox, m_pAlarmColorCombox }) {
        fill(combo);
        // The swatches are drawn at 200 by 50, the same 4:1 ratio, so they scale down to 80 by 20
        // undistorted.
        combo->setIconSize(QSize(80, 20));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    }
    SetConfirmBtnText(tr("Confirm"));
    SetCancelBtnText(tr("UndoMerge"));
    // Confirm goes through onConfirm alone.
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(onConfirm()));
}

SelecColorDialog::~SelecColorDialog() = default;

void SelecColorDialog::setupUi()
{
    QWidget* form = GetSetUpUiWidget();
    form->setObjectName(QStringLiteral("SelecColorDialog"));
    form->resize(449, 131);
    auto* column = new QVBoxLayout(form);
    column->setSpacing(6);
    column->setContentsMargins(11, 11, 11, 11);
    auto* grid = new QGridLayout();
    grid->setSpacing(6);
    grid->setVerticalSpacing(8);
    column->addLayout(grid);
    // The expanding spacer takes the spare height, so the two rows stay together at the top.
    column->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Takes the label and combo pointers by reference, so each call sets the members passed to it.
    auto makeRow = [&](int row, Velkit::CLabel*& labelWidget, const char* labelName, const char* text,
                       Velkit::CComboBox*& combo, const char* comboName) {
        labelWidget = new Velkit::CLabel(form);
        labelWidget->setObjectName(QLatin1String(labelName));
        labelWidget->setMinimumWidth(80);
        labelWidget->setMaximumWidth(160);
        labelWidget->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The text arrives as a variable, so the literals are marked with QT_TRANSLATE_NOOP at the
        // calls; both places must name the same context or the lookup finds no translation.
        labelWidget->setText(QCoreApplication::translate("SelecColorDialog", text));
        combo = new Velkit::CComboBox(form);
        combo->setObjectName(QLatin1String(comboName));
        combo->setMinimumHeight(32);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(labelWidget, row, 0);
        grid->addWidget(combo, row, 1);
    };
    makeRow(0, label_2, "label_2", QT_TRANSLATE_NOOP("SelecColorDialog", "Color"), m_pColorCombox, "m_pColorCombox");
    makeRow(1, label_3, "label_3", QT_TRANSLATE_NOOP("SelecColorDialog", "TheAlarmColorzPhhsHvcS"),
        m_pAlarmColorCombox, "m_pAlarmColorCombox");
}

// Each row keeps its colour as an unsigned number in the user data, which select and colorOf read
// back; the text is only for display. 0xFFFF0000, for example, is shown as #FF0000.
void SelecColorDialog::fill(Velkit::CComboBox* combo)
{
    for (QRgb rgb : ruleColors()) {
        const QColor color = QColor::fromRgb(rgb);
        QPixmap swatch(200, 50);
        swatch.fill(color);
        combo->addItem(QIcon(swatch), color.name(QColor::HexRgb).toUpper(), uint(rgb));
    }
}

void SelecColorDialog::select(Velkit::CComboBox* combo, const QColor& color)
{
    // Compared as 32-bit unsigned values: white is 0xFFFFFFFF, which a
    // signed reading would turn negative.
    const uint wanted = color.rgb();
    // The first matching row wins. QColor::rgb() gives an opaque value, so the alpha of the
    // requested colour plays no part in the match.
    for (int row = 0; row < combo->count(); ++row) {
        if (combo->itemData(row, Qt::UserRole).toUInt() == wanted) {
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(row);
            return;
        }
    }
}

// With no current row the data is invalid and reads as 0, which fromRgb turns into opaque black.
QColor SelecColorDialog::colorOf(const Velkit::CComboBox* combo)
{
    return QColor::fromRgb(QRgb(combo->currentData(Qt::UserRole).toUInt()));
}

void SelecColorDialog::setRuleColor(const QColor& color)
{
    select(m_pColorCombox, color);
}

void SelecColorDialog::setAlarmColor(const QColor& color)
{
    select(m_pAlarmColorCombox, color);
}

QColor SelecColorDialog::ruleColor() const
{
    return colorOf(m_pColorCombox);
}

QColor SelecColorDialog::alarmColor() const
{
    return colorOf(m_pAlarmColorCombox);
}

// Nothing is copied here: the choice stays in the combo boxes, where ruleColor and alarmColor read
// it.
void SelecColorDialog::onConfirm()
{
    accept();
}

} // namespace Zentho
