// The user's library the shipped program starts over: a data root made in a
// child of this program, a distinct file for each picture, references,
// the trash, missing files, collections and a survey of one day; of the
// bench's own pictures or all of camera pictures, made only where the disk
// has room for it and removed once no benchmark needs it.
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

#include <sys/statvfs.h>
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

// A share of a library's pictures, in percent, made from one of `choices`
// sources from `first` on, picked at random.
struct SourceShare {
    int percent;
    int first;
    int choices;
};

// The pictures a library of `kind` is made from, the shares of its
// pictures and the one its survey is made of.
struct LibrarySources {
    QVector<SourcePicture> pictures;
    std::vector<SourceShare> shares;
    int survey = 0;
};

// The bench's library: the analysis generator's radiometric pictures (eight
// 160 x 120 scenes and one 640 x 480), its 160 x 120 trailer picture and four
// plain 640 x 480 photos, in this order. The camera's: the generator's
// 640 x 480 radiometric scene and span pictures, its 640 x 480 trailer
// picture and four plain 640 x 480 photos.
LibrarySources librarySources(LibraryKind kind, const QString& folder)
{
    LibrarySources sources;
    auto add = [&sources](const QString& path, MaterialType type, const char* serial) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            sources.pictures.append({ file.readAll(), type, QImageReader(path).size(), serial });
    };
    auto generated
        = [](const char* name) { return QStringLiteral(OSTREL_BENCH_PICTURES "/%1.jpg").arg(QLatin1String(name)); };
    if (kind == LibraryKind::Bench) {
        for (const char* name : { "truth_checker", "truth_gradient", "truth_hot_pixels", "truth_low_emissivity",
                 "truth_uniform", "truth_wide", "out_of_range", "saturated" })
            add(generated(name), RadiometricMaterial, "SN160-BENCH");
        add(generated("scene_radiometric"), RadiometricMaterial, "SN640-BENCH");
        add(generated("truth_checker_trailer"), TrailerMaterial, "HSN-BENCH");
        sources.shares = { { 2, 8, 1 }, { 50, 0, 8 }, { 10, 9, 1 }, { 38, 10, 4 } };
        sources.survey = 8;
    } else {
        add(generated("scene_radiometric"), RadiometricMaterial, "SN640-BENCH");
        add(generated("span_radiometric"), RadiometricMaterial, "SN640-BENCH");
        add(generated("scene_trailer"), TrailerMaterial, "HSN640-BENCH");
        sources.shares = { { 45, 0, 1 }, { 35, 1, 1 }, { 10, 2, 1 }, { 10, 3, 4 } };
        sources.survey = 0;
    }
    const QString plain = Bench::writeSamplePictures(folder, 4);
    for (int i = 0; i < 4; ++i)
        add(plain + QStringLiteral("/IR_%1.jpg").arg(i), PlainMaterial, "");
    const int expected = kind == LibraryKind::Bench ? 14 : 7;
    if (sources.pictures.size() != expected)
        sources.pictures.clear();
    return sources;
}

// The source of a picture by its shares, picked with `random`.
const SourcePicture& pickSource(const LibrarySources& sources, QRandomGenerator& random)
{
    const int kind = int(random.bounded(100));
    int below = 0;
    for (const SourceShare& share : sources.shares) {
        below += share.percent;
        if (kind < below || &share == &sources.shares.back())
            return sources.pictures[share.first + (share.choices > 1 ? int(random.bounded(share.choices)) : 0)];
    }
    return sources.pictures[sources.survey];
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

// The data roots of the library kinds and sizes, made once for both
// platforms.
std::map<std::pair<LibraryKind, int>, QString> g_realRoots;

// The room a library of `kind` with `count` pictures takes on the disk, its
// files by their shares and a margin for the database and the program's
// files.
qint64 neededBytes(LibraryKind kind, int count)
{
    const LibrarySources sources = librarySources(kind, g_root + QStringLiteral("/sources"));
    double perPicture = 0;
    for (const SourceShare& share : sources.shares) {
        double bytes = 0;
        for (int i = 0; i < share.choices && !sources.pictures.isEmpty(); ++i)
            bytes += sources.pictures[share.first + i].bytes.size();
        perPicture += share.percent / 100.0 * bytes / share.choices;
    }
    return qint64(count * (perPicture + 2048)) + (qint64(256) << 20);
}

// Free room on the disk of `folder`, in bytes; -1 when unknown.
qint64 freeBytes(const QString& folder)
{
    struct statvfs disk = {};
    if (statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return -1;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

} // namespace

// Makes the data root of this process (from OSTREL_DATA_ROOT) as a user's
// library of `kind` with `count` pictures shot over 150 days leaves it: a
// file of its own for each picture, most in the library folder and one in
// twenty a reference to a file in one of three folders outside it; one in
// fifty in the trash, one in five hundred whose file is gone; a tenth with a
// remark, a fifth with a colour tag; six collections holding one in thirty;
// the last sixteen pictures a survey of one day in a seventh collection. The
// program's settings name the library folder and show all pictures; the
// window keeps its default size.
int makeRootChild(int count, LibraryKind kind)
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
    const LibrarySources sources = librarySources(kind, root + QStringLiteral("/source"));
    if (sources.pictures.isEmpty())
        return 3;
    QRandomGenerator random(11);
    std::vector<Tabrix::SqlParams> rows;
    std::vector<Tabrix::SqlParams> members;
    rows.reserve(size_t(count));
    const int surveyFirst = count - kSurveyPictures + 1;
    for (int id = 1; id < surveyFirst; ++id) {
        const SourcePicture& source = pickSource(sources, random);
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
    // The survey: the 640 x 480 radiometric scene sixteen times, a minute
    // apart around noon of one day, in the library folder and a collection
    // of their own.
    const SourcePicture& surveyed = sources.pictures[sources.survey];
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

const char* libraryKindName(LibraryKind kind)
{
    return kind == LibraryKind::Bench ? "bench library" : "camera pictures";
}

QString realRoot(LibraryKind kind, int count, QString& failure)
{
    const auto made = g_realRoots.find({ kind, count });
    if (made != g_realRoots.end())
        return made->second;
    const QString root
        = g_root + QStringLiteral("/%1_%2").arg(kind == LibraryKind::Bench ? "real" : "camera").arg(count);
    QDir(root).removeRecursively();
    const qint64 needed = neededBytes(kind, count);
    const qint64 free = freeBytes(g_root);
    if (free >= 0 && free < needed) {
        failure = QStringLiteral("not enough room in %1 for the data root of %2 pictures (%3): it needs %4 GiB, "
                                 "%5 GiB are free")
                      .arg(g_root)
                      .arg(count)
                      .arg(QLatin1String(libraryKindName(kind)))
                      .arg(double(needed) / (1 << 30), 0, 'f', 1)
                      .arg(double(free) / (1 << 30), 0, 'f', 1);
        return QString();
    }
    QDir().mkpath(root);
    const QStringList arguments = { QStringLiteral("--make-root"), QString::number(count), QString::number(int(kind)) };
    if (!Bench::runChild(g_self, arguments, root).ok) {
        QDir(root).removeRecursively();
        failure = QStringLiteral("data root not made");
        return QString();
    }
    // A user's library lies on the disk, not in pages still to be written:
    // gigabytes being written back would slow every start measured now.
    ::sync();
    return g_realRoots[{ kind, count }] = root;
}

void removeRealRoot(LibraryKind kind, int count)
{
    const auto made = g_realRoots.find({ kind, count });
    if (made == g_realRoots.end())
        return;
    QDir(made->second).removeRecursively();
    g_realRoots.erase(made);
}

} // namespace Zentho::StartBench
