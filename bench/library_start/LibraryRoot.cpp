// The user's library the shipped program starts over: a data root made in a
// child of this program, a distinct file for each picture, references,
// the trash, missing files, collections and a survey of one day.
#include "LibraryStartBench.h"

#include "ChildRun.h"
#include "ICollection.h"
#include "LibraryBench.h"
#include "LocationsSetting.h"
#include "UIRecord.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>

#include <unistd.h>

namespace Zentho::StartBench
{

namespace
{

constexpr int kRealStartDays = 150;
constexpr int kCollections = 6;
constexpr int kSurveyCollection = kCollections + 1;
constexpr int kSurveyDay = 100;

// A picture the library's files are made from.
struct SourcePicture {
    QByteArray bytes;
    MaterialType type = PlainMaterial;
    QSize size;
    const char* serial = "";
};

// The analysis generator's radiometric pictures (eight 160 x 120 scenes and
// one 640 x 480), its trailer picture and four plain 640 x 480 photos, in
// this order.
QVector<SourcePicture> sourcePictures(const QString& folder)
{
    QVector<SourcePicture> sources;
    auto add = [&sources](const QString& path, MaterialType type, const char* serial) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            sources.append({ file.readAll(), type, QImageReader(path).size(), serial });
    };
    for (const char* name : { "truth_checker", "truth_gradient", "truth_hot_pixels", "truth_low_emissivity",
             "truth_uniform", "truth_wide", "out_of_range", "saturated" })
        add(QStringLiteral(OSTREL_BENCH_PICTURES "/%1.jpg").arg(QLatin1String(name)), RadiometricMaterial,
            "SN160-BENCH");
    add(QStringLiteral(OSTREL_BENCH_PICTURES "/scene_radiometric.jpg"), RadiometricMaterial, "SN640-BENCH");
    add(QStringLiteral(OSTREL_BENCH_PICTURES "/truth_checker_trailer.jpg"), TrailerMaterial, "HSN-BENCH");
    const QString plain = Bench::writeSamplePictures(folder, 4);
    for (int i = 0; i < 4; ++i)
        add(plain + QStringLiteral("/IR_%1.jpg").arg(i), PlainMaterial, "");
    return sources;
}

// The picture with a comment naming `id` before its scan: no two files of
// the library are alike, as no two pictures of a camera are.
QByteArray distinctCopy(const QByteArray& jpeg, int id)
{
    auto byte = [&jpeg](int at) { return uchar(jpeg[at]); };
    int at = 2;
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF && byte(at + 1) != 0xDA)
        at += 2 + (byte(at + 2) << 8 | byte(at + 3));
    if (at + 4 > jpeg.size() || byte(at) != 0xFF)
        at = 2;
    const QByteArray text = "picture " + QByteArray::number(id);
    QByteArray segment("\xFF\xFE", 2);
    segment.append(char((text.size() + 2) >> 8)).append(char((text.size() + 2) & 0xFF)).append(text);
    return jpeg.left(at) + segment + jpeg.mid(at);
}

// The data roots of the library sizes, made once for both platforms.
std::map<int, QString> g_realRoots;

} // namespace

// Makes the data root of this process (from OSTREL_DATA_ROOT) as a user's
// library of `count` pictures shot over 150 days leaves it: a file of its
// own for each picture, most in the library folder and one in twenty a
// reference to a file in one of three folders outside it; one in fifty in
// the trash, one in five hundred whose file is gone; a tenth with a remark,
// a fifth with a colour tag; six collections holding one in thirty; the last
// sixteen pictures a survey of one day in a seventh collection. The
// program's settings name the library folder and show all pictures; the
// window keeps its default size.
int makeRootChild(int count)
{
    const QString root = dataRoot();
    const QString library = defaultManagePath();
    const QStringList outside = { root + QStringLiteral("/outside/site_a"), root + QStringLiteral("/outside/site_b"),
        root + QStringLiteral("/outside/survey_2024") };
    const QStringList folders = QStringList(outside) << library;
    for (const QString& folder : folders) {
        if (!QDir().mkpath(folder))
            return 2;
    }
    const QVector<SourcePicture> sources = sourcePictures(root + QStringLiteral("/source"));
    if (sources.size() != 14)
        return 3;
    QRandomGenerator random(11);
    std::vector<Tabrix::SqlParams> rows;
    std::vector<Tabrix::SqlParams> members;
    rows.reserve(size_t(count));
    const int surveyFirst = count - kSurveyPictures + 1;
    for (int id = 1; id < surveyFirst; ++id) {
        const int kind = int(random.bounded(100));
        const SourcePicture& source = kind < 2 ? sources[8]
            : kind < 52                        ? sources[int(random.bounded(8))]
            : kind < 62                        ? sources[9]
                                               : sources[10 + int(random.bounded(4))];
        const bool reference = random.bounded(20) == 0;
        const QString folder = reference ? outside[int(random.bounded(outside.size()))] : library;
        const std::string name = "IR_" + std::to_string(id) + ".jpg";
        const QString path = folder + QLatin1Char('/') + QString::fromStdString(name);
        if (random.bounded(500) != 0) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(distinctCopy(source.bytes, id)) <= 0)
                return 4;
        }
        const bool trash = random.bounded(50) == 0;
        const int remark = random.bounded(10) == 0 ? Annotated : NotAnnotated;
        const int colour = random.bounded(5) == 0 ? RedTag + int(random.bounded(3)) : NoColorTag;
        const int64_t time = kFirstShot + random.bounded(kRealStartDays * 86400);
        rows.push_back({ id, name, path.toStdString(), int(source.type), source.size.width(), source.size.height(),
            source.serial, colour, trash ? MaterialInTrash : MaterialInLibrary, reference ? 1 : 0, remark, time });
        if (!trash && random.bounded(30) == 0)
            members.push_back({ 1 + int(random.bounded(kCollections)), id });
    }
    // The survey: the 640 x 480 radiometric picture sixteen times, a minute
    // apart around noon of one day, in the library folder and a collection
    // of their own.
    const SourcePicture& surveyed = sources[8];
    for (int id = surveyFirst; id <= count; ++id) {
        const std::string name = "IR_" + std::to_string(id) + ".jpg";
        const QString path = library + QLatin1Char('/') + QString::fromStdString(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(distinctCopy(surveyed.bytes, id)) <= 0)
            return 4;
        const int64_t time = kFirstShot + kSurveyDay * 86400 + (id - surveyFirst) * 60;
        rows.push_back({ id, name, path.toStdString(), int(surveyed.type), surveyed.size.width(),
            surveyed.size.height(), surveyed.serial, NoColorTag, MaterialInLibrary, 0, NotAnnotated, time });
        members.push_back({ kSurveyCollection, id });
    }
    {
        FileMgmtDatabase creator;
        if (!creator.openDatabase(QStringLiteral(OSTREL_PROGRAM_FOLDER), Bench::kLibraryFile))
            return 5;
    }
    std::vector<Tabrix::SqlParams> collections;
    for (int id = 1; id <= kCollections; ++id)
        collections.push_back({ id, "Site " + std::to_string(id) });
    collections.push_back({ kSurveyCollection, std::string(kSurveyName) });
    Tabrix::SqlDatabase raw;
    if (!raw.open(dbFilePath(Bench::kLibraryFile).toStdString(), false, std::string()))
        return 6;
    const bool written = raw.exec("DELETE FROM materials") && raw.begin()
        && raw.execEach("INSERT INTO materials (rowid, file_name, file_dir, type, pixel_width, pixel_height, "
                        "device_serial, color, material_flag, is_reference, annotation_flag, shoot_time, "
                        "create_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                        "datetime(?12, 'unixepoch', 'localtime'), datetime(?12, 'unixepoch', 'localtime'))",
            rows)
        && raw.execEach("INSERT INTO collections (rowid, name, type) VALUES (?, ?, 5)", collections)
        && raw.execEach("INSERT INTO collection_materials (collections_rowid, materials_rowid) VALUES (?, ?)", members)
        && raw.commit();
    raw.close();
    if (!written)
        return 7;
    LocationsSetting().setManagePath(library);
    UIRecord().setCollection(CollectionTypeAll, QStringLiteral("AllCollection"));
    return 0;
}

QString realRoot(int count)
{
    const auto made = g_realRoots.find(count);
    if (made != g_realRoots.end())
        return made->second;
    const QString root = g_root + QStringLiteral("/real_%1").arg(count);
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    if (!Bench::runChild(g_self, { QStringLiteral("--make-root"), QString::number(count) }, root).ok)
        return QString();
    // A user's library lies on the disk, not in pages still to be written:
    // gigabytes being written back would slow every start measured now.
    ::sync();
    return g_realRoots[count] = root;
}

} // namespace Zentho::StartBench
