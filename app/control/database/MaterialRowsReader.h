// Reads the library's picture rows in shoot order, a large library in
// parts at once.
#pragma once

#include "MaterialInfo.h"
#include "PageAllocator.h"
#include "Tabrix.h"

#include <QVector>

#include <functional>
#include <string>
#include <vector>

namespace Zentho
{

// The rows of the whole library as the start reads them: a store whose
// memory is its own, handed back to the system at once when it goes.
using MaterialRowStore = std::vector<MaterialInfo, OstrelPlatform::PageAllocator<MaterialInfo>>;

class MaterialRowsReader
{
public:
    // About how many rows readAll reads, from the range of their ids (0 for
    // none or a failed query), capped; lowestId, when given, takes the
    // smallest id.
    static int64_t rowsEstimate(Tabrix::SqlDatabase& database, int64_t* lowestId = nullptr);
    // How a large library is read in parts at once.
    struct Split {
        // Threads of their own that each read an older part alongside.
        int helperThreads = 1;
        // Whether their texts are copied into the calling thread's heap,
        // where the rows are to live.
        bool copyIntoCallersHeap = true;

        // Named steps, so that a split reads as what it does:
        // Split::helpers(2).textsLeftWithHelpers().
        static Split helpers(int threads)
        {
            Split split;
            split.helperThreads = threads;
            return split;
        }
        Split textsLeftWithHelpers() const
        {
            Split split = *this;
            split.copyIntoCallersHeap = false;
            return split;
        }
    };

    // Every row of the materials table into materials, ordered as
    // "ORDER BY shoot_time ASC, rowid ASC" would. database is used from this
    // thread only; path, when not empty, is its file, which connections on
    // other threads open to read the older parts of a large library
    // alongside; a part whose connection opened another file than database's
    // (one put in its place meanwhile) is read by database itself. Nothing
    // may write the rows meanwhile. False when a query fails.
    static bool readAll(
        Tabrix::SqlDatabase& database, const std::string& path, MaterialRowStore& materials, const Split& split)
    {
        return readAll(database, path, materials, split, PartMarks(), nullptr);
    }
    static bool readAll(Tabrix::SqlDatabase& database, const std::string& path, MaterialRowStore& materials)
    {
        return readAll(database, path, materials, Split());
    }
    // A mark for each row of a part (whether its file is there, say), made
    // on the thread that read the part, once it is in order: a large
    // library's rows are marked in parts at once, alongside the reading.
    using PartMarks = std::function<QVector<bool>(const MaterialRowStore& part)>;
    // As above, with marks, when given, receiving the marks of every row
    // beside it, in the rows' order.
    static bool readAll(Tabrix::SqlDatabase& database, const std::string& path, MaterialRowStore& materials,
        const Split& split, const PartMarks& markPart, QVector<bool>* marks);
};

} // namespace Zentho
