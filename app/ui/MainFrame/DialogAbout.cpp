/*
 * Shows the program's name, version and build, with a button that opens the open source licences
 * in the desktop's own application. The constructor first has the content area built, then fills
 * the two value labels and connects the button, which exist only after that step. The licences are
 * looked up on each click, not when the dialog opens.
 */
#include "DialogAbout.h"

#include "AppVersion.h"
#include "CLabel.h"
#include "CPushButton.h"
#include "CWarningDlg.h"
#include "Folders.h"
#include "TServer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QUrl>

namespace Zentho
{

namespace
{

// Texts of the content area are looked up in the "AboutClass" translation context, while tr() uses
// the class's own. Moving a text from one to the other loses its translation.
QString formText(const char* text)
{
    return QCoreApplication::translate("AboutClass", text);
}

const QString kLicensesEntry = QStringLiteral("Open Source Software Licenses");

} // namespace

DialogAbout::DialogAbout(QWidget* parent)
    : Velkit::CBaseDialogWithBottom(parent)
{
    setupUi();
    SetTitle(tr("About"));
    SetCloseBtnVisible(true);
    SetConfirmBtnVisible(false);
    SetCancelBtnText(tr("QBZjHyJHmsJHnsBnOr"));

    // The cast gives null when the application object is not a TServer; the name then comes from
    // Qt's application name.
    auto* server = qobject_cast<TServer*>(QCoreApplication::instance());
    const QString name = server ? server->appName() : QCoreApplication::applicationName();
    const QString build = QStringLiteral("c2");
    // For a name N, version text V and build text B, this label reads "N V c2" and the next one "V
    // c2 B".
    m_softwareNameVarLabel->setText(name + QLatin1Char(' ') + appVersionText() + QLatin1Char(' ') + build);
    m_versionVarLabel->setText(appVersionText() + QLatin1Char(' ') + build + QLatin1Char(' ') + appBuildText());
    connect(m_detailBtn, &QPushButton::clicked, this, &DialogAbout::onShowOpenSourceSoftwareLicenses);
    setFixedSize(460, 230);
}

DialogAbout::~DialogAbout() = default;

void DialogAbout::setupUi()
{
    QWidget* content = GetSetUpUiWidget();
    if (content->objectName().isEmpty())
        content->setObjectName(QStringLiteral("AboutClass"));
    content->resize(533, 197);
    content->setWindowTitle(formText("About"));
    auto* grid = new QGridLayout(content);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    // Read before they are replaced: only left and top are fixed, while right and bottom keep what
    // the layout had. Defaults of 11 all round would give 40, 12, 11, 11.
    const QMargins defaults = grid->contentsMargins();
    grid->setContentsMargins(40, 12, defaults.right(), defaults.bottom());

    // The content widget owns each label as its parent. The two value labels start empty and get
    // their text in the constructor.
    auto label = [content](const char* name, const QString& text) {
        auto* created = new Velkit::CLabel(content);
        created->setObjectName(QLatin1String(name));
        created->setText(text);
        return created;
    };
    Velkit::CLabel* nameTitle = label("label_4", formText("Name"));
    nameTitle->setMinimumWidth(16);
    Velkit::CLabel* versionTitle = label("label", formText("Version"));
    Velkit::CLabel* licenceTitle = label("label_3", formText("OpenSourceLicense"));
    for (Velkit::CLabel* title : { nameTitle, versionTitle, licenceTitle })
        title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_softwareNameVarLabel = label("softwareNameVarLabel", QString());
    m_versionVarLabel = label("versionVarLabel", QString());
    grid->addWidget(nameTitle, 0, 0);
    grid->addWidget(m_softwareNameVarLabel, 0, 1);
    grid->addWidget(versionTitle, 1, 0);
    grid->addWidget(m_versionVarLabel, 1, 1);
    grid->addWidget(licenceTitle, 2, 0);

    // Created without a parent; addLayout() below hands it to the grid.
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(6);
    m_detailBtn = new Velkit::CPushButton(content);
    m_detailBtn->setObjectName(QStringLiteral("detailBtn"));
    m_detailBtn->setMinimumWidth(75);
    m_detailBtn->setIconSize(QSize(16, 16));
    m_detailBtn->setProperty("m_textPadding", 16);
    m_detailBtn->setText(formText("Detail"));
    row->addWidget(m_detailBtn);
    // The expanding spacer takes the spare width, which keeps the button at the left.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(row, 2, 1);
}

// The path is joined without a separator, so the folder text has to end with one. The existence
// test runs first and skips the opening when it fails; a missing entry and a refused opening lead
// to the same message.
void DialogAbout::onShowOpenSourceSoftwareLicenses()
{
    // A missing entry is told at once, not left to a desktop helper that
    // fails out of sight.
    const QString path = appFolder() + kLicensesEntry;
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Velkit::CWarningDlg::ShowMessageInfo(tr("PromptU8IQO549"), tr("OpeningTheOpenSourceZtrbPwwO"), this);
}

} // namespace Zentho
