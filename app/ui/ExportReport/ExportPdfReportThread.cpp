// The report writer's run, the title page, the two report arrangements and
// the picture pass that reads and measures the opened pictures.
#include "ExportPdfReportThread.h"

#include "ColouringRange.h"
#include "Common.h"
#include "HotPicAnlyzAlgo.h"
#include "HotPicMaterialTaked.h"
#include "InternationalSetting.h"
#include "MaterialTakedManager.h"
#include "OfflinePicAnlyzAlgo.h"
#include "OfflinePicMaterialTaked.h"
#include "ReportPictureValues.h"

#include <QFile>
#include <QLocale>

#include <cmath>
#include <memory>

// The templates are compiled into this static library; their registration
// must be asked for by name, or the linker drops it.
static void initReportTemplates()
{
    // The macro declares an external function and cannot be used inside a namespace, which is why
    // this helper stands at global scope.
    Q_INIT_RESOURCE(ExportReportTemplates);
}

namespace Zentho
{

namespace
{

// Ends with a slash, so file names are appended directly.
const QString kTemplateFolder = QStringLiteral(":/Editor/ExportReportWidget/Images/ExportReportWidget/");
// An upper limit only: a lower logo keeps its own size on the title page.
constexpr int kTitleLogoHeight = 108;
constexpr int kLogoCellWidth = 100;
// The boxes pictures are drawn in: the fixed layout's two pictures side by
// side, the sectioned layout's thermal picture and its plain pictures.
constexpr QSize kFixedPictureBox(238, 216);
constexpr QSize kSectionedPictureBox(248, 240);
constexpr QSize kPlainPictureBox(268, 240);

// Quotes are replaced as well as angle brackets and ampersands, so the result also fits inside a
// quoted attribute such as src.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Half away from zero, in single precision.
int roundedSize(float value)
{
    return int(std::round(value));
}

// A picture drawn as large as fits the box, in its own proportions, so
// that a thermogram is never squeezed; one that could not be read keeps the
// box.
void fitPicture(ReportPicItem& item, const QSize& picture, const QSize& box)
{
    // A 640 by 480 picture in the 238 by 216 box becomes 238 by 178. One of 160 by 120 gets the
    // same size, so small pictures are enlarged.
    const QSize size = picture.isEmpty() ? box : picture.scaled(box, Qt::KeepAspectRatio);
    item.width = size.width();
    item.height = size.height();
}

// The opened picture of an id, with its rules measured on this thread. The
// analysis object lives as long as the caller keeps it.
MaterialTaked* measuredPicture(const MaterialTakedManager& manager, int id, std::unique_ptr<PicAnlyzAlgo>& analysis)
{
    // The result is null when the id has no open picture. For a type other than the two thermal
    // ones analysis stays null, and the callers take that as the sign of a photo without
    // temperatures.
    MaterialTaked* picture = nullptr;
    switch (manager.getMaterialTakedType(id)) {
    case MaterialTakedManager::RadiometricTaked:
        picture = manager.getOfflinePicMaterialTaked(id);
        analysis = std::make_unique<OfflinePicAnlyzAlgo>(id);
        break;
    case MaterialTakedManager::TrailerTaked:
        picture = manager.getHotPicMaterialTaked(id);
        analysis = std::make_unique<HotPicAnlyzAlgo>(id);
        break;
    default:
        picture = manager.getPicMaterialTaked(id);
        break;
    }
    if (analysis)
        analysis->measureAllRules();
    return picture;
}

// The strip name of a radiometric or trailer picture's palette; false when
// the picture is not open.
template <typename Taked> bool paletteNameOf(const Taked* picture, QString& name)
{
    // On false the name is left untouched. A template serves here because the two picture classes
    // are reached through different pointer types.
    if (picture == nullptr)
        return false;
    const auto param = picture->getImageParam();
    name = reportPaletteName(param.colorCode, param.highlightOn);
    return true;
}

ReportPicItem paragraph(const QString& text, const QString& styleClass, const QString& align)
{
    ReportPicItem item;
    item.builderId = Paragraph;
    item.text = text;
    item.paragraphClass = styleClass;
    item.align = align;
    return item;
}

} // namespace

ExportPdfReportThread::ExportPdfReportThread(QObject* parent)
    : QThread(parent)
{
    // Must come before run() opens a template, since the default paths below point into these
    // resources.
    initReportTemplates();
    // The index is the template id less one: id 1, the fixed layout, reads ReportTemplate3.txt and
    // id 2, the sectioned layout, reads ReportTemplate2.txt.
    m_templateFiles[0] = kTemplateFolder + QStringLiteral("ReportTemplate3.txt");
    m_templateFiles[1] = kTemplateFolder + QStringLiteral("ReportTemplate2.txt");
}

ExportPdfReportThread::~ExportPdfReportThread() = default;

// Call it while the thread is not running: run() reads the job and rewrites the output path
// without a lock.
void ExportPdfReportThread::setJob(const QString& outputPath, const ReportExportInfo& job)
{
    m_outputPath = outputPath;
    m_job = job;
}

// Ids other than 1 and 2 are ignored, which keeps the index within the array.
void ExportPdfReportThread::setTemplateFile(int templateId, const QString& path)
{
    if (templateId == 1 || templateId == 2)
        m_templateFiles[templateId - 1] = path;
}

// Resets the state of the last run, picks the format, builds the HTML, which saves the pictures on
// the way, and then writes the document. Every path ends in the one signal at the bottom.
void ExportPdfReportThread::run()
{
    // Runs on this thread before any work, and holds the report back until it returns.
    if (m_runGate)
        m_runGate();
    // The object can be started again, so the cells, logo, palette strips and failure of an
    // earlier run must not leak into this one.
    m_layout.clear();
    m_logoLoaded = false;
    m_logo = QImage();
    m_strips.clear();
    m_failedPicture.clear();
    m_failedPictureCause = WriteFailure::Unknown;
    {
        // The units are read once, so all pictures of a report use the same ones even if the
        // settings change meanwhile. The block ends the life of the settings object straight
        // after.
        InternationalSetting international;
        m_tempUnit = international.tempUnit();
        m_lengthUnit = international.lengthUnit();
    }

    // Any suffix other than ".doc" is written as PDF. The casts give both branches the common base
    // type that the conditional operator needs.
    FormatStrategy* strategy = m_job.suffix == QLatin1String(".doc") ? static_cast<FormatStrategy*>(&m_docStrategy)
                                                                      : static_cast<FormatStrategy*>(&m_pdfStrategy);
    // Must precede the building: resFile() and the picture sources in the HTML both ask the
    // context for their paths.
    m_context.setStrategy(strategy, m_job);

    bool succeeded = false;
    // Without an output path nothing is built or written, and the signal reports failure.
    if (!m_outputPath.isEmpty()) {
        // Stays empty for a template id other than 1 or 2, which the check below then treats as a
        // failed report.
        QString html;
        if (m_job.templateId == 1)
            html = buildFixedReport();
        else if (m_job.templateId == 2)
            html = buildSectionedReport();
        if (html.isEmpty() || !m_failedPicture.isEmpty()) {
            // An empty document is no report, nor one that lacks a picture
            // it shows: nothing is written, and the file that was meant is
            // named.
            m_outputPath = m_context.reportFilePath();
        } else {
            succeeded = m_context.exportHtml(html);
            // The path reported is the one the strategy wrote to, not the one handed to setJob().
            m_outputPath = m_context.filePath();
        }
    }
    // Emitted on the worker thread; by Qt's default connection type, a receiver living in another
    // thread gets it through its event loop.
    emit signalExportReportFinished(m_outputPath, succeeded);
}

// The callers count page, table, row and cell from 1, while picture numbers such as k count from
// 0.
void ExportPdfReportThread::setCell(const ReportPicItem& item, int page, int table, int row, int cell)
{
    m_layout.setCell(item, page, table, row, cell);
}

// Where a picture lies on disk: "IR0.png" becomes the report folder followed by "/res/IR0.png".
// The HTML refers to pictures through resourcePrefix() instead.
QString ExportPdfReportThread::resFile(const QString& name) const
{
    return m_context.reportDir() + QStringLiteral("/res") + QLatin1Char('/') + name;
}

// A null image is passed over and does not count as a failure. After the first failed write no
// further picture is written, so the path kept is that of the first failure, and run() then drops
// the whole report.
void ExportPdfReportThread::savePicture(const QImage& image, const QString& name)
{
    if (image.isNull() || !m_failedPicture.isEmpty())
        return;
    const QString path = resFile(name);
    if (!writeReportPicture(image, path)) {
        m_failedPicture = path;
        // Worked out at once, while the disk is still as the write found it. The size is passed as
        // 0, so the room is judged against the fixed minimum of writeFailureAt() alone.
        m_failedPictureCause = writeFailureAt(path, 0);
    }
}

// The flag, not the image, tells whether the file was tried, so a logo that cannot be read is not
// tried again for each page. The reference is to a member that the next run resets.
const QImage& ExportPdfReportThread::logo()
{
    if (!m_logoLoaded) {
        m_logo = QImage(resFile(QStringLiteral("logo.png")));
        m_logoLoaded = true;
    }
    return m_logo;
}

// Puts the title page and the laid-out cells into the template. An empty result means the template
// could not be opened or lacks "</html>"; run() takes it as failure.
QString ExportPdfReportThread::buildDocument(const QString& templatePath, const std::function<void()>& placeCells)
{
    QFile file(templatePath);
    // Text mode turns CR LF into a single LF, which the step back by one character further down
    // relies on.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    const int end = text.lastIndexOf(QLatin1String("</html>"));
    if (end < 0)
        return QString();

    // Fills m_layout and saves the pictures, so it must come before buildLayout(). Coming after
    // the template checks, it writes no pictures for a template that cannot be used.
    placeCells();
    const bool pdf = m_job.suffix != QLatin1String(".doc");
    const QString body = buildTitlePage(m_job) + ReportHtmlBuilder::pageBreak()
        + m_htmlBuilder.buildLayout(m_layout,
            pdf ? ReportHtmlBuilder::SingleCellTables::AsBlocks : ReportHtmlBuilder::SingleCellTables::AsTables);
    // In front of the line end that precedes "</html>".
    const int at = qMax(0, end - 1);
    // For a template ending in "</head>", a line end and "</html>", the body goes directly after
    // "</head>" and the line end then follows "</body>".
    return text.left(at) + QStringLiteral("<body>\n") + body + QStringLiteral("</body>") + text.mid(at);
}

QString ExportPdfReportThread::buildSectionedReport()
{
    return buildDocument(m_templateFiles[1], [this] {
        // Plain pictures share page 1 under a logo of their own, so the first thermal section
        // moves to page 2; without them it starts on page 1.
        int pagesBefore = 0;
        if (!m_job.plainPicturePaths.isEmpty()) {
            placeLogo(1);
            placePlainPictures();
            pagesBefore = 1;
        }
        placePictureSections(pagesBefore);
    });
}

QString ExportPdfReportThread::buildFixedReport()
{
    return buildDocument(m_templateFiles[0], [this] {
        // The whole fixed report is one page. The heading takes table 1, and placeFixedCells()
        // starts at table 3.
        setCell(paragraph(tr("TestReport"), QStringLiteral("TitleHead"), QStringLiteral("center")), 1, 1, 1, 1);
        placeFixedPictures();
    });
}

// Written directly as HTML and not through m_layout, so it has no page number and buildDocument()
// sets it before page 1.
QString ExportPdfReportThread::buildTitlePage(const ReportExportInfo& job)
{
    // Stays empty without a logo or with an unreadable one; the paragraph meant for it is still
    // written.
    QString logoText;
    if (job.hasLogo) {
        const QImage& image = logo();
        if (!image.isNull()) {
            int w = image.width();
            int h = image.height();
            if (h > kTitleLogoHeight) {
                // A logo of 400 by 216 becomes 200 by 108. Only the height is limited, so a wide,
                // low logo keeps its full width.
                w = roundedSize(float(w) / float(h) * float(kTitleLogoHeight));
                h = kTitleLogoHeight;
            }
            logoText = QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"\" />")
                           .arg(escaped(m_context.resourcePrefix() + QStringLiteral("/logo.png")), QString::number(w),
                               QString::number(h));
        }
    }
    // tr() gets a variable here, which the translation tools cannot collect, so the captions are
    // marked with QT_TR_NOOP where they are passed in.
    auto label = [](const char* caption) { return tr("cpcDmDls").arg(tr(caption)); };
    // Used three times, and filled first with further markers: the first use turns %1 and %2 into
    // %2 and %3, which the last arg() call replaces with a caption and its text.
    const QString author = QStringLiteral("   <p class=\"AuthorInfo\"><span class=\"AuthorInfo\">%1 </span>"
                                          "<span class=\"AuthorInfoUnderline\">%2</span></p>\n");
    QString blank20;
    for (int i = 0; i < 5; ++i)
        blank20 += QStringLiteral("   <p class=\"BlankCenter20\"> &nbsp; </p>\n");
    // Markup around the user's texts; they are filled in with the rest in
    // one pass, so a "%2" in a topic stays as typed.
    const QString page = QStringLiteral("<div>\n   <!--logo-->\n   <p class=\"BlankCenter12\"> &nbsp; </p>\n"
                                        "   <p class=\"BlankCenter12\"> %1 </p>\n")
        + blank20 + QStringLiteral("   <!--Author-->\n") + author.arg(QStringLiteral("%2"), QStringLiteral("%3"))
        + author.arg(QStringLiteral("%4"), QStringLiteral("%5")) + author.arg(QStringLiteral("%6"), QStringLiteral("%7"))
        + QStringLiteral("   <p class=\"BlankCenter20\"> &nbsp; </p>\n</div>\n<br>\n");
    // The seven arguments answer to %1 to %7 in order, so a line added to the page must shift both
    // the markers and this list.
    return page.arg(logoText, label(QT_TR_NOOP("TheReportTopickbDlQDBBrL")), job.topic,
        label(QT_TR_NOOP("TheAuthorKppMmhsbnjvzZWpg")), job.author, label(QT_TR_NOOP("XOWwkTXrREGxAizAu")), formatReportDate(job.reportTime));
}

// Fills the only cell of table 1 on the page. Without a readable logo the cell is still placed,
// with its width but no source.
void ExportPdfReportThread::placeLogo(int page)
{
    ReportPicItem item;
    item.builderId = Logo;
    const QImage& image = logo();
    if (!image.isNull()) {
        item.imageSrc = escaped(m_context.resourcePrefix() + QStringLiteral("/logo.png"));
        const float aspect = float(image.width()) / float(image.height());
        // The width is fixed and the height follows: a logo of 200 by 50 has the aspect 4 and is
        // drawn 100 by 25.
        item.height = roundedSize(float(kLogoCellWidth) / aspect);
    }
    item.width = kLogoCellWidth;
    // Every position other than 0 and 2 is centred, unknown values included.
    switch (m_job.logoPosition) {
    case 0:
        item.align = QStringLiteral("right");
        break;
    case 2:
        item.align = QStringLiteral("left");
        break;
    default:
        item.align = QStringLiteral("center");
        break;
    }
    setCell(item, page, 1, 1, 1);
}

void ExportPdfReportThread::placePlainPictures()
{
    for (int i = 0; i < m_job.plainPicturePaths.size(); ++i) {
        const QString name = QStringLiteral("NormalPic%1.png").arg(i);
        const QImage image(m_job.plainPicturePaths.at(i));
        savePicture(image, name);
        ReportPicItem item;
        item.builderId = Picture;
        // Referred to as every other picture is: a ".doc" relative to its
        // own folder, so it can be moved or mailed with its pictures.
        item.imageSrc = escaped(m_context.resourcePrefix() + name);
        fitPicture(item, image.size(), kPlainPictureBox);
        item.pictureIndex = i;
        // Two to a row in table 2: the picture with i = 3 goes to row 2, cell 2.
        setCell(item, 1, 2, 1 + i / 2, 1 + i % 2);
    }
}

// Writes the thermal and the visible picture under the number k and leaves their sizes in two
// members. It must run before the cells of the same picture are placed, as those read the sizes.
void ExportPdfReportThread::savePictureFiles(int k, const ReportPictureData& data)
{
    const QString path = QFile::decodeName(data.source.path);
    // Image data held in the record wins, which includes a rendering put there by readPicture();
    // otherwise the picture file itself is loaded.
    const QImage thermal = data.thermalImage.isEmpty() ? QImage(path) : QImage::fromData(data.thermalImage);
    savePicture(thermal, QStringLiteral("IR%1.png").arg(k));
    // A photo is its own picture: it is shown once, in the thermal cell.
    QImage visible;
    if (data.hasTemperatures)
        visible = data.visibleImage.isEmpty() ? QImage(path) : QImage::fromData(data.visibleImage);
    savePicture(visible, QStringLiteral("DR%1.png").arg(k));
    // A null image has an empty size, for which fitPicture() falls back to the whole box.
    m_thermalSize = thermal.size();
    m_visibleSize = visible.size();
}

// Saves the colour strip of the picture's palette and returns its source for the HTML, already
// escaped. The result is empty when the manager or the picture is gone.
QString ExportPdfReportThread::savePaletteStrip(int materialId)
{
    const MaterialTakedManager* manager = MaterialTakedManager::find();
    if (manager == nullptr)
        return QString();
    QString name = QStringLiteral("bairen");
    switch (manager->getMaterialTakedType(materialId)) {
    case MaterialTakedManager::RadiometricTaked:
        if (!paletteNameOf(manager->getOfflinePicMaterialTaked(materialId), name))
            return QString();
        break;
    case MaterialTakedManager::TrailerTaked:
        // A trailer picture is coloured with a palette of the same codes.
        if (!paletteNameOf(manager->getHotPicMaterialTaked(materialId), name))
            return QString();
        break;
    default:
        break;
    }
    // Pictures with the same palette share one loaded strip for the length of a run.
    auto strip = m_strips.find(name);
    if (strip == m_strips.end())
        strip = m_strips.insert(name, QImage(QStringLiteral(":/Editor/ColorMode/Images/ColorCode/%1.png").arg(name)));
    // The id in the name gives each picture a strip file of its own: palette "bairen" and id 7
    // make "bairen7.png".
    const QString file = name + QString::number(materialId) + QStringLiteral(".png");
    savePicture(*strip, file);
    return escaped(m_context.resourcePrefix() + file);
}

// Word order and month names follow the language setting; languages without a case of their own
// get digits, so 5 March starts with "05.03.".
QString ExportPdfReportThread::formatReportDate(const QDateTime& date)
{
    // The table holds only the marked source texts. They are translated at each use, so the table
    // does not fix a language.
    static const char* const kMonths[12] = { QT_TR_NOOP("fnyohecG"), QT_TR_NOOP("aedAmCDk"),
        QT_TR_NOOP("lqquoGHo"), QT_TR_NOOP("KaZMjiPNkQKeDqgG"), QT_TR_NOOP("vUXLNewZQTqjRWGv"),
        QT_TR_NOOP("yZRZCwKjCwsdUrap"), QT_TR_NOOP("TwZcBRbfxSFoCHH"), QT_TR_NOOP("jaMUyYooxCMRLbeZ"),
        QT_TR_NOOP("YWnDAsnrPJJBWwQA"), QT_TR_NOOP("xqmYBDrmsLzsmRrk"), QT_TR_NOOP("kckknIboMAxzgZnZ"),
        QT_TR_NOOP("MbtwfoVGkxFlREge") };
    const int month = date.date().month();
    // An invalid date has month 0, which would index before the table; it gets an empty name
    // instead.
    const QString monthName = month >= 1 && month <= 12 ? tr(kMonths[month - 1]) : QString();
    const QString day = QString::number(date.date().day());
    const QString year = date.toString(QStringLiteral("yyyy"));
    switch (InternationalSetting().language()) {
    case QLocale::Chinese:
        return year + tr("Year") + monthName + tr("Month") + day + tr("Day0TXWY4Y4");
    case QLocale::English:
    case QLocale::NorwegianBokmal:
        return monthName + QLatin1Char(' ') + day + QLatin1Char(' ') + year + QLatin1Char(' ');
    default:
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    }
}

// Gives each picture found a page of its own and numbers it by k. With one page before, k = 0 goes
// to page 2 and k = 1 to page 3.
void ExportPdfReportThread::placePictureSections(int pagesBefore)
{
    // Looked up once: without the manager no picture is placed.
    const MaterialTakedManager* manager = MaterialTakedManager::find();
    if (manager == nullptr)
        return;
    int k = 0;
    for (int id : m_job.materialIds) {
        // Declared inside the loop so that the analysis lives until the cells of its picture are
        // placed and is released before the next one is measured.
        std::unique_ptr<PicAnlyzAlgo> analysis;
        const MaterialTaked* picture = measuredPicture(*manager, id, analysis);
        if (picture == nullptr)
            continue;
        const ReportPictureData data = readPicture(*manager, id, *picture, analysis != nullptr);
        savePictureFiles(k, data);
        const ReportPictureValues values(data, m_tempUnit, m_lengthUnit);
        placeSectionedCells(k + pagesBefore + 1, k, id, data, values);
        // Counts only the pictures placed, so an id that is no longer open leaves neither an empty
        // page nor a gap in the file numbers.
        ++k;
    }
}

// Joins what the picture holds with what the job knows of it. The measured flag becomes
// hasTemperatures, which decides later whether strips, ranges and measurements are shown.
ReportPictureData ExportPdfReportThread::readPicture(
    const MaterialTakedManager& manager, int id, const MaterialTaked& picture, bool measured) const
{
    ReportPictureData data = ReportPictureData::read(picture);
    data.hasTemperatures = measured;
    data.colouring = colouringRange(manager, id);
    // What the analysis tab shows of it, coloured as its strip says.
    const auto rendering = m_job.thermalRenderings.constFind(id);
    // A photo never takes a rendering, and a missing or empty one leaves the picture's own data in
    // place.
    if (measured && rendering != m_job.thermalRenderings.constEnd() && !rendering->isEmpty())
        data.thermalImage = *rendering;
    return data;
}

void ExportPdfReportThread::placeFixedPictures()
{
    int k = 0;
    for (int id : m_job.materialIds) {
        const MaterialTakedManager* manager = MaterialTakedManager::find();
        if (manager == nullptr) {
            ++k;
            continue;
        }
        std::unique_ptr<PicAnlyzAlgo> analysis;
        const MaterialTaked* picture = measuredPicture(*manager, id, analysis);
        if (picture == nullptr)
            continue;
        // Same steps as in placePictureSections() and in the same order: read, save the files,
        // work out the values, place the cells.
        const ReportPictureData data = readPicture(*manager, id, *picture, analysis != nullptr);
        savePictureFiles(k, data);
        const ReportPictureValues values(data, m_tempUnit, m_lengthUnit);
        placeFixedCells(k, id, data, values);
        ++k;
    }
}

// One page per picture: logo in table 1, basic facts in table 2, the thermal picture with its
// results beside it in table 3, the remark in table 4.
void ExportPdfReportThread::placeSectionedCells(int page, int k, int materialId, const ReportPictureData& data,
    const ReportPictureValues& values)
{
    placeLogo(page);

    ReportPicItem basic;
    basic.builderId = BasicInfo;
    basic.shootTime = QDateTime::fromSecsSinceEpoch(data.source.shootTime);
    basic.deviceModel = values.deviceModel();
    basic.showDeviceInfo = m_job.showDeviceInfo;
    basic.showTime = m_job.showTime;
    setCell(basic, page, 2, 1, 1);

    setCell(thermalImageItem(k, materialId, data, values, QStringLiteral("/IR%1.png"), kSectionedPictureBox), page,
        3, 1, 1);

    // A photo has no measurements to show beside it.
    if (data.hasTemperatures)
        placeRuleResults(page, values);

    ReportPicItem remark;
    remark.builderId = TextRemark;
    remark.text = values.remark();
    remark.align = QStringLiteral("left");
    // A picture without a remark gets no empty section under its heading.
    remark.showTextRemark = m_job.showTextRemark && !remark.text.trimmed().isEmpty();
    // The cell is placed even for an empty remark; only its flag tells the builder to leave the
    // text out.
    setCell(remark, page, 4, 1, 1);
}

// Fills the cell to the right of the thermal picture. Called only for pictures with temperatures.
void ExportPdfReportThread::placeRuleResults(int page, const ReportPictureValues& values)
{
    ReportPicItem results;
    results.builderId = RuleResults;
    // The keys here are translated texts, unlike the fixed keys such as "Max" and "HighestTemp" in
    // the other cells, so they change with the language.
    results.pictureValues.insert(tr("HighTemperaturePointcGugGUcC"), values.wholeMaximum());
    results.pictureValues.insert(tr("LowTemperaturePointOiLkTYceV"), values.wholeMinimum());
    results.pictureValues.insert(tr("CenterT75MW0QU"), values.wholeCentre());
    values.putRuleValues(results, false);
    results.parameterValues() = values.thermalParameters();
    results.temperatureUnit = values.temperatureUnit();
    results.distanceUnit = values.distanceUnit();
    results.showDeviceInfo = m_job.showDeviceInfo;
    results.showEmissivity = m_job.showEmissivity;
    results.showDistance = m_job.showDistance;
    results.showAmbientTemp = m_job.showAmbientTemp;
    results.showHumidity = m_job.showHumidity;
    results.showTemperatures = m_job.showTemperatures;
    results.showTime = m_job.showTime;
    results.showReflectedTemp = m_job.showReflectedTemp;
    setCell(results, page, 3, 1, 2);
}

// Makes the thermal cell for both layouts, which differ in the box and the file name pattern. A
// photo comes back as a plain picture without strip, range or units.
ReportPicItem ExportPdfReportThread::thermalImageItem(int k, int materialId, const ReportPictureData& data,
    const ReportPictureValues& values, const QString& fileName, const QSize& box)
{
    ReportPicItem image;
    image.imageSrc = escaped(m_context.resourcePrefix() + fileName.arg(k));
    image.thermalIndex = k;
    // The size was left by savePictureFiles() for this same picture.
    fitPicture(image, m_thermalSize, box);
    if (!data.hasTemperatures) {
        // No strip and no range: a grey strip from 0.0 to 0.0 would claim
        // temperatures the photo does not have.
        image.builderId = Picture;
        image.pictureIndex = k;
        return image;
    }
    image.builderId = ThermalImage;
    image.pictureValues.insert(QStringLiteral("Max"), values.imageMaximum());
    image.pictureValues.insert(QStringLiteral("Min"), values.imageMinimum());
    image.temperatureUnit = values.temperatureUnit();
    image.distanceUnit = values.distanceUnit();
    // Also writes the strip file, so a failure here makes run() drop the report like any other
    // failed picture.
    image.paletteStripSrc = savePaletteStrip(materialId);
    return image;
}

void ExportPdfReportThread::placeFixedCells(
    int k, int materialId, const ReportPictureData& data, const ReportPictureValues& values)
{
    // Each picture owns five table numbers. For k = 0 the pictures are in table 3, the basic facts
    // in 4, the measurements in 5 and the remark in 6; for k = 1 they are in 8, 9, 10 and 11.
    const int t = 5 * k;
    const QString left = QStringLiteral("left");
    const QString head3 = QStringLiteral("TitleHead3");
    const QString head4 = QStringLiteral("TitleHead4");

    setCell(
        thermalImageItem(k, materialId, data, values, QStringLiteral("IR%1.png"), kFixedPictureBox), 1, t + 3, 1, 1);

    // A photo was placed once already; its row keeps the second cell empty.
    ReportPicItem visible;
    if (data.hasTemperatures) {
        visible.builderId = Picture;
        visible.imageSrc = escaped(m_context.resourcePrefix() + QStringLiteral("DR%1.png").arg(k));
        visible.pictureIndex = k;
        fitPicture(visible, m_visibleSize, kFixedPictureBox);
    }
    setCell(visible, 1, t + 3, 1, 2);

    // The row advances only when a line is placed, so with the time switched off the device model
    // moves up to row 2.
    int row = 1;
    setCell(paragraph(tr("BasicInformationqEhwtgdD"), head3, left), 1, t + 4, row++, 1);
    if (m_job.showTime) {
        // The marker for a missing time must be caught before the conversion, which would make an
        // ordinary but false date of it.
        const int64_t shot = data.source.shootTime;
        const QString when
            = shot == kMissingTime ? tr("Unknown") : formatReportDate(QDateTime::fromSecsSinceEpoch(shot));
        setCell(paragraph(tr("CaptureTime%eEPoRYLalQKCtZoR").arg(when), head4, left), 1, t + 4, row++, 1);
    }
    if (m_job.showDeviceInfo) {
        setCell(paragraph(tr("EquipmentModel%skyxPVnJjGBR").arg(values.deviceModel()), head4, left), 1, t + 4,
            row++, 1);
        setCell(paragraph(tr("DeviceSerialNumber%muLrvHtPE").arg(values.deviceSerial()), head4, left), 1, t + 4,
            row++, 1);
    }

    // A photo has no temperatures and no thermal parameters: its table of
    // measurements stays empty.
    if (data.hasTemperatures)
        placeFixedMeasurements(t + 5, values);

    // A picture without a remark gets no empty section under its heading.
    const QString remark = values.remark();
    // Trimming serves only this test; the remark is placed with its spaces as typed.
    if (m_job.showTextRemark && !remark.trimmed().isEmpty()) {
        setCell(paragraph(tr("TextAnnotationsieJFGeNTYsydX"), head3, left), 1, t + 6, 1, 1);
        setCell(paragraph(remark, head4, left), 1, t + 6, 2, 1);
    }
}

// Places one column of rows whose number depends on the rules present. With temperatures shown and
// both kinds of rule, the points take rows 4 and 5, the shapes 6 and 7, and the parameters row 8;
// without point rules each moves up by two.
void ExportPdfReportThread::placeFixedMeasurements(int table, const ReportPictureValues& values)
{
    const QString left = QStringLiteral("left");
    const QString head3 = QStringLiteral("TitleHead3");
    // One record for the whole table: each row changes only what it names.
    ReportPicItem cell;
    ReportPicItem ruleValues;
    // Collected once in a record of its own, so that the point row and the shape row can each take
    // just their part.
    values.putRuleValues(ruleValues, true);
    int row = 1;
    if (m_job.showTemperatures) {
        cell = paragraph(tr("TemperatureMeasuremeFHfJgxHq"), head3, left);
        setCell(cell, 1, table, row++, 1);
        // Class and alignment stay as the heading above set them; only the text changes.
        cell.text = tr("Global");
        setCell(cell, 1, table, row++, 1);
        cell.builderId = PictureTemperatures;
        cell.temperatureUnit = values.temperatureUnit();
        cell.distanceUnit = values.distanceUnit();
        cell.pictureValues.insert(QStringLiteral("HighestTemp"), values.wholeMaximum());
        cell.pictureValues.insert(QStringLiteral("LowestTemp"), values.wholeMinimum());
        cell.pictureValues.insert(QStringLiteral("CenterTemp"), values.wholeCentre());
        setCell(cell, 1, table, row++, 1);
        if (values.hasPointRule()) {
            cell.builderId = Paragraph;
            cell.text = tr("TemperatureMeasuringPointsDJzIuymu");
            setCell(cell, 1, table, row++, 1);
            cell.builderId = PictureTemperatures;
            // The point row uses the same builder as the global row, so the global values must go
            // or they would be handed over a second time.
            cell.pictureValues.clear();
            cell.pointValues = ruleValues.pointValues;
            setCell(cell, 1, table, row++, 1);
        }
        if (values.hasShapeRule()) {
            cell.builderId = Paragraph;
            cell.text = tr("LineAndAreaRulesZhsTAHqaHCLK");
            setCell(cell, 1, table, row++, 1);
            cell.builderId = RuleTemperatures;
            cell.shapeValues = ruleValues.shapeValues;
            cell.showTemperatures = m_job.showTemperatures;
            setCell(cell, 1, table, row++, 1);
        }
    }
    // Placed whether or not temperatures are shown; without them this is row 1 of the table.
    cell.builderId = ThermalParameters;
    cell.parameterValues() = values.thermalParameters();
    cell.showEmissivity = m_job.showEmissivity;
    cell.showDistance = m_job.showDistance;
    cell.showAmbientTemp = m_job.showAmbientTemp;
    cell.showHumidity = m_job.showHumidity;
    cell.showReflectedTemp = m_job.showReflectedTemp;
    setCell(cell, 1, table, row++, 1);
    if (values.hasOtherRule()) {
        cell.builderId = RuleParameters;
        // Takes out the picture's own parameters, so that this row carries only those the rules
        // add.
        cell.parameterValues().clear();
        values.putRuleParameters(cell);
        cell.showTemperatures = m_job.showTemperatures;
        // The last row of the table, hence no further step of the counter; a row added after it
        // would need one.
        setCell(cell, 1, table, row, 1);
    }
}

} // namespace Zentho
