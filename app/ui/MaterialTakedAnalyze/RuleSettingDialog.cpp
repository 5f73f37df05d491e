// Rule settings: the form, loading a rule, validation and the values read
// back.
#include "RuleSettingDialog.h"

#include "ColorItem.h"
#include "Common.h"
#include "InternationalSetting.h"
#include "LineEditWithText.h"
#include "MaterialTakedManager.h"
#include "RuleColors.h"

#include "CBaseComboBox.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CToolTip.h"

#include <QCoreApplication>
#include <QDoubleValidator>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QIcon>
#include <QLocale>
#include <QRegExpValidator>

#include <iterator>

namespace Zentho
{

namespace
{

// Counted in QChars by setMaxLength, so the UTF-8 form of a name can take more than 32 bytes.
constexpr int kNameLength = 32;
// Swatches sit 24 scene units apart, the first one 8 units in from the left and the top;
// paintEvent does the placing.
constexpr int kSwatchPitch = 24;
constexpr int kSwatchMargin = 8;
// Tolerance for comparing a threshold with range bounds that went through a unit conversion and
// may be off in the last digits.
constexpr double kCompareSlack = 0.00001;

// One row of the emissivity list: the material is a translation key, the value is the text
// appended to its label, and the number is stored as the item's data. Text and number are separate
// entries and have to be kept equal by hand.
struct EmissivityPreset {
    const char* material;
    const char* value;
    double emissivity;
};

// QT_TRANSLATE_NOOP just marks the keys for translation; setupFields looks them up with tr when it
// fills the list.
const EmissivityPreset kPresets[] = {
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "APersonsSkinypFkldYbZe"), "(0.98)", 0.98 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "PrintedCircuitBoardBkTTzTHVdx"), "(0.91)", 0.91 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "CementConcretevWIUfTGBN"), "(0.95)", 0.95 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "CeramicHhcEkXBsWa"), "(0.92)", 0.92 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "RubberfAgEXfxFnz"), "(0.95)", 0.95 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "ThePaintiHHnCjPyzt"), "(0.93)", 0.93 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "WoodiBdlJiDiD"), "(0.85)", 0.85 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "AsphaltkQqmrVvBCq"), "(0.96)", 0.96 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "BrickwLTuPBWXCL"), "(0.95)", 0.95 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "SandQFdgEzjxWh"), "(0.9)", 0.9 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "SoilyNfMfFRxPX"), "(0.92)", 0.92 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "CottonFabricyOzXmMqdWf"), "(0.98)", 0.98 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "CardboardDHIwrFgmWi"), "(0.9)", 0.9 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "BlankSheetOfPaperqqQORERXAn"), "(0.9)", 0.9 },
    { QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "Sui"), "(0.96)", 0.96 },
};

// The position in this table is the alarm type: setupFields stores it as the item's data, and
// ruleSettings returns it. Row 0 has to stay the disabled entry, because onAlarmTypeChanged and
// setRule hide the threshold by row number.
const char* const kAlarmTypes[] = {
    QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "Disabled"),
    QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "HighTemperatureIsGreaterThanThe"),
    QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "HighTemperatureIsLessThan"),
    QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "LowTemperatureIsGreaterThanThe"),
    QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "LowTemperatureIsLessThan"),
    QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "AverageTemperatureIstCfHLOLq"),
    QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "AverageTemperatureIsSfBbvhDO"),
    QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "TemperatureIsGreaterrIuCZSZZ"),
    QT_TRANSLATE_NOOP("Zentho::RuleSettingDialog", "TemperatureDifferencSAIxgixS"),
};

// Formats in the default locale, the one number() parses with, so what is shown can be read back.
// A value is rounded to the one decimal, 36.66 becoming 36.7.
QString oneDecimal(double value)
{
    return QLocale().toString(value, 'f', 1);
}

// Standard notation keeps exponents such as 1e3 out of the fields. A number beyond the limits may
// still stand in a field as intermediate input, so the checks made on confirming have to test the
// ranges again.
QDoubleValidator* validator(double low, double high, int decimals, QObject* parent)
{
    auto* v = new QDoubleValidator(low, high, decimals, parent);
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale());
    return v;
}

// Both ends count as inside; a NaN fails both comparisons and is outside.
bool within(double value, double low, double high)
{
    return value >= low && value <= high;
}

} // namespace

// The units are read first because setupFields converts its limits with them, and the widgets must
// exist before they are configured. The signals are connected last, so filling the two lists does
// not run the handlers; setupFields sets the initial threshold visibility itself.
RuleSettingDialog::RuleSettingDialog(QWidget* parent)
    : Velkit::CBaseDialogWithBottom(parent)
{
    const InternationalSetting international;
    m_tempUnit = international.tempUnit();
    m_lengthUnit = international.lengthUnit();
    setupUi();
    setupFields();
    connect(m_pEmissivityComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &RuleSettingDialog::onEmissivitySelected);
    connect(m_pAlarmTypeCob, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &RuleSettingDialog::onAlarmTypeChanged);
}

RuleSettingDialog::~RuleSettingDialog() = default;

// Builds a grid with labels on the left and fields on the right, without limits or contents.
// Hidden widgets take no room in the layout, which lets setRule and onAlarmTypeChanged drop whole
// rows by hiding a label together with its field.
void RuleSettingDialog::setupUi()
{
    QWidget* form = GetSetUpUiWidget();
    form->setObjectName(QStringLiteral("RuleSettingDialog"));
    form->resize(486, 469);
    auto* outer = new QGridLayout(form);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->setVerticalSpacing(12);
    outer->setContentsMargins(36, 0, 64, 12);
    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setVerticalSpacing(12);
    grid->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(grid, 0, 0);

    int row = 0;
    // Takes the label pointer by reference to fill in the member, and advances row, so the order
    // of the calls is the order of the form. Its translation context is the literal one given here
    // and has to match the one in the callers' markers.
    auto addRow = [&](Velkit::CLabel*& labelWidget, const char* labelName, const char* text, QWidget* field) {
        labelWidget = new Velkit::CLabel(form);
        labelWidget->setObjectName(QLatin1String(labelName));
        labelWidget->setMaximumWidth(170);
        labelWidget->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labelWidget->setText(QCoreApplication::translate("RuleSettingDialog", text));
        grid->addWidget(labelWidget, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    auto lineEdit = [&](const char* name) {
        auto* edit = new LineEditWithText(form);
        edit->setObjectName(QLatin1String(name));
        edit->setFixedHeight(32);
        return edit;
    };

    m_pRuleNameEdit = new Velkit::CLineEdit(form);
    m_pRuleNameEdit->setObjectName(QStringLiteral("m_pRuleNameEdit"));
    m_pRuleNameEdit->setFixedHeight(32);
    addRow(label, "label", QT_TRANSLATE_NOOP("RuleSettingDialog", "Name"), m_pRuleNameEdit);

    graphicsView = new QGraphicsView(form);
    graphicsView->setObjectName(QStringLiteral("graphicsView"));
    graphicsView->setMaximumHeight(56);
    graphicsView->setStyleSheet(QStringLiteral("background-color:#20252D;\nborder:0px;\npadding:0px;\n"));
    graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Anchors the scene's origin at the view's top left corner, from which paintEvent counts the
    // swatch positions.
    graphicsView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    addRow(label_3, "label_3", QT_TRANSLATE_NOOP("RuleSettingDialog", "Color"), graphicsView);

    m_pTempRangeEdit = lineEdit("m_pTempRangeEdit");
    addRow(label_4, "label_4", QT_TRANSLATE_NOOP("RuleSettingDialog", "TemperatureMeasurementRange"), m_pTempRangeEdit);

    m_pEmissivityComboBox = new Velkit::CBaseComboBox(form);
    m_pEmissivityComboBox->setObjectName(QStringLiteral("m_pEmissivityComboBox"));
    m_pEmissivityComboBox->setFixedHeight(32);
    addRow(label_6, "label_6", QT_TRANSLATE_NOOP("RuleSettingDialog", "Emissivity"), m_pEmissivityComboBox);

    m_pDistanceEdit = lineEdit("m_pDistanceEdit");
    addRow(label_7, "label_7", QT_TRANSLATE_NOOP("RuleSettingDialog", "Distance"), m_pDistanceEdit);
    m_pRefTempEdit = lineEdit("m_pRefTempEdit");
    addRow(label_8, "label_8", QT_TRANSLATE_NOOP("RuleSettingDialog", "ReflectingTheTemperaLWgPJKU"), m_pRefTempEdit);
    m_pEnviroTempEdit = lineEdit("m_pEnviroTempEdit");
    addRow(
        label_10, "label_10", QT_TRANSLATE_NOOP("RuleSettingDialog", "TheEnvironmentTemperCOFDvJQz"), m_pEnviroTempEdit);
    m_pHumidityEdit = lineEdit("m_pHumidityEdit");
    addRow(label_11, "label_11", QT_TRANSLATE_NOOP("RuleSettingDialog", "Humidity"), m_pHumidityEdit);

    m_pAlarmTypeCob = new Velkit::CBaseComboBox(form);
    m_pAlarmTypeCob->setObjectName(QStringLiteral("m_pAlarmTypeCob"));
    m_pAlarmTypeCob->setFixedHeight(32);
    addRow(label_5, "label_5", QT_TRANSLATE_NOOP("RuleSettingDialog", "AlarmType"), m_pAlarmTypeCob);
    m_pThresholdEdit = lineEdit("m_pThresholdEdit");
    addRow(label_9, "label_9", QT_TRANSLATE_NOOP("RuleSettingDialog", "AlarmThreshold"), m_pThresholdEdit);
}

// Both bounds have to be in the user's unit already; nothing is converted here.
QString RuleSettingDialog::inputRange(double low, double high) const
{
    return tr("InputRange%%NPDleOhplGiJyHVw").arg(oneDecimal(low), oneDecimal(high));
}

// Gives the fields their limits, units, tool tips and list entries, which do not depend on the
// rule. Limits are written in Celsius and metres and converted once for the user's units;
// checkCameraFields repeats the same numbers, so a changed limit has to be changed in both places.
void RuleSettingDialog::setupFields()
{
    setFixedSize(480, 524);
    SetTitle(tr("DYhmjMhVaIilsJMOG"));
    SetCloseBtnVisible(true);

    m_pRuleNameEdit->setMaxLength(kNameLength);
    // Characters such as a slash, a colon or a question mark cannot be typed into a name. The
    // trailing star also matches an empty text, so accept() has to test for that itself.
    m_pRuleNameEdit->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[^\":/\\\\<>*|\\?]*")), m_pRuleNameEdit));

    colorScene = new QGraphicsScene(graphicsView);
    colorScene->setSceneRect(0, 0, graphicsView->width(), graphicsView->height());
    graphicsView->setScene(colorScene);
    // The scene holds nothing but ColorItem objects, which the static casts in setRule and
    // ruleSettings depend on. They get their positions in paintEvent.
    for (QRgb rgb : ruleColors()) {
        auto* item = new ColorItem();
        item->setColor(rgb);
        colorScene->addItem(item);
    }

    const QString tempUnit = temperatureUnitName(m_tempUnit);
    // Converts a limit from Celsius to the user's unit: -100 to 1000 would read -148 to 1832 in
    // Fahrenheit.
    auto toUser = [this](double celsius) { return convertTemperature(celsius, 0, m_tempUnit); };

    // The range is for display; setRule writes it from the picture's parameters.
    m_pTempRangeEdit->setReadOnly(true);
    m_pTempRangeEdit->setUnitText(tempUnit);

    // Has to come first: a combo box has no line edit to take a validator until it is editable.
    // Without a completer and with NoInsert, a typed number is neither completed to a preset nor
    // added to the list.
    m_pEmissivityComboBox->setEditable(true);
    // The lower limit is 0.0 although the smallest accepted value is 0.01; checkCameraFields
    // refuses what lies between.
    m_pEmissivityComboBox->lineEdit()->setValidator(validator(0.0, 1.0, 2, m_pEmissivityComboBox));
    m_pEmissivityComboBox->setCompleter(nullptr);
    m_pEmissivityComboBox->setInsertPolicy(QComboBox::NoInsert);
    m_pEmissivityComboBox->setToolTip(tr("Range") + QStringLiteral(": 0.01-1.00"));
    for (const EmissivityPreset& preset : kPresets) {
        m_pEmissivityComboBox->addItem(QIcon(), tr(preset.material) + QLatin1String(preset.value), preset.emissivity);
    }
    // Adding the first entry to an empty combo box makes it current. Going back to no selection
    // means that picking the first preset is a change and reaches onEmissivitySelected.
    m_pEmissivityComboBox->setCurrentIndex(-1);

    const double distanceHigh = convertLength(10000.0, 0, m_lengthUnit);
    m_pDistanceEdit->setValidator(validator(0.0, distanceHigh, 1, m_pDistanceEdit));
    m_pDistanceEdit->setUnitText(lengthUnitName(m_lengthUnit));
    m_pDistanceEdit->setToolTip(inputRange(convertLength(0.0, 0, m_lengthUnit), distanceHigh));

    m_pRefTempEdit->setValidator(validator(toUser(-100.0), toUser(1000.0), 1, m_pRefTempEdit));
    m_pRefTempEdit->setUnitText(tempUnit);
    m_pRefTempEdit->setToolTip(inputRange(toUser(-100.0), toUser(1000.0)));

    m_pEnviroTempEdit->setValidator(validator(toUser(-100.0), toUser(100.0), 1, m_pEnviroTempEdit));
    m_pEnviroTempEdit->setUnitText(tempUnit);
    m_pEnviroTempEdit->setToolTip(inputRange(toUser(-100.0), toUser(100.0)));

    // No decimals, in line with checkCameraFields, which parses the humidity as an integer.
    m_pHumidityEdit->setValidator(validator(0.0, 100.0, 0, m_pHumidityEdit));
    m_pHumidityEdit->setUnitText(QStringLiteral("%"));
    m_pHumidityEdit->setToolTip(
        tr("InputRange%%NPDleOhplGiJyHVw").arg(QStringLiteral("0%"), QStringLiteral("100%")));

    // Row and stored type are equal here; reading code takes the type from the item's data.
    for (int type = 0; type < int(std::size(kAlarmTypes)); ++type)
        m_pAlarmTypeCob->addItem(QIcon(), tr(kAlarmTypes[type]), type);
    m_pAlarmTypeCob->setCurrentIndex(0);

    // These are the widest limits for a threshold. For a radiometric picture setRule narrows the
    // tool tip to the picture's own range, and checkCameraFields enforces that range.
    m_pThresholdEdit->setValidator(validator(toUser(-100.0), toUser(1000.0), 0, m_pThresholdEdit));
    m_pThresholdEdit->setUnitText(tempUnit);
    m_pThresholdEdit->setToolTip(inputRange(toUser(-100.0), toUser(1000.0)));
    // Alarm type 0 is current from the start, so the threshold row starts
    // hidden.
    onAlarmTypeChanged(0);

    SetConfirmBtnText(tr("Confirm"));
    SetCancelBtnText(tr("UndoMerge"));
}

// Fills the form from one rule of an opened picture, converting to the user's units; when the
// manager, picture or rule is not found the fields stay as they were. Read-only and disabled
// states are set here but not lifted again, so a dialog is meant to be loaded with one rule, not
// reused for another.
void RuleSettingDialog::setRule(int materialId, int ruleId)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager)
        return;
    const MaterialTaked* picture = manager->analysedPicture(materialId);
    if (!picture)
        return;
    const int kind = manager->getMaterialTakedType(materialId);

    // Kept for accept() and checkCameraFields, which look the picture and the rule up again by
    // these ids.
    m_materialId = materialId;
    m_ruleId = ruleId;
    const ThermalParam thermal = picture->getThermalParam();
    const Rule* rule = picture->getRule(ruleId);
    if (!rule)
        return;
    const RuleParam param = rule->getRuleParam();

    m_pRuleNameEdit->setMaxLength(kNameLength);
    m_pRuleNameEdit->setText(QString::fromUtf8(param.name));

    // Rule 0 stands for the whole picture: its name is fixed and it has no colour row, but it does
    // carry the ambient temperature and the humidity, which the other rules do not show.
    const bool global = ruleId == 0;
    if (!global) {
        // Selecting one item in code does not deselect the others, so the loop sets the state of
        // each swatch. A colour missing from the palette leaves none selected.
        for (QGraphicsItem* item : colorScene->items(Qt::AscendingOrder)) {
            auto* swatch = static_cast<ColorItem*>(item);
            swatch->setSelected(swatch->color() == param.color);
        }
    } else {
        m_pRuleNameEdit->setReadOnly(true);
    }
    label_3->setVisible(!global);
    graphicsView->setVisible(!global);
    label_10->setVisible(global);
    m_pEnviroTempEdit->setVisible(global);
    label_11->setVisible(global);
    m_pHumidityEdit->setVisible(global);

    // A customRange of 1 takes the picture's own bounds, any other value the preset of its range
    // mode. accept() makes the same choice for its threshold check, and the two have to agree or
    // the range shown is not the one enforced.
    const QPair<double, double> range = thermal.customRange == 1
        ? qMakePair(double(thermal.rangeLow), double(thermal.rangeHigh))
        : temperatureRangePreset(thermal.rangeMode);
    const double rangeMin = convertTemperature(range.first, 0, m_tempUnit);
    const double rangeMax = convertTemperature(range.second, 0, m_tempUnit);
    m_pTempRangeEdit->setText(oneDecimal(rangeMin) + QStringLiteral("~") + oneDecimal(rangeMax));

    const QLocale locale;
    if (kind == MaterialTakedManager::RadiometricTaked) {
        m_pEmissivityComboBox->setEditText(locale.toString(double(param.fRuleEmissivity), 'f', 2));
        m_pDistanceEdit->setText(oneDecimal(convertLength(param.distance, 0, m_lengthUnit)));
        m_pRefTempEdit->setText(oneDecimal(convertTemperature(param.reflectedTemp, 0, m_tempUnit)));
        if (global) {
            m_pEnviroTempEdit->setText(oneDecimal(convertTemperature(thermal.ambientTemp, 0, m_tempUnit)));
            // The g format drops trailing zeros, so 45.0 is written as 45, which the integer parse
            // in checkCameraFields can read.
            m_pHumidityEdit->setText(locale.toString(double(thermal.humidity), 'g', 6));
        }
        // The same bounds that checkCameraFields tests the threshold against.
        m_pThresholdEdit->setToolTip(inputRange(rangeMin, rangeMax));
    } else {
        // Other kinds of picture show zeros in disabled fields. An emissivity of 0.00 would fail
        // checkCameraFields, which accept() bypasses for a trailer picture; ruleSettings() still
        // reads the zeros back like typed values.
        m_pEmissivityComboBox->setEditText(locale.toString(0.0, 'f', 2));
        m_pDistanceEdit->setText(locale.toString(0.0, 'f', 1));
        m_pRefTempEdit->setText(locale.toString(0.0, 'f', 1));
        m_pEmissivityComboBox->setEnabled(false);
        m_pDistanceEdit->setEnabled(false);
        m_pRefTempEdit->setEnabled(false);
        if (global) {
            m_pEnviroTempEdit->setText(locale.toString(0.0, 'f', 1));
            m_pHumidityEdit->setText(locale.toString(0));
        }
        m_pEnviroTempEdit->setEnabled(false);
        m_pHumidityEdit->setEnabled(false);
    }

    // A point has a single temperature, so there is no span between a highest and a lowest one to
    // raise an alarm on.
    if (rule->getType() == PointRule) {
        m_pAlarmTypeCob->setItemEnable(AlarmSpanAbove, false);
        m_pAlarmTypeCob->setItemEnable(AlarmSpanBelow, false);
    }
    const int alarmRow = m_pAlarmTypeCob->findData(param.alarmType, Qt::UserRole);
    m_pAlarmTypeCob->setCurrentIndex(alarmRow);
    // Row 0 is already current after setupFields, so setting it again emits no change signal and
    // the threshold row is hidden directly.
    if (alarmRow == 0) {
        label_9->hide();
        m_pThresholdEdit->hide();
    }
    // Written even while the field is hidden, so choosing an alarm type later brings up the stored
    // threshold.
    m_pThresholdEdit->setText(oneDecimal(convertTemperature(param.alarmThreshold, 0, m_tempUnit)));
}

// Text that does not parse in the default locale, an empty one included, reads as 0. Since 0 lies
// within several of the ranges, callers that require an entry test for empty text first.
double RuleSettingDialog::number(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    return ok ? value : 0.0;
}

// Returns false so that a check can end with it in one statement. Focus moves to the field, and
// the message appears 15 pixels below the field's top edge.
bool RuleSettingDialog::refuse(QWidget* field, const QString& message)
{
    field->setFocus(Qt::OtherFocusReason);
    Velkit::CToolTip::showText(field->mapToGlobal(QPoint(0, 15)), message, field);
    return false;
}

// The range tests read the typed text in double precision: narrowed to a
// float first, 32808.4 ft would pass as 32808.398 below the 10000 m bound.
bool RuleSettingDialog::checkCameraFields(double rangeMin, double rangeMax)
{
    auto toUser = [this](double celsius) { return convertTemperature(celsius, 0, m_tempUnit); };
    const QString emissivity = m_pEmissivityComboBox->currentText();
    if (emissivity.isEmpty())
        return refuse(m_pEmissivityComboBox, tr("CannotBeEmpty"));
    // Compared as floats on both sides: 0.01 narrowed to float equals 0.01f and passes, whereas
    // against the double 0.01 it would come out slightly smaller and be refused.
    const float emissivityValue = float(number(emissivity));
    if (emissivityValue < 0.01f || emissivityValue > 1.0f)
        return refuse(m_pEmissivityComboBox, tr("ParameterOutOfRange"));

    if (m_pDistanceEdit->text().isEmpty())
        return refuse(m_pDistanceEdit, tr("CannotBeEmpty"));
    if (!within(number(m_pDistanceEdit->text()), convertLength(0.0, 0, m_lengthUnit),
            convertLength(10000.0, 0, m_lengthUnit)))
        return refuse(m_pDistanceEdit, tr("ParameterOutOfRange"));

    if (m_pRefTempEdit->text().isEmpty())
        return refuse(m_pRefTempEdit, tr("CannotBeEmpty"));
    if (!within(number(m_pRefTempEdit->text()), toUser(-100.0), toUser(1000.0)))
        return refuse(m_pRefTempEdit, tr("ParameterOutOfRange"));

    // With the alarm disabled the threshold is hidden, so its content must not block confirming.
    if (m_pAlarmTypeCob->currentData(Qt::UserRole).toInt() != 0) {
        const double threshold = number(m_pThresholdEdit->text());
        // With an upper bound of 150, a threshold of 150.000005 passes because it exceeds the
        // bound by less than the slack, while 150.1 is refused. Written as a negated condition, it
        // refuses a NaN too.
        if (!(rangeMin - threshold <= kCompareSlack && threshold - rangeMax <= kCompareSlack))
            return refuse(m_pThresholdEdit, tr("ParameterOutOfRange"));
    }
    // Other rules end here: setRule leaves their ambient temperature and humidity empty and
    // hidden, so the tests below would refuse fields the user cannot see.
    if (m_ruleId != 0)
        return true;

    if (m_pEnviroTempEdit->text().isEmpty())
        return refuse(m_pEnviroTempEdit, tr("CannotBeEmpty"));
    if (!within(number(m_pEnviroTempEdit->text()), toUser(-100.0), toUser(100.0)))
        return refuse(m_pEnviroTempEdit, tr("ParameterOutOfRange"));

    if (m_pHumidityEdit->text().isEmpty())
        return refuse(m_pHumidityEdit, tr("CannotBeEmpty"));
    bool ok = false;
    const int humidity = QLocale().toInt(m_pHumidityEdit->text(), &ok);
    if (!within(ok ? humidity : 0, 0, 100))
        return refuse(m_pHumidityEdit, tr("ParameterOutOfRange"));
    return true;
}

// The dialog closes through QDialog::accept alone, so a return before that call keeps it open with
// the input intact. The name is tested first, then its uniqueness, then the fields that matter for
// the kind of picture.
void RuleSettingDialog::accept()
{
    const QString name = m_pRuleNameEdit->text();
    if (name.isEmpty()) {
        refuse(m_pRuleNameEdit, tr("CannotBeEmpty"));
        return;
    }
    // A name of nothing but spaces gets its own message, which is why the untrimmed text was
    // tested for emptiness before.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        refuse(m_pRuleNameEdit, tr("IllegalSpace5OHVM57N"));
        return;
    }
    MaterialTakedManager* manager = MaterialTakedManager::find();
    // Without a manager there are no rules or ranges to check against, so a non-blank name is
    // enough.
    if (!manager) {
        QDialog::accept();
        return;
    }
    const MaterialTaked* picture = manager->analysedPicture(m_materialId);
    if (!picture)
        return;
    const int kind = manager->getMaterialTakedType(m_materialId);

    const QMap<int32_t, Rule*> rules = picture->getRules();
    const QByteArray typed = trimmed.toUtf8();
    // Uniqueness matters just when the name was changed, so an untouched name passes even if
    // another rule shares it. Past this condition the rule's own name is known to differ, and the
    // loop need not skip it. The UTF-8 bytes are compared, which makes P1 and p1 different names.
    if (const Rule* own = rules.value(m_ruleId); own && own->getRuleParam().name != typed) {
        for (const Rule* rule : rules) {
            if (rule->getRuleParam().name == typed) {
                refuse(m_pRuleNameEdit, tr("TheTemperatureRuleNazDeKgNn"));
                return;
            }
        }
    }

    auto toUser = [this](double celsius) { return convertTemperature(celsius, 0, m_tempUnit); };
    // The camera fields of a trailer picture are disabled and hold zeros, so just an active
    // threshold is tested, against the fixed limits of -100 to 1000 degrees Celsius instead of the
    // picture's range.
    if (kind == MaterialTakedManager::TrailerTaked) {
        if (m_pAlarmTypeCob->currentData(Qt::UserRole).toInt() != 0
            && !within(number(m_pThresholdEdit->text()), toUser(-100.0), toUser(1000.0))) {
            refuse(m_pThresholdEdit, tr("ParameterOutOfRange"));
            return;
        }
        QDialog::accept();
        return;
    }

    const ThermalParam thermal = picture->getThermalParam();
    const QPair<double, double> range = thermal.customRange == 1
        ? qMakePair(double(thermal.rangeLow), double(thermal.rangeHigh))
        : temperatureRangePreset(thermal.rangeMode);
    // The bounds are handed over in the user's unit, since the typed threshold is compared without
    // conversion.
    if (checkCameraFields(toUser(range.first), toUser(range.second)))
        QDialog::accept();
}

// Reads the form back, converting lengths and temperatures from the user's units to metres and
// Celsius. Numbers come back with the decimals shown in the fields. The ambient temperature and
// humidity carry a setting for rule 0 alone; for other rules setRule does not fill those fields.
RuleSettingValues RuleSettingDialog::ruleSettings() const
{
    RuleSettingValues values;
    values.name = m_pRuleNameEdit->text().trimmed();
    const QList<QGraphicsItem*> selected = colorScene->selectedItems();
    // With no swatch selected, as for rule 0 or a colour outside the palette, the colour keeps the
    // default of RuleSettingValues.
    if (!selected.isEmpty())
        values.color = static_cast<ColorItem*>(selected.last())->color();
    values.emissivity = float(number(m_pEmissivityComboBox->currentText()));
    values.distance = float(convertLength(number(m_pDistanceEdit->text()), m_lengthUnit, 0));
    values.reflectedTemperature = float(convertTemperature(number(m_pRefTempEdit->text()), m_tempUnit, 0));
    values.ambientTemperature = float(convertTemperature(number(m_pEnviroTempEdit->text()), m_tempUnit, 0));
    values.humidity = float(number(m_pHumidityEdit->text()));
    values.alarmType = m_pAlarmTypeCob->currentData(Qt::UserRole).toInt();
    values.alarmThreshold = float(convertTemperature(number(m_pThresholdEdit->text()), m_tempUnit, 0));
    return values;
}

// Replaces the label of a picked preset, a material name followed by (0.98), with the bare 0.98,
// which number() can parse. Without a current entry the data is invalid and the text stays.
// setEditText leaves the current row alone, so this does not call itself again.
void RuleSettingDialog::onEmissivitySelected(int index)
{
    Q_UNUSED(index);
    const QVariant value = m_pEmissivityComboBox->currentData(Qt::UserRole);
    if (value.isValid())
        m_pEmissivityComboBox->setEditText(QLocale().toString(value.toDouble(), 'f', 2));
}

// Also called directly by setupFields for the initial state. Row 0 is the disabled alarm, which
// needs no threshold.
void RuleSettingDialog::onAlarmTypeChanged(int index)
{
    label_9->setVisible(index != 0);
    m_pThresholdEdit->setVisible(index != 0);
}

// Places the swatches before the dialog paints, because the view's width is settled by the layout
// and not yet known in setupFields. A view 200 wide gives 200 / 24 = 8 columns, so the item at
// index 9 goes to column 1 of row 1, at (32, 32).
void RuleSettingDialog::paintEvent(QPaintEvent* event)
{
    // Ascending stacking order lists items of equal z in the order they were added, which keeps
    // the palette's order.
    const QList<QGraphicsItem*> items = colorScene ? colorScene->items(Qt::AscendingOrder) : QList<QGraphicsItem*>();
    if (!items.isEmpty()) {
        // At least one column, or a view narrower than 24 would lead to a division by zero below.
        const int columns = qMax(1, graphicsView->width() / kSwatchPitch);
        colorScene->setSceneRect(0, 0, graphicsView->width(), graphicsView->height());
        for (int i = 0; i < items.size(); ++i) {
            items[i]->setPos(kSwatchPitch * (i % columns) + kSwatchMargin, kSwatchPitch * (i / columns) + kSwatchMargin);
        }
    }
    Velkit::CBaseDialogWithBottom::paintEvent(event);
}

// Nothing is arranged here; the swatches follow the view's width at the next paint.
void RuleSettingDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
}

} // namespace Zentho
