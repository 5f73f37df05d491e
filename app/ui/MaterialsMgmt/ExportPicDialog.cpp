// The export dialog's form, the derived file names and the confirm check.
#include "ExportPicDialog.h"

#include "LocationsSetting.h"

#include "CBaseComboBox.h"
#include "CLabel.h"
#include "CLineEdit.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QPushButton>

namespace Zentho
{

namespace
{

QString formText(const char* text)
{
    return QCoreApplication::translate("ExportPicDialog", text);
}

Velkit::CLabel* caption(QWidget* parent, const char* name, const char* text)
{
    auto* label = new Velkit::CLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(130, 28);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setText(formText(text));
    label->setToolTip(label->text());
    return label;
}

Velkit::CLabel* derivedName(QWidget* parent, const char* name)
{
    auto* label = new Velkit::CLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(100);
    label->setMaximumWidth(500);
    label->setFixedHeight(28);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

ExportPicDialog::ExportPicDialog(QWidget* parent)
    : Velkit::CBaseDialogWithBottom(parent)
{
    QWidget* form = GetSetUpUiWidget();
    form->setObjectName(QStringLiteral("ExportPicDialog"));
    auto* grid = new QGridLayout(form);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->setContentsMargins(50, 20, 66, 12);

    picTypeComboBox = new Velkit::CBaseComboBox(form);
    picTypeComboBox->setObjectName(QStringLiteral("picTypeComboBox"));
    picTypeComboBox->setFixedHeight(28);
    picFilenameLineEdit = new Velkit::CLineEdit(form);
    picFilenameLineEdit->setObjectName(QStringLiteral("picFilenameLineEdit"));
    picFilenameLineEdit->setFixedHeight(28);
    picFilenameLineEdit->setMaxLength(64);
    visiblePicNameLabel = derivedName(form, "visiblePicNameLabel");
    thermalPicNameLabel = derivedName(form, "thermalPicNameLabel");
    savedPathLineEdit = new Velkit::CLineEdit(form);
    savedPathLineEdit->setObjectName(QStringLiteral("savedPathLineEdit"));
    savedPathLineEdit->setFixedHeight(28);
    savedPathLineEdit->setReadOnly(true);

    grid->addWidget(caption(form, "picTypeHintLabel", QT_TRANSLATE_NOOP("ExportPicDialog", "DerivedTypeqNblxPyRgNqhwhD")), 0, 0);
    grid->addWidget(picTypeComboBox, 0, 1);
    grid->addWidget(
        caption(form, "picFilenameHintLabel", QT_TRANSLATE_NOOP("ExportPicDialog", "ImageFileNameZoSTjJZAIZKeexd")), 1, 0);
    grid->addWidget(picFilenameLineEdit, 1, 1);
    grid->addWidget(caption(form, "visiblePicNameHintLabel",
                        QT_TRANSLATE_NOOP("ExportPicDialog", "VisibleImageNameWPEBTfRMHVE")),
        2, 0);
    grid->addWidget(visiblePicNameLabel, 2, 1);
    grid->addWidget(caption(form, "thermalPicNameHintLabel",
                        QT_TRANSLATE_NOOP("ExportPicDialog", "ThermalImageNamermvKywjGeRvm")),
        3, 0);
    grid->addWidget(thermalPicNameLabel, 3, 1);
    grid->addWidget(caption(form, "savedPathLabel", QT_TRANSLATE_NOOP("ExportPicDialog", "CapturePath")), 4, 0);
    grid->addWidget(savedPathLineEdit, 4, 1);
    grid->setRowStretch(5, 1);

    setFixedSize(560, 350);
    SetTitle(formText(QT_TRANSLATE_NOOP("ExportPicDialog", "ExportPicture")));
    SetCloseBtnVisible(true);
    SetConfirmBtnText(formText(QT_TRANSLATE_NOOP("ExportPicDialog", "Confirm")));
    SetCancelBtnText(formText(QT_TRANSLATE_NOOP("ExportPicDialog", "UndoMerge")));

    // The exported-pictures folder of the data root; made when missing so
    // that the files can be written into it.
    const QString folder = LocationsSetting().exportedPicsFolder();
    QDir().mkpath(folder);
    savedPathLineEdit->setText(folder);
    savedPathLineEdit->setToolTip(folder);

    connect(picFilenameLineEdit, &QLineEdit::textChanged, this, &ExportPicDialog::onPicNameChanged);
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(onConfirmButtonClicked()));
    onPicNameChanged(QString());
}

ExportPicDialog::~ExportPicDialog() = default;

void ExportPicDialog::setPicFileName(const QString& name)
{
    picFilenameLineEdit->setText(name);
    picFilenameLineEdit->setToolTip(name);
}

void ExportPicDialog::initPicTypes(bool hasVisible)
{
    picTypeComboBox->clear();
    if (hasVisible) {
        picTypeComboBox->addItem(formText(QT_TRANSLATE_NOOP("ExportPicDialog", "ThermalAndVisibleImaEPfhiJIh")),
            int(ThermalAndVisible));
    }
    picTypeComboBox->addItem(
        formText(QT_TRANSLATE_NOOP("ExportPicDialog", "OnlyThermalImagesCtKvLGdEfQV")), int(ThermalOnly));
    if (hasVisible) {
        picTypeComboBox->addItem(
            formText(QT_TRANSLATE_NOOP("ExportPicDialog", "VisibleImageOnlyRpJMtIiYYssj")), int(VisibleOnly));
    }
    picTypeComboBox->setCurrentIndex(0);
    picTypeComboBox->setToolTip(picTypeComboBox->currentText());
}

int ExportPicDialog::currentType() const
{
    const QVariant data = picTypeComboBox->currentData(Qt::UserRole);
    return data.isValid() ? data.toInt() : -1;
}

QString ExportPicDialog::savedPath() const
{
    return savedPathLineEdit->text();
}

bool ExportPicDialog::isThermalPicWanted() const
{
    return currentType() == ThermalAndVisible || currentType() == ThermalOnly;
}

bool ExportPicDialog::isVisiblePicWanted() const
{
    return currentType() == ThermalAndVisible || currentType() == VisibleOnly;
}

QString ExportPicDialog::thermalPicPath() const
{
    return savedPath() + thermalPicNameLabel->text();
}

QString ExportPicDialog::visiblePicPath() const
{
    return savedPath() + visiblePicNameLabel->text();
}

void ExportPicDialog::onPicNameChanged(const QString& text)
{
    const QString base = text.trimmed();
    visiblePicNameLabel->setText(base + QStringLiteral("_DR.jpeg"));
    visiblePicNameLabel->setToolTip(visiblePicNameLabel->text());
    thermalPicNameLabel->setText(base + QStringLiteral("_IR.jpeg"));
    thermalPicNameLabel->setToolTip(thermalPicNameLabel->text());
}

void ExportPicDialog::onConfirmButtonClicked()
{
    if (picFilenameLineEdit->text().trimmed().isEmpty())
        return;
    accept();
}

} // namespace Zentho
