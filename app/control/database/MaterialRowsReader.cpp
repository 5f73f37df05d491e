#include "MaterialRowsReader.h"

#include "LocalTimeReader.h"

#include <algorithm>
#include <array>
#include <future>
#include <iterator>
#include <optional>
#include <vector>

namespace Zentho
{
namespace
{

// In table order: sorting whole rows in SQLite cost more than reading them,
// so readAll orders them itself (see ShootOrder).
const char* const kSelectMaterials
    = "SELECT rowid AS material_id, file_name, file_dir, type, pixel_width, pixel_height, device_serial, color, "
      "material_flag, is_reference, annotation_flag, shoot_time FROM materials";

// A row's place in "ORDER BY shoot_time ASC, rowid ASC", by SQLite's rule:
// NULL first, then numbers by value, then texts and then blobs byte by byte.
// A text is compared by its first 24 bytes packed into words, so sorting moves
// small records and rarely looks at the text itself, which stays in a side table.
struct ShootOrder {
    int rank = 0;
    bool isInteger = false;
    int32_t textLength = 0;
    int64_t integer = 0;
    double real = 0.0;
    uint64_t prefix[3] = { 0, 0, 0 }; // big-endian, zero-padded
    int64_t rowid = 0;
    int row = 0;

    // Only a text longer than this is ever compared beyond its packed prefix.
    static constexpr size_t kPrefixBytes = 24;

    // text: the column's text, when it is one, valid until the query moves on.
    ShootOrder(const Tabrix::SelectQuery& query, int field, int64_t rowidOfRow, int rowIndex, std::string_view* text)
        : rowid(rowidOfRow)
        , row(rowIndex)
    {
        using Class = Tabrix::SelectQuery::StorageClass;
        const Class storage = query.storageClass(field);
        rank = storage == Class::Null ? 0 : storage == Class::Text ? 2 : storage == Class::Blob ? 3 : 1;
        isInteger = storage == Class::Integer;
        // A text's number is never used: asking SQLite for it would parse
        // the text twice over for nothing.
        if (rank == 1) {
            integer = query.getInt64(field);
            real = isInteger ? static_cast<double>(integer) : query.getDouble(field);
        }
        *text = std::string_view();
        if (rank >= 2) {
            *text = query.getStringView(field);
            textLength = static_cast<int32_t>(text->size());
            for (size_t i = 0; i < text->size() && i < kPrefixBytes; ++i)
                prefix[i / 8] |= static_cast<uint64_t>(static_cast<unsigned char>((*text)[i])) << (56 - 8 * (i % 8));
        }
    }

    // texts, otherTexts: the side tables of this place and of the other's,
    // by row (texts longer than the prefix only).
    template <typename Texts> bool before(const ShootOrder& other, const Texts& texts) const
    {
        return before(other, texts, texts);
    }
    template <typename Texts> bool before(const ShootOrder& other, const Texts& texts, const Texts& otherTexts) const
    {
        if (rank != other.rank)
            return rank < other.rank;
        if (rank == 1) {
            if (isInteger && other.isInteger) {
                if (integer != other.integer)
                    return integer < other.integer;
            } else if (real != other.real) {
                return real < other.real;
            }
        } else if (rank >= 2) {
            for (int i = 0; i < 3; ++i) {
                if (prefix[i] != other.prefix[i])
                    return prefix[i] < other.prefix[i];
            }
            if (textLength > int32_t(kPrefixBytes) && other.textLength > int32_t(kPrefixBytes)) {
                const int order = texts[row].compare(otherTexts[other.row]);
                if (order != 0)
                    return order < 0;
            } else if (textLength != other.textLength) {
                // Equal up to the shorter one's end: the shorter comes first.
                return textLength < other.textLength;
            }
        }
        return rowid < other.rowid;
    }

    // What Tabrix::SelectQuery::getDateTime answers for the column.
    int64_t time(LocalTimeReader& reader, const std::string& text) const
    {
        if (rank == 0)
            return MaterialInfo::MissingTime;
        if (rank == 1)
            return integer;
        return text.empty() ? MaterialInfo::MissingTime : reader.toTime64(text);
    }
};

// From this many rows on the library is read in parts at once.
constexpr int64_t kReadInHalvesFrom = 20000;
constexpr int64_t kSizeRowsAtMost = 200000;

const std::string kSelectMaterialsBetweenText = std::string(kSelectMaterials) + " WHERE rowid >= ? AND rowid < ?";
const std::string kSelectNewerMaterialsText = std::string(kSelectMaterials) + " WHERE rowid >= ?";
const char* const kSelectMaterialsBetween = kSelectMaterialsBetweenText.c_str();
const char* const kSelectNewerMaterials = kSelectNewerMaterialsText.c_str();

template <typename T> using RowTable = std::vector<T, OstrelPlatform::PageAllocator<T>>;

// The rows one query read: the records, each row's place in shoot order and
// the shoot-time texts, by row. Tables of a row each, in stores of their
// own: the heap is left as it was once they go.
struct MaterialRows {
    MaterialRowStore materials;
    RowTable<ShootOrder> order;
    RowTable<std::string> texts;
    // Made once the rows are in order, when asked for.
    QVector<bool> marks;

    void reserve(int64_t count)
    {
        materials.reserve(static_cast<size_t>(count));
        order.reserve(static_cast<size_t>(count));
        texts.reserve(static_cast<size_t>(count));
    }
};

// Puts the rows' places in shoot order and the rows after them, so that row
// k is the one of place k; a place's row then still names its text. Each
// part is put in order by the thread that read it, and the parts are then
// merged by walking each once.
void putInOrder(MaterialRows& rows)
{
    const RowTable<std::string>& texts = rows.texts;
    RowTable<ShootOrder>& order = rows.order;
    std::sort(
        order.begin(), order.end(), [&texts](const ShootOrder& a, const ShootOrder& b) { return a.before(b, texts); });
    // Position k takes row order[k].row: follow each cycle of the permutation once.
    MaterialInfo* data = rows.materials.data();
    std::vector<bool> placed(order.size(), false);
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        MaterialInfo held = std::move(data[start]);
        size_t k = start;
        for (;;) {
            placed[k] = true;
            const size_t from = static_cast<size_t>(order[k].row);
            if (from == start)
                break;
            data[k] = std::move(data[from]);
            k = from;
        }
        data[k] = std::move(held);
    }
}

// A text column as QByteArray::fromStdString would give it: never null.
QByteArray bytesOf(std::string_view text)
{
    return QByteArray(text.data() ? text.data() : "", static_cast<int>(text.size()));
}

// The serial numbers of the cameras the rows name, shared: a library holds
// the pictures of a few cameras, and a block for each row's copy would be
// thousands of small blocks.
class SerialTable
{
public:
    QByteArray of(std::string_view serial)
    {
        for (const QByteArray& known : m_known) {
            if (std::string_view(known.constData(), size_t(known.size())) == serial)
                return known;
        }
        QByteArray made = bytesOf(serial);
        if (m_known.size() < kKept)
            m_known.push_back(made);
        return made;
    }

private:
    // A library with more cameras than this still reads right, sharing less.
    static constexpr size_t kKept = 16;
    std::vector<QByteArray> m_known;
};

// Reads every row the query gives into `rows`; false when the query fails.
bool readMaterialRows(Tabrix::SelectQuery& query, MaterialRows& rows)
{
    enum { Id, Name, Dir, Type, Width, Height, Serial, Color, Flag, Reference, Annotation, Shoot };
    static const char* const names[] = { "material_id", "file_name", "file_dir", "type", "pixel_width", "pixel_height",
        "device_serial", "color", "material_flag", "is_reference", "annotation_flag", "shoot_time" };
    const auto field = query.fieldIndexes(names);
    // Converted as read, each half by its own thread.
    LocalTimeReader shootTimes;
    // One buffer for every row's shoot-time text: a text of its own for
    // each row would be as many small blocks left between the rows' names.
    std::string shootText;
    std::string_view text;
    SerialTable serials;
    while (query.next()) {
        MaterialInfo info;
        // Read whole for the order; the library's own ids fit 32 bits, as
        // its opening brought every row there (MaterialIdRange).
        const int64_t rowid = query.getInt64(field[Id]);
        info.id = static_cast<int32_t>(rowid);
        info.fileName = bytesOf(query.getStringView(field[Name]));
        info.filePath = bytesOf(query.getStringView(field[Dir]));
        info.type = static_cast<MaterialType>(query.getInt(field[Type]));
        info.pixelWidth = query.getInt(field[Width]);
        info.pixelHeight = query.getInt(field[Height]);
        info.deviceSerial = serials.of(query.getStringView(field[Serial]));
        info.colorTag = static_cast<ColorTag>(query.getInt(field[Color]));
        info.materialFlag = query.getInt(field[Flag]);
        info.isReference = query.getInt64(field[Reference]) != 0;
        info.annotationFlag = static_cast<AnnotationFlag>(query.getInt(field[Annotation]));
        rows.order.emplace_back(query, field[Shoot], rowid, static_cast<int>(rows.materials.size()), &text);
        shootText.assign(text.data(), text.size());
        info.shootTime = rows.order.back().time(shootTimes, shootText);
        rows.texts.emplace_back(text.size() > ShootOrder::kPrefixBytes ? shootText : std::string());
        rows.materials.push_back(std::move(info));
    }
    return !query.failed();
}

} // namespace

int64_t MaterialRowsReader::rowsEstimate(Tabrix::SqlDatabase& database, int64_t* lowestId)
{
    // The ids are dense but for deleted rows: their range counts the rows
    // closely enough to size the result and split the reading, and costs no
    // walk over them, as a count would. The sizing is capped, as the ids of
    // a library that deleted many pictures lie far apart. Each end is asked
    // on its own: SQLite finds a lone min() or max() at the table's edge,
    // but walks every row for both in one query.
    Tabrix::SelectQuery range
        = database.selectQuery("SELECT (SELECT min(rowid) FROM materials), (SELECT max(rowid) FROM materials)");
    if (!range.isValid() || !range.next() || range.isNull(0))
        return 0;
    const int64_t lowest = range.getInt64(0);
    if (lowestId)
        *lowestId = lowest;
    // Ids may lie anywhere in 64 bits: their distance is taken unsigned,
    // where it cannot overflow.
    const uint64_t span = static_cast<uint64_t>(range.getInt64(1)) - static_cast<uint64_t>(lowest);
    return span < uint64_t(kSizeRowsAtMost) ? static_cast<int64_t>(span) + 1 : kSizeRowsAtMost;
}

bool MaterialRowsReader::readAll(Tabrix::SqlDatabase& database, const std::string& path, MaterialRowStore& materials,
    const Split& split, const PartMarks& markPart, QVector<bool>* marks)
{
    if (marks)
        marks->clear();
    materials.clear();
    int64_t lowest = 0;
    const int64_t total = rowsEstimate(database, &lowest);
    // A large library is read in parts at once: the rows below the caller's
    // part, in ranges of ids, by connections of their own on other
    // threads, which come to their rows later and so take smaller parts.
    const int helpers = total >= kReadInHalvesFrom && !path.empty() ? std::max(split.helperThreads, 0) : 0;
    // Ids [bounds[k], bounds[k + 1]) are part k, 2 / (2 helpers + 3) of
    // them each; the caller's is the last, open above, and 3 such shares.
    std::vector<int64_t> bounds { lowest };
    for (int k = 1; k <= helpers; ++k)
        bounds.push_back(lowest + total * 2 * k / (2 * helpers + 3));
    const auto putInOrderAndMark = [&markPart, marks](MaterialRows& rows) {
        putInOrder(rows);
        if (marks && markPart)
            rows.marks = markPart(rows.materials);
    };
    auto readPart = [&bounds, &putInOrderAndMark](Tabrix::SqlDatabase& connection, size_t part, int64_t reserve) {
        std::optional<MaterialRows> rows;
        Tabrix::SelectQuery query = connection.selectQuery(kSelectMaterialsBetween, { bounds[part], bounds[part + 1] });
        rows.emplace();
        rows->reserve(reserve);
        if (!query.isValid() || !readMaterialRows(query, *rows))
            rows.reset();
        else
            putInOrderAndMark(*rows);
        return rows;
    };
    std::vector<std::future<std::optional<MaterialRows>>> helperParts;
    for (int k = 0; k < helpers; ++k) {
        const int64_t reserve = bounds[size_t(k) + 1] - bounds[size_t(k)] + 1;
        helperParts.push_back(
            std::async(std::launch::async, [path, k, reserve, &readPart, identity = database.fileIdentity()]() {
                // Only the very file the caller reads: rows of two files
                // would make a library that is in neither.
                Tabrix::SqlDatabase own;
                own.useFromOneThreadAtATime();
                if (!own.open(path, false, std::string()) || own.fileIdentity() != identity)
                    return std::optional<MaterialRows>();
                return readPart(own, size_t(k), reserve);
            }));
    }
    // Room for this thread's part, sized once: growing tables of 50,000
    // rows copies them into fresh pages, which cost more than reading them.
    MaterialRows rows;
    rows.reserve(helpers > 0 ? total - (bounds.back() - lowest) + 1 : total);
    {
        Tabrix::SelectQuery query = helpers > 0 ? database.selectQuery(kSelectNewerMaterials, { bounds.back() })
                                                : database.selectQuery(kSelectMaterials);
        if (!query.isValid() || !readMaterialRows(query, rows))
            return false;
    }
    putInOrderAndMark(rows);
    if (helpers == 0) {
        materials = std::move(rows.materials);
        if (marks)
            *marks = std::move(rows.marks);
        return true;
    }
    // Every part in order, this thread's first.
    std::vector<MaterialRows> parts;
    parts.reserve(size_t(helpers) + 1);
    parts.push_back(std::move(rows));
    for (int k = 0; k < helpers; ++k) {
        std::optional<MaterialRows> part = helperParts[size_t(k)].get();
        // A connection that failed: this one reads the part as well.
        if (!part)
            part = readPart(database, size_t(k), 0);
        if (!part)
            return false;
        // The texts another thread read are copied into this thread's heap
        // when they are to live there: as long as the library, and left in
        // that thread's heap they would keep its freed neighbours from ever
        // going back to the system.
        if (split.copyIntoCallersHeap) {
            for (MaterialInfo& info : part->materials) {
                info.fileName = QByteArray(info.fileName.constData(), info.fileName.size());
                info.filePath = QByteArray(info.filePath.constData(), info.filePath.size());
                info.deviceSerial = QByteArray(info.deviceSerial.constData(), info.deviceSerial.size());
            }
        }
        parts.push_back(std::move(*part));
    }
    // The parts merged straight into the result: each is walked once, and
    // every row is moved once, to its place whatever part it came from.
    size_t count = 0;
    for (const MaterialRows& part : parts)
        count += part.materials.size();
    std::vector<size_t> heads(parts.size(), 0);
    MaterialRowStore merged;
    merged.reserve(count);
    const bool marked = marks && markPart;
    if (marked)
        marks->reserve(int(count));
    for (;;) {
        size_t next = parts.size();
        for (size_t k = 0; k < parts.size(); ++k) {
            if (heads[k] == parts[k].order.size())
                continue;
            if (next == parts.size()
                || parts[k].order[heads[k]].before(parts[next].order[heads[next]], parts[k].texts, parts[next].texts))
                next = k;
        }
        if (next == parts.size())
            break;
        if (marked)
            marks->append(parts[next].marks[int(heads[next])]);
        merged.push_back(std::move(parts[next].materials[heads[next]++]));
    }
    materials = std::move(merged);
    return true;
}

} // namespace Zentho
