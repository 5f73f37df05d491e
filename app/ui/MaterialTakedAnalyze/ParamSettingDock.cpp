// The measurement-parameter dock: its form, showing a picture's and a
// rule's parameters in the user's units, and writing edits back.
#include "ParamSettingDock.h"

#include "CBaseComboBox.h"
#include "CLabel.h"
#include "CScrollArea.h"
#include "CToolTip.h"
#include "Common.h"
#include "MainFrameServices.h"
#include "MaterialTakedManager.h"
#include "ParamSettingFields.h"
#include "PreferencesDialog.h"
#include "RangeSpinBox.h"

#include <QAbstractItemView>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace Zentho
{

using namespace ParamSettingFields;

namespace
{

QLabel* makeLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

QLabel* makeRow(const QString& name, QWidget* parent)
{
    QLabel* label = makeLabel(name, parent);
    label->setFixedHeight(32);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return label;
}

// What a field shows for a value the picture holds that cannot be measured
// with: the box's own range would otherwise pass it off as a valid value.
const QString kInvalidValueText = QStringLiteral("--");

// Only the text of the inner line edit is replaced, with the box's signals blocked so that no slot
// takes the marker for an edit. It has to run after setValue(), which would write its number over
// the marker.
void showInvalid(QDoubleSpinBox* box)
{
    if (auto* edit = box->findChild<QLineEdit*>()) {
        const QSignalBlocker blocker(box);
        edit->setText(kInvalidValueText);
    }
}

// The box is handed out as a QDoubleSpinBox, but refuseOutOfRange() casts it back to RangeSpinBox.
// With a plain spin box that cast gives null and an out-of-range number would go unreported.
QDoubleSpinBox* makeSpinBox(const QString& name, QWidget* parent)
{
    auto* box = new RangeSpinBox(parent);
    box->setObjectName(name);
    box->setFixedHeight(32);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

Velkit::CBaseComboBox* makeComboBox(const QString& name, QWidget* parent)
{
    auto* box = new Velkit::CBaseComboBox(parent);
    box->setObjectName(name);
    box->setFixedHeight(32);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Short boxes whatever the longest preset text: the minimum contents
    // length policy (this one is its form that also counts an icon).
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

// The drop-down list of a short box shows its rows whole.
void fitListToItems(QComboBox* box)
{
    const QFontMetrics metrics(box->view()->font());
    // The rows must already be in the box: with none, this stays 0 and the list gets only its
    // margins and scroll bar.
    int widest = 0;
    for (int row = 0; row < box->count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(box->itemText(row)));
    // The row's margins and the list's scroll bar.
    const int margins = 4 * box->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, box) + 16;
    box->view()->setMinimumWidth(widest + margins + box->view()->verticalScrollBar()->sizeHint().width());
}

// A 1-pixel rule drawn by the sheet.
QLabel* makeRule(const QString& name, QWidget* parent, bool vertical)
{
    QLabel* rule = makeLabel(name, parent);
    if (vertical) {
        rule->setMinimumWidth(1);
        rule->setMaximumWidth(2);
    } else {
        rule->setFixedHeight(1);
    }
    return rule;
}

QString unitSuffix(const QString& unitName)
{
    return QLatin1Char(' ') + unitName;
}

// A field's value in the user's unit to the unit the picture stores.
double celsiusFromShown(double value)
{
    // The setting is read at each call, so the number is converted from the unit in force when the
    // edit is stored. The plain double-to-double form lets storeRuleValue() and
    // storePictureValue() take this function as their toStored argument.
    return convertTemperature(value, InternationalSetting().tempUnit(), InternationalSetting::Celsius);
}

double metresFromShown(double value)
{
    return convertLength(value, InternationalSetting().lengthUnit(), InternationalSetting::Metric);
}

} // namespace

ParamSettingDock::ParamSettingDock(QWidget* parent)
    : QWidget(parent)
{
    setupUi();
    // Measured while every row is there: updates hide rows by picture kind.
    m_formHeight = m_scrollArea->widget()->minimumSizeHint().height();
    // The fields are filled before they are connected, so adding the presets and alarm types runs
    // none of the storing slots.
    initUi();
    initConnection();
}

QSize ParamSettingDock::sizeHint() const
{
    // The height is that of the form with all its rows, even while some are hidden, so the hint
    // does not jump from one kind of picture to another.
    return QSize(QWidget::sizeHint().width(), m_formHeight + 2 * m_scrollArea->frameWidth());
}

// A field newly connected in initConnection() has to join this list. The emissivity box and its
// line edit are both in it because each has a connection of its own.
ParamSettingDock::~ParamSettingDock()
{
    // Destroying a focused field ends its editing; the slots must not run
    // on a dock that is half gone.
    for (QObject* field : std::initializer_list<QObject*> { m_emissivityBox, m_emissivityBox->lineEdit(),
             m_distanceBox, m_reflectTempBox, m_envTempBox, m_envHumiBox, m_alarmTypeBox, m_alarmThresholdBox })
        disconnect(field, nullptr, this, nullptr);
}

void ParamSettingDock::setupUi()
{
    setObjectName(QStringLiteral("ParamSettingDock"));
    resize(353, 430);
    setAttribute(Qt::WA_StyledBackground, true);

    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout_6"));
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    m_scrollArea = new Velkit::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setLineWidth(0);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    top->addWidget(m_scrollArea);

    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* grid = new QGridLayout(contents);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(12, 4, 12, 4);
    auto* column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout_5"));
    column->setSpacing(0);
    grid->addLayout(column, 0, 0);

    m_publicParamLabel = makeLabel(QStringLiteral("PublicParamLabel"), contents);
    m_publicParamLabel->setMinimumSize(56, 32);
    column->addWidget(m_publicParamLabel, 1);

    // Labels and values go into two separate columns, so a label stands beside its field only
    // because both lists have the same order and length and their widgets the same fixed height of
    // 32. A new row needs an entry in both lists.
    auto section = [&](const QString& rowName, const QString& labelsName, const QString& valuesName,
                       const QList<QWidget*>& labels, const QList<QWidget*>& values, QLabel* rule) {
        auto* row = new QHBoxLayout();
        row->setObjectName(rowName);
        row->setSpacing(0);
        row->setSizeConstraint(QLayout::SetMaximumSize);
        auto* labelColumn = new QVBoxLayout();
        labelColumn->setObjectName(labelsName);
        for (QWidget* w : labels)
            labelColumn->addWidget(w);
        auto* valueColumn = new QVBoxLayout();
        valueColumn->setObjectName(valuesName);
        for (QWidget* w : values)
            valueColumn->addWidget(w);
        row->addLayout(labelColumn, 80);
        row->addLayout(valueColumn, 80);
        row->addWidget(rule, 1);
        column->addLayout(row, 1);
    };

    m_envTempLabel = makeRow(QStringLiteral("EnvTempLabel"), contents);
    m_envHumiLabel = makeRow(QStringLiteral("EnvHumitLlabel"), contents);
    m_envTempBox = makeSpinBox(QStringLiteral("EnvTempDoubleSpinBox"), contents);
    m_envHumiBox = makeSpinBox(QStringLiteral("EnvHumiDoubleSpinBox"), contents);
    m_label10 = makeRule(QStringLiteral("label_10"), contents, true);
    section(QStringLiteral("horizontalLayout"), QStringLiteral("verticalLayout_2"), QStringLiteral("verticalLayout"),
        { m_envTempLabel, m_envHumiLabel }, { m_envTempBox, m_envHumiBox }, m_label10);

    m_label6 = makeRule(QStringLiteral("label_6"), contents, false);
    column->addWidget(m_label6, 1);
    m_privateParamLabel = new Velkit::CLabel(contents);
    m_privateParamLabel->setObjectName(QStringLiteral("PrivateParamLabel"));
    m_privateParamLabel->setMinimumSize(56, 32);
    // The selected rule's name is elided, whole in the tool tip: a long name
    // must not widen the dock and shrink the picture.
    m_privateParamLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_privateParamLabel->setShowTooltip(true);
    column->addWidget(m_privateParamLabel, 1);

    m_emissivityLabel = makeRow(QStringLiteral("EmissivityLabel"), contents);
    m_distanceLabel = makeRow(QStringLiteral("DistanceLabel"), contents);
    m_reflectTempLabel = makeRow(QStringLiteral("ReflectTempLabel"), contents);
    m_alarmTypeLabel = makeRow(QStringLiteral("AlarmTypeLabel"), contents);
    m_alarmThresholdLabel = makeRow(QStringLiteral("AlarmThresholdLabel"), contents);
    m_emissivityBox = makeComboBox(QStringLiteral("EmissivityComboBox"), contents);
    m_distanceBox = makeSpinBox(QStringLiteral("DistanceDoubleSpinBox"), contents);
    m_reflectTempBox = makeSpinBox(QStringLiteral("ReflectTempDoubleSpinBox"), contents);
    m_alarmTypeBox = makeComboBox(QStringLiteral("AlarmTypeComboBox"), contents);
    m_alarmThresholdBox = makeSpinBox(QStringLiteral("AlarmThredDoubleSpinBox"), contents);
    m_label12 = makeRule(QStringLiteral("label_12"), contents, true);
    section(QStringLiteral("horizontalLayout_2"), QStringLiteral("verticalLayout_4"), QStringLiteral("verticalLayout_3"),
        { m_emissivityLabel, m_distanceLabel, m_reflectTempLabel, m_alarmTypeLabel, m_alarmThresholdLabel },
        { m_emissivityBox, m_distanceBox, m_reflectTempBox, m_alarmTypeBox, m_alarmThresholdBox }, m_label12);

    m_label11 = makeRule(QStringLiteral("label_11"), contents, false);
    column->addWidget(m_label11, 1);
    column->addItem(new QSpacerItem(68, 126, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The spacer's stretch of 100 against 1 for the rows sends spare height to the bottom and
    // keeps the rows together at the top. addItem() takes no stretch, so it is set by index
    // afterwards.
    column->setStretch(column->count() - 1, 100);

    // The contents have no parent until here, where the scroll area takes ownership. Their layout
    // has to be in place by now: Qt does not show a widget whose layout is added after this call.
    m_scrollArea->setWidget(contents);
}

// Besides the first set-up, resetContents() calls this to put back the titles that
// onUpdateWidget() and fillRuleSection() replace with a notice or a rule's name. QT_TR_NOOP only
// marks the identifiers for translation; tr() looks them up when the method runs.
void ParamSettingDock::setLabelTexts()
{
    const QList<QPair<QLabel*, const char*>> texts {
        { m_publicParamLabel, QT_TR_NOOP("BasicTemperatureMeasnVLdBdID") },
        { m_envTempLabel, QT_TR_NOOP("TheEnvironmentTemperCOFDvJQz") },
        { m_envHumiLabel, QT_TR_NOOP("Humidity") },
        { m_emissivityLabel, QT_TR_NOOP("Emissivity") },
        { m_distanceLabel, QT_TR_NOOP("Distance") },
        { m_reflectTempLabel, QT_TR_NOOP("ReflectingTheTemperaLWgPJKU") },
        { m_alarmTypeLabel, QT_TR_NOOP("AlarmType") },
        { m_alarmThresholdLabel, QT_TR_NOOP("AlarmThreshold") },
    };
    for (const auto& text : texts) {
        text.first->setText(tr(text.second));
        text.first->setToolTip(tr(text.second));
    }
    m_privateParamLabel->SetText(tr("DJAqHjsYlfElxPfHq"));
}

void ParamSettingDock::initUi()
{
    setLabelTexts();

    m_emissivityBox->setEditable(true);
    // The default completer would fill a typed number up to an entry of the list, and the default
    // insert policy would add typed text as a new entry on Enter.
    m_emissivityBox->setCompleter(nullptr);
    m_emissivityBox->setInsertPolicy(QComboBox::NoInsert);
    auto* validator = new QDoubleValidator(kEmissivityLow, kEmissivityHigh, 2, m_emissivityBox);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale());
    m_emissivityBox->lineEdit()->setValidator(validator);
    for (const EmissivityPreset& preset : emissivityPresets()) {
        const QString text = tr(preset.id) + QString::fromLatin1(preset.valueText);
        // setChooseEmissivity() reads the number from the item's data, so the text, which begins
        // with the translated name, never has to be parsed.
        m_emissivityBox->AddItem(text, text, preset.value);
    }
    m_emissivityBox->setToolTip(rangeToolTip(kEmissivityLow, kEmissivityHigh, 2));
    fitListToItems(m_emissivityBox);

    const QLocale locale;
    for (QDoubleSpinBox* box : { m_distanceBox, m_reflectTempBox, m_alarmThresholdBox, m_envTempBox })
        box->setLocale(locale);
    m_envTempBox->setDecimals(1);
    m_distanceBox->setDecimals(1);
    m_reflectTempBox->setDecimals(1);
    m_alarmThresholdBox->setDecimals(1);
    m_envHumiBox->setDecimals(0);
    m_envHumiBox->setRange(0, 100);
    m_envHumiBox->setToolTip(rangeToolTip(0, 100, 0));
    m_envHumiBox->setSuffix(QStringLiteral("%"));

    // The row number has to equal the alarm type. fillRuleSection() finds the row by its data
    // while setAlarmType() takes the row itself as the type, and the two agree only because the
    // rows are added in order from type 0.
    const QVector<const char*>& alarmIds = alarmTypeIds();
    for (int type = 0; type < alarmIds.size(); ++type)
        m_alarmTypeBox->AddItem(tr(alarmIds[type]), tr(alarmIds[type]), type);
    fitListToItems(m_alarmTypeBox);

    const InternationalSetting international;
    applyTempUnit(international.tempUnit());
    applyDistUnit(international.lengthUnit());

    // Comes after the units are applied, because setting a suffix makes a spin box write its text
    // again and the fields should start out empty.
    resetContents();
    m_iMateriaIndex = 0;
    m_iRuleId = 0;
    m_iMateriaType = 1;
}

void ParamSettingDock::initConnection()
{
    // Emissivity has two ways in: picking from the list reports an index, typing ends in the line
    // edit's editingFinished. Both lead to storeEmissivity().
    connect(m_emissivityBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ParamSettingDock::setChooseEmissivity);
    connect(m_emissivityBox->lineEdit(), &QLineEdit::editingFinished, this, &ParamSettingDock::setManualEmissivity);
    connect(m_distanceBox, &QDoubleSpinBox::editingFinished, this, &ParamSettingDock::setDistance);
    connect(m_reflectTempBox, &QDoubleSpinBox::editingFinished, this, &ParamSettingDock::setReflectTemp);
    connect(m_envTempBox, &QDoubleSpinBox::editingFinished, this, &ParamSettingDock::setEnvTemp);
    connect(m_envHumiBox, &QDoubleSpinBox::editingFinished, this, &ParamSettingDock::setEnvHumidity);
    connect(m_alarmThresholdBox, &QDoubleSpinBox::editingFinished, this, &ParamSettingDock::setAlarmThreshold);
    connect(m_alarmTypeBox, &QComboBox::currentTextChanged, this, &ParamSettingDock::setAlarmType);
    // Seen before the fields act on Enter or on leaving: an out-of-range
    // number would otherwise stay on screen unapplied, or be corrected
    // without a word.
    for (QWidget* field : std::initializer_list<QWidget*> { m_emissivityBox, m_emissivityBox->lineEdit(), m_distanceBox,
             m_reflectTempBox, m_envTempBox, m_envHumiBox, m_alarmThresholdBox })
        field->installEventFilter(this);
    if (MainFrameServices* frame = MainFrameServices::instance()) {
        PreferencesDialog* preferences = frame->preferencesDialog();
        connect(preferences, &PreferencesDialog::signalTempUnitChanged, this, &ParamSettingDock::onUpdateTempUnit);
        connect(preferences, &PreferencesDialog::signalDistUnitChanged, this, &ParamSettingDock::onUpdateDistUnit);
    }
}

void ParamSettingDock::setRange(QDoubleSpinBox* box, const QPair<double, double>& range, int decimals)
{
    box->setToolTip(rangeToolTip(range.first, range.second, decimals));
    // A narrower range can change the value in the box. That stores nothing, because the dock
    // listens to editingFinished, which changes made by code do not emit.
    box->setRange(range.first, range.second);
}

void ParamSettingDock::applyTempUnit(int unit)
{
    const QString suffix = unitSuffix(temperatureUnitName(unit));
    for (QDoubleSpinBox* box : { m_envTempBox, m_alarmThresholdBox, m_reflectTempBox })
        box->setSuffix(suffix);
    setRange(m_reflectTempBox, temperatureRangeIn(kReflectTempLow, kReflectTempHigh, unit), 1);
    // These threshold limits are provisional. When a picture's rule has its alarm on,
    // fillRuleSection() replaces them with the limits for that picture.
    setRange(m_alarmThresholdBox, temperatureRangeIn(kReflectTempLow, kReflectTempHigh, unit), 1);
    setRange(m_envTempBox, temperatureRangeIn(kEnvTempLow, kEnvTempHigh, unit), 1);
}

void ParamSettingDock::applyDistUnit(int unit)
{
    m_distanceBox->setSuffix(unitSuffix(lengthUnitName(unit)));
    setRange(m_distanceBox, lengthRangeIn(kDistanceLow, kDistanceHigh, unit), 1);
}

// Empties the fields without signals and forgets what they showed. Until rememberShown() runs
// again, movedFromShown() counts every spin box as moved, and a refused number is cleared instead
// of being put back.
void ParamSettingDock::resetContents()
{
    setLabelTexts();
    m_publicParamLabel->setWordWrap(false);
    {
        const QSignalBlocker blocker(m_emissivityBox);
        m_emissivityBox->setEditText(QString());
    }
    for (QDoubleSpinBox* box : { m_distanceBox, m_reflectTempBox, m_envTempBox, m_envHumiBox, m_alarmThresholdBox }) {
        const QSignalBlocker blocker(box);
        box->clear();
    }
    m_shownValues.clear();
    m_shownEmissivity.clear();
}

void ParamSettingDock::onResetWidget()
{
    resetContents();
}

void ParamSettingDock::showThreshold(bool shown)
{
    m_alarmThresholdLabel->setVisible(shown);
    m_alarmThresholdBox->setVisible(shown);
}

// Refills the dock for one picture and rule: the fields are emptied, the rows shown or hidden by
// picture type, the values written, and the result remembered as the state against which edits are
// judged.
void ParamSettingDock::onUpdateWidget(int iMateriaIndex, int iRuleId)
{
    resetContents();
    // The blockers live until the method returns, by whichever path, so filling the fields is not
    // taken for user edits and written back to the picture.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject* field : std::initializer_list<QObject*> { m_emissivityBox, m_distanceBox, m_reflectTempBox,
             m_envTempBox, m_envHumiBox, m_alarmTypeBox, m_alarmThresholdBox })
        blockers.push_back(std::make_unique<QSignalBlocker>(field));

    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager || !manager->isMaterialTakedExist(iMateriaIndex)) {
        // Without a picture the fields stay empty and the rows keep the visibility they had.
        m_iMateriaType = 1;
        m_iMateriaIndex = -1;
        return;
    }
    m_iMateriaIndex = iMateriaIndex;
    m_iMateriaType = manager->getMaterialTakedType(iMateriaIndex);

    const QList<QWidget*> publicSection { m_publicParamLabel, m_envTempLabel, m_envHumiLabel, m_envTempBox,
        m_envHumiBox, m_label10, m_label6 };
    const QList<QWidget*> cameraRuleRows { m_emissivityLabel, m_distanceLabel, m_reflectTempLabel, m_emissivityBox,
        m_distanceBox, m_reflectTempBox };
    const QList<QWidget*> alarmRows { m_privateParamLabel, m_alarmTypeLabel, m_alarmTypeBox, m_label11, m_label12 };
    auto setShown = [](const QList<QWidget*>& widgets, bool shown) {
        for (QWidget* w : widgets)
            w->setVisible(shown);
    };

    if (m_iMateriaType == MaterialTakedManager::TrailerTaked) {
        HotPicMaterialTaked* picture = manager->getHotPicMaterialTaked(iMateriaIndex);
        if (!picture)
            return;
        // A rule the picture does not have falls back to rule 0, the whole-picture rule.
        m_iRuleId = picture->getRule(iRuleId) ? iRuleId : 0;
        setShown(publicSection, false);
        setShown(cameraRuleRows, false);
        setShown(alarmRows, true);
        // This kind of picture has fixed threshold limits, and with camera false the hidden
        // measuring fields are left empty. The radiometric branch below derives the limits from
        // the picture's own parameters.
        fillRuleSection(*picture, { kTrailerThresholdLow, kTrailerThresholdHigh }, false);
    } else if (m_iMateriaType == MaterialTakedManager::RadiometricTaked) {
        OfflinePicMaterialTaked* picture = manager->getOfflinePicMaterialTaked(iMateriaIndex);
        if (!picture) {
            qDebug("Not Find iMateriaIndex");
            return;
        }
        m_iRuleId = picture->getRule(iRuleId) ? iRuleId : 0;
        setShown(publicSection, true);
        setShown(cameraRuleRows, true);
        setShown(alarmRows, true);
        fillRuleSection(*picture, pictureTemperatureRange(picture->getThermalParam()), true);
    } else {
        m_publicParamLabel->setText(tr("ConfigurableParameteVsbZzojO"));
        // The notice is longer than the dock is wide; the section title it
        // replaces stays on one line.
        m_publicParamLabel->setWordWrap(true);
        m_publicParamLabel->setVisible(true);
        // The first widget of publicSection is the title that now shows the notice, so it is
        // skipped here and has to stay first in that list.
        setShown(publicSection.mid(1), false);
        setShown(cameraRuleRows, false);
        setShown(alarmRows, false);
        showThreshold(false);
    }
    // Has to come after the last field is filled: a value set later would look like an edit by the
    // user.
    rememberShown();
}

// Writes the values of rule m_iRuleId into the fields, converted from Celsius and metres to the
// user's units. The caller must have blocked the fields' signals and chosen m_iRuleId. With camera
// false only the name and the alarm fields are filled.
void ParamSettingDock::fillRuleSection(
    MaterialTaked& picture, const QPair<double, double>& thresholdRange, bool camera)
{
    Rule* rule = picture.getRule(m_iRuleId);
    if (!rule) {
        qDebug("Not Find m_iRuleId");
        return;
    }
    const RuleParam param = rule->getRuleParam();
    const InternationalSetting international;
    const int tempUnit = international.tempUnit();
    const QString name = QString::fromUtf8(param.name);
    m_privateParamLabel->SetText(tr("DJAqHjsYlfElxPfHq") + QLatin1Char('-') + name);
    if (camera) {
        const ThermalParam thermal = picture.getThermalParam();
        // A preset chosen earlier must be choosable again.
        m_emissivityBox->setCurrentIndex(-1);
        // Follows setCurrentIndex(-1), which empties the edit text. The number is written by the
        // user's locale, so 0.95 reads 0,95 where a decimal comma is used, and
        // setManualEmissivity() parses it by the same locale.
        m_emissivityBox->setEditText(QLocale().toString(double(param.fRuleEmissivity), 'f', 2));
        m_distanceBox->setValue(convertLength(param.distance, InternationalSetting::Metric, international.lengthUnit()));
        m_reflectTempBox->setValue(convertTemperature(param.reflectedTemp, InternationalSetting::Celsius, tempUnit));
        m_envTempBox->setValue(convertTemperature(thermal.ambientTemp, InternationalSetting::Celsius, tempUnit));
        m_envHumiBox->setValue(thermal.humidity);
        if (!isValidEmissivity(param.fRuleEmissivity))
            m_emissivityBox->setEditText(kInvalidValueText);
        // The stored values are tested, not those in the boxes, because setValue() forces a number
        // into the range: a humidity of 150 would stand in its box as 100.
        for (const auto& shown : { qMakePair(m_distanceBox, isValidDistance(param.distance)),
                 qMakePair(m_reflectTempBox, isValidTemperature(param.reflectedTemp)),
                 qMakePair(m_envTempBox, isValidTemperature(thermal.ambientTemp)),
                 qMakePair(m_envHumiBox, isValidHumidity(thermal.humidity)) }) {
            if (!shown.second)
                showInvalid(shown.first);
        }
    }
    const bool point = rule->getType() == PointRule;
    // A point has no span to watch.
    m_alarmTypeBox->setItemEnable(m_alarmTypeBox->findData(AlarmSpanAbove), !point);
    m_alarmTypeBox->setItemEnable(m_alarmTypeBox->findData(AlarmSpanBelow), !point);
    // An alarm type with no row gives index -1 and leaves nothing chosen. The box's signals are
    // blocked, so setAlarmType() does not run and the tool tip has to be set here.
    m_alarmTypeBox->setCurrentIndex(m_alarmTypeBox->findData(param.alarmType));
    // The field may be narrower than the longest type: its tool tip says it whole.
    m_alarmTypeBox->setToolTip(m_alarmTypeBox->currentText());
    if (param.alarmType == AlarmOff) {
        showThreshold(false);
    } else {
        m_alarmThresholdLabel->setVisible(true);
        // With the alarm on, the range is set before the value further down; otherwise the limits
        // of the picture shown before could cut the new threshold.
        setRange(m_alarmThresholdBox, temperatureRangeIn(thresholdRange.first, thresholdRange.second, tempUnit), 1);
        m_alarmThresholdBox->setVisible(true);
    }
    m_alarmThresholdBox->setValue(convertTemperature(param.alarmThreshold, InternationalSetting::Celsius, tempUnit));
}

void ParamSettingDock::rememberShown()
{
    // The values are read back from the boxes, after rounding and clamping, so that later
    // comparisons are like with like. A distance of 1.26 m shows as 1.3 m; leaving that field
    // untouched compares 1.3 with 1.3, and the picture keeps its 1.26.
    for (QDoubleSpinBox* box : { m_distanceBox, m_reflectTempBox, m_envTempBox, m_envHumiBox, m_alarmThresholdBox })
        m_shownValues.insert(box, box->value());
    m_shownEmissivity = m_emissivityBox->currentText();
}

// Puts the last accepted value back when the field holds a number outside its range, shows a tool
// tip, and returns true. The signals are blocked while the value is restored, so the correction
// itself does not count as an edit.
bool ParamSettingDock::refuseOutOfRange(QWidget* field)
{
    if (field == m_emissivityBox || field == m_emissivityBox->lineEdit()) {
        bool ok = false;
        const double value = QLocale().toDouble(m_emissivityBox->lineEdit()->text().trimmed(), &ok);
        // Text that is no number, such as a preset's name with its value, is not out of range and
        // is left alone.
        if (!ok || (value >= kEmissivityLow && value <= kEmissivityHigh))
            return false;
        const QSignalBlocker blocker(m_emissivityBox);
        m_emissivityBox->setEditText(m_shownEmissivity);
        field = m_emissivityBox;
    } else {
        auto* box = qobject_cast<RangeSpinBox*>(field);
        if (box == nullptr || !box->holdsOutOfRange())
            return false;
        const QSignalBlocker blocker(box);
        const auto shown = m_shownValues.constFind(box);
        // A box without a remembered value, as after resetContents(), has nothing to go back to
        // and is emptied.
        if (shown != m_shownValues.cend())
            box->setValue(shown.value());
        else
            box->clear();
    }
    Velkit::CToolTip::showText(field->mapToGlobal(QPoint(0, 15)), tr("ParameterOutOfRange"), field);
    return true;
}

bool ParamSettingDock::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QWidget*>(watched);
    if (field != nullptr) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Returning true swallows the key, so the field does not finish its edit with the
            // number just refused. Enter on an acceptable value goes on to the field as usual.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && refuseOutOfRange(field))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            // The field still loses the focus, now holding the value in force.
            refuseOutOfRange(field);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ParamSettingDock::movedFromShown(QDoubleSpinBox* box) const
{
    const auto it = m_shownValues.constFind(box);
    // Exact comparison is enough, since both numbers come from value() of the same box. A box that
    // has no entry counts as moved.
    return it == m_shownValues.cend() || it.value() != box->value();
}

// Gives the picture an edit may be written to, or null when there is no manager, the picture type
// does not allow the edit, or the index finds nothing. Trailer pictures pass only with
// trailerAllowed, which the alarm type and threshold slots set.
MaterialTaked* ParamSettingDock::editablePicture(bool trailerAllowed) const
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager) {
        qDebug("MaterialTakedManagerPtr is nullptr!");
        return nullptr;
    }
    if (m_iMateriaType != MaterialTakedManager::RadiometricTaked
        && !(trailerAllowed && m_iMateriaType == MaterialTakedManager::TrailerTaked)) {
        qDebug("m_iMateriaType is NOT SUPPORT!");
        return nullptr;
    }
    MaterialTaked* picture = manager->analysedPicture(m_iMateriaIndex);
    if (!picture)
        qDebug("m_iMateriaIndex is UnExit!");
    return picture;
}

// Accepts a null picture and then returns null, so callers can chain the two lookups and test only
// the rule: a rule that was found implies a picture.
Rule* ParamSettingDock::editableRule(MaterialTaked* picture) const
{
    Rule* rule = picture ? picture->getRule(m_iRuleId) : nullptr;
    if (picture && !rule)
        qDebug("m_iRuleId is UnExit!");
    return rule;
}

void ParamSettingDock::storeRuleChange(MaterialTaked* picture, Rule* rule, const RuleParam& param)
{
    // Copied before the rule is overwritten, because the test below needs the old measuring values
    // to see whether one of them changed.
    const RuleParam before = rule->getRuleParam();
    rule->setRuleParam(param);
    if (m_iMateriaType == MaterialTakedManager::RadiometricTaked)
        picture->setModified(true);
    // The whole-picture rule's measuring parameters are the picture's own.
    if (m_iRuleId == 0
        && (before.fRuleEmissivity != param.fRuleEmissivity || before.distance != param.distance
            || before.reflectedTemp != param.reflectedTemp)) {
        // The structure is read whole, changed in three fields and written back, so the ambient
        // temperature and humidity keep their values. A change of rule 0's alarm alone does not
        // come this far.
        ThermalParam thermal = picture->getThermalParam();
        thermal.emissivity = param.fRuleEmissivity;
        thermal.distance = param.distance;
        thermal.reflectedTemp = param.reflectedTemp;
        picture->setThermalParam(thermal);
    }
    // Emitted last, when the rule and, for rule 0, the picture's own parameters already agree.
    emit signalChangeTAParam();
}

void ParamSettingDock::storeEmissivity(float value)
{
    MaterialTaked* picture = editablePicture(false);
    Rule* rule = editableRule(picture);
    if (!rule)
        return;
    RuleParam param = rule->getRuleParam();
    // Without a real change nothing is written and no signal goes out.
    if (!isChange(value, param.fRuleEmissivity))
        return;
    param.fRuleEmissivity = value;
    storeRuleChange(picture, rule, param);
}

void ParamSettingDock::setChooseEmissivity(int index)
{
    Q_UNUSED(index)
    const QVariant data = m_emissivityBox->currentData(Qt::UserRole);
    // With no item chosen, at index -1, the data is invalid and the stored emissivity stays as it
    // is.
    if (!data.isValid())
        return;
    storeEmissivity(data.toFloat());
}

void ParamSettingDock::setManualEmissivity()
{
    const QString text = m_emissivityBox->lineEdit()->text();
    // editingFinished comes on Enter and again when the field loses the focus. The comparison
    // stops the second call, and also the case of a field that was entered and left unchanged.
    if (text == m_shownEmissivity)
        return;
    MaterialTaked* picture = editablePicture(false);
    Rule* rule = editableRule(picture);
    if (!rule)
        return;
    qDebug() << "ruleParam.fRuleEmissivity is" << rule->getRuleParam().fRuleEmissivity;
    bool ok = false;
    const float value = QLocale().toFloat(text, &ok);
    if (!ok)
        return;
    // Only text that parsed as a number gets here. It becomes the text refuseOutOfRange() restores
    // after a later bad entry.
    m_shownEmissivity = text;
    storeEmissivity(value);
}

void ParamSettingDock::storeRuleValue(
    QDoubleSpinBox* box, bool trailerAllowed, float RuleParam::*field, double (*toStored)(double))
{
    if (!movedFromShown(box))
        return;
    MaterialTaked* picture = editablePicture(trailerAllowed);
    Rule* rule = editableRule(picture);
    if (!rule)
        return;
    RuleParam param = rule->getRuleParam();
    const double stored = toStored(box->value());
    // Compared again in the stored unit, since a number that moved in the box may still amount to
    // the value the rule already has.
    if (!isChange(stored, param.*field))
        return;
    param.*field = float(stored);
    m_shownValues[box] = box->value();
    storeRuleChange(picture, rule, param);
}

// The counterpart of storeRuleValue() for values that belong to the picture and not to a rule, so
// no rule is looked up. Trailer pictures are refused.
void ParamSettingDock::storePictureValue(QDoubleSpinBox* box, float ThermalParam::*field, double (*toStored)(double))
{
    if (!movedFromShown(box))
        return;
    MaterialTaked* picture = editablePicture(false);
    if (!picture)
        return;
    ThermalParam thermal = picture->getThermalParam();
    const double stored = toStored(box->value());
    if (!isChange(stored, thermal.*field))
        return;
    thermal.*field = float(stored);
    // Remembered before the signal is emitted, so that the dock already counts this value as shown
    // when receivers react.
    m_shownValues[box] = box->value();
    picture->setThermalParam(thermal);
    emit signalChangeTAParam();
}

void ParamSettingDock::setDistance()
{
    storeRuleValue(m_distanceBox, false, &RuleParam::distance, metresFromShown);
}

void ParamSettingDock::setReflectTemp()
{
    storeRuleValue(m_reflectTempBox, false, &RuleParam::reflectedTemp, celsiusFromShown);
}

void ParamSettingDock::setAlarmThreshold()
{
    // Trailer pictures are allowed here, because their rules show the alarm fields too.
    storeRuleValue(m_alarmThresholdBox, true, &RuleParam::alarmThreshold, celsiusFromShown);
}

void ParamSettingDock::setAlarmType(QString alarmType)
{
    m_alarmTypeBox->setToolTip(alarmType);
    MaterialTaked* picture = editablePicture(true);
    Rule* rule = editableRule(picture);
    if (!rule)
        return;
    int type = -1;
    // The signal brings only the text, so the row is searched for by it, and the row number is the
    // type. Text that matches no row leaves type at -1, and nothing is stored.
    for (int row = 0; row < m_alarmTypeBox->count(); ++row) {
        if (m_alarmTypeBox->itemText(row) == alarmType) {
            type = row;
            break;
        }
    }
    if (type < 0)
        return;
    RuleParam param = rule->getRuleParam();
    if (param.alarmType == type)
        return;
    param.alarmType = type;
    // The threshold has a meaning only while an alarm is on, so its row follows the new type at
    // once.
    showThreshold(type != AlarmOff);
    storeRuleChange(picture, rule, param);
}

void ParamSettingDock::setEnvTemp()
{
    storePictureValue(m_envTempBox, &ThermalParam::ambientTemp, celsiusFromShown);
}

void ParamSettingDock::setEnvHumidity()
{
    // Humidity is a percentage both on screen and in the picture, so it passes through unchanged.
    // The lambda captures nothing and therefore converts to the plain function pointer the
    // parameter needs.
    storePictureValue(m_envHumiBox, &ThermalParam::humidity, [](double percent) { return percent; });
}

void ParamSettingDock::onUpdateTempUnit(
    InternationalSetting::TempUnitEnum previous, InternationalSetting::TempUnitEnum current)
{
    Q_UNUSED(previous)
    applyTempUnit(current);
    // Runs after the new suffix and ranges are set. The fields are refilled from the stored
    // Celsius values instead of converting the numbers on screen, so changing units back and forth
    // adds no rounding; text typed but not yet stored is dropped.
    onUpdateWidget(m_iMateriaIndex, m_iRuleId);
}

void ParamSettingDock::onUpdateDistUnit(
    InternationalSetting::MetricSystemEnum previous, InternationalSetting::MetricSystemEnum current)
{
    Q_UNUSED(previous)
    applyDistUnit(current);
    // As with temperatures, the new range has to be in place first, or the converted distance
    // would be cut to the limits of the old unit.
    onUpdateWidget(m_iMateriaIndex, m_iRuleId);
}

} // namespace Zentho
